#pragma once
// The search and play time-outs of the memory-card playback. It lives on the GUI thread,
// so its timers fire while the playback's worker thread is blocked in a library call.
#include <QObject>

class TFPlaybackSystem;

class CusTimer : public QObject {
    Q_OBJECT

public:
    // GUI thread.
    explicit CusTimer(TFPlaybackSystem* owner, QObject* parent = nullptr);

public slots:
    // GUI thread. Each start replaces a running timer of its kind.
    void StartPlayTimer(int mSec);
    void StartSearchTimer(int mSec);
    void StopPlayTimer();
    void StopSearchTimer();

signals:
    void sigPlayTimeOut();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    TFPlaybackSystem* const m_owner;
    int m_playTimerId = 0;
    int m_searchTimerId = 0;
};
