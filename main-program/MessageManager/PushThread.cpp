/*
 * Paces alarms from a queue onto a fixed set of places. AddToList fills the queue, the loop in
 * run() offers the oldest alarm to each place in turn, and Feed marks the place busy until
 * ShowOver frees it. Queue and places are shared between threads under m_lock.
 */
#include "PushThread.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

PushThread::PushThread()
{
    RegisterAlarmMetaTypes();
    // The places are complete before start(), so the loop never sees a partly filled list.
    for (int num = 1; num <= kPlaces; ++num) {
        Place place;
        place.num = num;
        m_places << place;
    }
    start(QThread::InheritPriority);
}

PushThread::~PushThread()
{
    requestInterruption();
    {
        QMutexLocker locker(&m_lock);
        m_stopping = true;
        m_stop.wakeAll();
    }
    wait();
}

void PushThread::AddToList(YK::Protocol::Device::Alarm::Msg msg)
{
    QMutexLocker locker(&m_lock);
    // A burst shows at two pop-ups a second at best: the oldest waiting ones are dropped
    // rather than shown minutes late.
    while (m_queue.size() >= kMaxQueued)
        m_queue.removeFirst();
    m_queue << std::move(msg);
}

int PushThread::Queued()
{
    QMutexLocker locker(&m_lock);
    return m_queue.size();
}

void PushThread::ShowOver(int num)
{
    QMutexLocker locker(&m_lock);
    for (Place& place : m_places) {
        if (place.num == num)
            place.busy = false;
    }
}

void PushThread::run()
{
    while (!isInterruptionRequested()) {
        bool waiting = false;
        {
            QMutexLocker locker(&m_lock);
            waiting = !m_queue.isEmpty();
        }
        if (waiting) {
            // The pause follows even when a place took nothing. With the one after the round that
            // makes four pauses, so a round hands out up to three alarms in about 2 s.
            for (int index = 0; index < kPlaces; ++index) {
                Feed(index);
                if (!Pause())
                    return;
            }
        }
        if (!Pause())
            return;
    }
}

void PushThread::Feed(int index)
{
    YK::Protocol::Device::Alarm::Msg msg;
    int num = 0;
    {
        // Check and hand-over share one lock, but the signal leaves after it is released: a
        // directly connected receiver calling ShowOver would otherwise deadlock on the
        // non-recursive mutex.
        QMutexLocker locker(&m_lock);
        Place& place = m_places[index];
        if (place.busy || m_queue.isEmpty())
            return;
        place.busy = true;
        place.msg = m_queue.takeFirst();
        msg = place.msg;
        num = place.num;
    }
    emit sigShowMessage(num, msg);
}

bool PushThread::Pause()
{
    QMutexLocker locker(&m_lock);
    // One fixed deadline for all waits, so an early wake-up doesn't lengthen the pause.
    const QDeadlineTimer deadline(kPaceMs);
    while (!m_stopping && !deadline.hasExpired())
        m_stop.wait(&m_lock, deadline);
    return !m_stopping;
}
