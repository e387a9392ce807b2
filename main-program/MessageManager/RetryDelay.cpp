/*
 * Hands out the stored pause and prepares the next one.
 */
#include "RetryDelay.h"

#include <algorithm>

RetryDelay::RetryDelay(int firstMs, int maxMs)
    : m_nextMs(std::max(1, firstMs))
    , m_maxMs(std::max(m_nextMs, maxMs))
{
}

int RetryDelay::Next()
{
    const int pause = m_nextMs;
    // Comparing with half the ceiling keeps the doubling from overflowing: at 16000 of 30000,
    // 16000 > 15000 gives 30000.
    m_nextMs = m_nextMs > m_maxMs / 2 ? m_maxMs : m_nextMs * 2;
    return pause;
}
