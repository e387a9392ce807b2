/*
 * Runs three independent time-outs, each held as a timer id in which 0 means not running. QObject
 * timers repeat, so timerEvent ends the one that fired before it emits that timer's signal. The
 * owner's slots are connected directly, so they run at once on the emitting thread, even while the
 * owner's own thread is blocked.
 */
#include "Timer.h"

#include "CloudDiskSystem.h"

#include <QTimerEvent>

Timer::Timer(CloudDiskSystem* owner, QObject* parent)
    : QObject(parent)
    , m_owner(owner)
{
    connect(this, &Timer::sigPlayTimeOut, owner, &CloudDiskSystem::PlayTimeOut, Qt::DirectConnection);
    connect(this, &Timer::sigDateSearchTimeOut, owner, &CloudDiskSystem::DateSearchTimeOut, Qt::DirectConnection);
    connect(this, &Timer::sigVideoSearchTimeOut, owner, &CloudDiskSystem::VideoSearchTimeOut, Qt::DirectConnection);
}

void Timer::Restart(int& id, int mSec)
{
    Kill(id);
    id = startTimer(mSec, Qt::CoarseTimer);
}

void Timer::Kill(int& id)
{
    if (id != 0)
        killTimer(id);
    id = 0;
}

void Timer::StartPlayTimer(int mSec) { Restart(m_playTimer, mSec); }
void Timer::StartSearchDateTimer(int mSec) { Restart(m_dateTimer, mSec); }
void Timer::StartSearchVideoTimer(int mSec) { Restart(m_videoTimer, mSec); }
void Timer::StopPlayTimer() { Kill(m_playTimer); }
void Timer::StopSearchDateTimer() { Kill(m_dateTimer); }
void Timer::StopSearchVideoTimer() { Kill(m_videoTimer); }

void Timer::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == m_playTimer) {
        // Cleared before the emit, so a slot that starts this timer again keeps its new id.
        Kill(m_playTimer);
        emit sigPlayTimeOut();
    } else if (id == m_dateTimer) {
        Kill(m_dateTimer);
        emit sigDateSearchTimeOut();
    } else if (id == m_videoTimer) {
        Kill(m_videoTimer);
        emit sigVideoSearchTimeOut();
    } else {
        killTimer(id);
    }
}
