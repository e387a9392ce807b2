/*
 * Counts high loads in a row, where 0.5 itself resets the count.
 */
#include "CpuLoadWatch.h"

bool CpuLoadWatch::Add(double load)
{
    if (m_done)
        return false;
    m_highTicks = load > 0.5 ? m_highTicks + 1 : 0;
    if (m_highTicks < kTicks)
        return false;
    m_highTicks = 0;
    m_done = true;
    return true;
}
