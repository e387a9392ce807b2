#pragma once
// The cloud-disk worker's time-outs: single-shot timers on the GUI thread, which fire
// while the worker thread is blocked inside a library call.
#include <QObject>

class CloudDiskSystem;

class Timer : public QObject {
    Q_OBJECT

public:
    // GUI thread. owner is not a Qt parent; its time-out slots are connected directly.
    explicit Timer(CloudDiskSystem* owner, QObject* parent = nullptr);

public slots:
    // GUI thread. Each restarts its kind of timer; the Stop slots end it.
    void StartPlayTimer(int mSec);
    void StartSearchDateTimer(int mSec);
    void StartSearchVideoTimer(int mSec);
    void StopPlayTimer();
    void StopSearchDateTimer();
    void StopSearchVideoTimer();

signals:
    void sigPlayTimeOut();
    void sigDateSearchTimeOut();
    void sigVideoSearchTimeOut();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Restart(int& id, int mSec);
    void Kill(int& id);

    CloudDiskSystem* m_owner;
    int m_playTimer = 0;  // GUI thread only, as the two below
    int m_dateTimer = 0;
    int m_videoTimer = 0;
};
