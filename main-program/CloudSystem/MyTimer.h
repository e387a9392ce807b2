#pragma once
// The time-outs of the cloud-storage sessions: the search and the start of a stream. It
// lives on the GUI thread, so its timers run while the worker thread blocks in a search.
#include <QObject>

class CloudStorageSystem;

class MyTimer : public QObject {
    Q_OBJECT

public:
    // GUI thread. owner receives the time-outs; it is not the Qt parent.
    explicit MyTimer(CloudStorageSystem* owner, QObject* parent = nullptr);
    // GUI thread.
    ~MyTimer() override;

public slots:
    // GUI thread (queued). Each start replaces a running timer of its kind.
    void StartPlayTimer(int mSec);
    void StartSearchVideoTimer(int mSec);
    void StopPlayTimer();
    void StopSearchVideoTimer();

signals:
    void sigPlayTimeOut();
    void sigVideoSearchTimeOut();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    CloudStorageSystem* const m_owner;
    int m_playTimerId = 0;    // GUI thread only
    int m_searchTimerId = 0;  // GUI thread only
};
