#pragma once
// The system's suspend and resume, as logind announces them with PrepareForSleep(bool) on the
// system bus. Without a bus there is one log line and no retry. GUI thread only.
#include <QObject>

class PowerEvents : public QObject {
    Q_OBJECT

public:
    // GUI thread. Subscribes to logind's signal.
    explicit PowerEvents(QObject* parent = nullptr);

public slots:
    // GUI thread. start true: the system is about to sleep; false: it has woken. Tests call it.
    void PrepareForSleep(bool start);

signals:
    void sigSuspend();
    void sigResume();
};
