#pragma once
// Asks the update service whether a newer version of the main program exists and hands the
// download address to the main window. A failed check looks like the answer that no newer
// version exists.
#include <QObject>
#include <QString>
#include <QThread>

class UpdateSystem : public QObject {
    Q_OBJECT

public:
    static constexpr int kAppId = 1240;
    static constexpr int kAppVersion = 1;
    static constexpr const char* kAppName = "VYR";

    // GUI thread. Starts the worker thread and moves the object onto it, so parent must be null.
    explicit UpdateSystem(QObject* parent = nullptr);
    // GUI thread. Ends the worker thread after the check it runs; queued checks are dropped.
    ~UpdateSystem() override;

public slots:
    // Worker thread (queued). One check; emits sigCheckeUpdateFinish once.
    void CheckeUpdate();

signals:
    // True with the download address when a version is offered; false with an empty text otherwise.
    void sigCheckeUpdateFinish(bool isCheck, QString url);

private:
    QThread m_thread;
};
