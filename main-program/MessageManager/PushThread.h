#pragma once
// Hands queued pushed alarms to the three pop-up places at a calm pace: at most one alarm per
// 500 ms, each to a free place, oldest first. Its loop runs on a thread of its own; the page
// adds alarms and frees places from the GUI thread.
#include "AlarmMetaType.h"
#include "devicealarm/Msg.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class PushThread : public QThread {
    Q_OBJECT

public:
    struct Place {
        int num = 0;  // 1..3
        bool busy = false;  // a pop-up of this place is on screen
        YK::Protocol::Device::Alarm::Msg msg;  // the alarm last handed to it
    };

    static constexpr int kPlaces = 3;
    static constexpr int kPaceMs = 500;
    // Alarms kept waiting for a pop-up, the newest; older ones are in the message list already.
    static constexpr int kMaxQueued = 100;

    // GUI thread. Starts the loop at once.
    PushThread();
    // GUI thread. Ends the loop at its next pause and waits for it.
    ~PushThread() override;

    // GUI thread. Queues an alarm for the next free place; the oldest waiting one makes room
    // when kMaxQueued wait.
    void AddToList(YK::Protocol::Device::Alarm::Msg msg);
    // Any thread. Alarms waiting for a place.
    int Queued();
    // GUI thread. The pop-up of place num went away.
    void ShowOver(int num);

signals:
    // Emitted on the loop's thread when place num gets msg.
    void sigShowMessage(int num, YK::Protocol::Device::Alarm::Msg msg);

protected:
    void run() override;

private:
    // Loop thread. Waits kPaceMs unless the loop is being ended; false then.
    bool Pause();
    // Loop thread. Hands the oldest queued alarm to place index when it is free.
    void Feed(int index);

    QMutex m_lock;  // guards m_queue, m_places and m_stopping; never held across a pause's wait
    QWaitCondition m_stop;
    QList<YK::Protocol::Device::Alarm::Msg> m_queue;
    QList<Place> m_places;
    bool m_stopping = false;
};
