#pragma once
// The once-a-second look at the shared word: when another start asked for the window (the
// word reads 0), the window takes the word back and comes to the front. GUI thread only.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class SharedWord;

class SingleInstanceWatch : public QObject {
    Q_OBJECT

public:
    // raise: also raise the window when it is not the active one (account mode and the login
    // program); without it the window is only shown and restored.
    SingleInstanceWatch(SharedWord& word, QWidget* window, bool raise, QObject* parent = nullptr);

    // GUI thread. Starts the 1000 ms watch.
    void Start();
    // GUI thread. Stops it; a window that goes away stops it too.
    void Stop();
    // GUI thread. One tick of the watch.
    void OnTick();

private:
    SharedWord& m_word;
    QPointer<QWidget> m_window;
    bool m_raise;
    QTimer m_timer;
};
