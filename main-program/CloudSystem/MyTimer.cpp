/*
 * Keeps the play and search time-outs for CloudStorageSystem as two independent timers that fire
 * once per start. It must live on a thread with a free event loop.
 */
#include "MyTimer.h"

#include "CloudStorageSystem.h"

#include <QTimerEvent>

MyTimer::MyTimer(CloudStorageSystem* owner, QObject* parent)
    : QObject(parent)
    , m_owner(owner)
{
    connect(this, &MyTimer::sigPlayTimeOut, m_owner, &CloudStorageSystem::PlayTimeOut);
    // Direct, because a running search blocks the worker and a queued call would arrive only after
    // it; the play time-out is queued to the worker instead.
    connect(this, &MyTimer::sigVideoSearchTimeOut, m_owner, &CloudStorageSystem::VideoSearchTimeOut,
            Qt::DirectConnection);
}

MyTimer::~MyTimer() = default;

namespace {

void Restart(QObject& timer, int& id, int mSec)
{
    if (id != 0)
        timer.killTimer(id);
    id = timer.startTimer(mSec, Qt::CoarseTimer);
}

void Kill(QObject& timer, int& id)
{
    if (id != 0)
        timer.killTimer(id);
    id = 0;
}

}  // namespace

void MyTimer::StartPlayTimer(int mSec)
{
    Restart(*this, m_playTimerId, mSec);
}

void MyTimer::StartSearchVideoTimer(int mSec)
{
    Restart(*this, m_searchTimerId, mSec);
}

void MyTimer::StopPlayTimer()
{
    Kill(*this, m_playTimerId);
}

void MyTimer::StopSearchVideoTimer()
{
    Kill(*this, m_searchTimerId);
}

void MyTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_playTimerId) {
        // Qt timers repeat, so the timer is ended before its one signal goes out.
        Kill(*this, m_playTimerId);
        emit sigPlayTimeOut();
    } else if (event->timerId() == m_searchTimerId) {
        Kill(*this, m_searchTimerId);
        emit sigVideoSearchTimeOut();
    }
}
