#pragma once
// Clicks at places of a program's main window with xdotool, as a user does: the load hint a busy
// machine puts over the window is answered first, and a click is given again until its effect
// shows.
#include <QPoint>
#include <QtGlobal>

#include <functional>

class WindowClicker {
public:
    // The window of process pid, read where it stands now.
    WindowClicker(qint64 pid, quint32 window);

    QPoint Origin() const { return m_origin; }
    // Clicks at a point of the screen.
    static void ClickAt(const QPoint& onScreen);
    // Clicks the load hint's button on every other window the program shows.
    void DismissHints() const;
    // Clicks at a place of the window until effect holds, up to three times, waiting ms for it
    // after each.
    bool ClickUntil(const QPoint& inWindow, const std::function<bool()>& effect, int ms) const;

private:
    qint64 m_pid;
    quint32 m_window;
    QPoint m_origin;
};
