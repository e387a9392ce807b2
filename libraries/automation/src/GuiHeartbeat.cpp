/*
 * Each timeout raises the worst gap if the newest one is longer, then moves the mark the next gap
 * is measured from.
 */
#include "GuiHeartbeat.h"

namespace Automation {

GuiHeartbeat::GuiHeartbeat(QObject* parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &GuiHeartbeat::OnTick);
    m_clock.start();
    m_timer.start();
}

void GuiHeartbeat::Reset()
{
    // Without moving the mark, WorstGapMs would still count time from before the reset.
    m_lastTickMs = m_clock.elapsed();
    m_worstGapMs = 0;
    m_ticks = 0;
}

void GuiHeartbeat::OnTick()
{
    const qint64 now = m_clock.elapsed();
    m_worstGapMs = qMax(m_worstGapMs, now - m_lastTickMs);
    m_lastTickMs = now;
    ++m_ticks;
}

}  // namespace Automation
