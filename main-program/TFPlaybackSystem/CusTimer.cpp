/*
 * Turns QObject's repeating timers into two one-shot time-outs, with id 0 meaning not running. The
 * search time-out calls the owner directly on this thread; the play time-out is a signal, which
 * reaches the owner on its worker thread.
 */
#include "CusTimer.h"

#include "TFPlaybackSystem.h"

#include <QTimerEvent>

CusTimer::CusTimer(TFPlaybackSystem* owner, QObject* parent) : QObject(parent), m_owner(owner) {}

void CusTimer::StartPlayTimer(int mSec)
{
    StopPlayTimer();
    m_playTimerId = startTimer(mSec, Qt::CoarseTimer);
}

void CusTimer::StartSearchTimer(int mSec)
{
    StopSearchTimer();
    m_searchTimerId = startTimer(mSec, Qt::CoarseTimer);
}

void CusTimer::StopPlayTimer()
{
    if (m_playTimerId != 0)
        killTimer(m_playTimerId);
    m_playTimerId = 0;
}

void CusTimer::StopSearchTimer()
{
    if (m_searchTimerId != 0)
        killTimer(m_searchTimerId);
    m_searchTimerId = 0;
}

void CusTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_searchTimerId) {
        // Killed first, as it would otherwise fire again every interval.
        StopSearchTimer();
        m_owner->SearchTimedOut();
    } else if (event->timerId() == m_playTimerId) {
        StopPlayTimer();
        emit sigPlayTimeOut();
    }
}
