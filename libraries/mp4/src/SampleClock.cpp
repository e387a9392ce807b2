#include "mp4/SampleClock.h"

namespace YK::Utility {
namespace {

constexpr int64_t kLongestGapMs = 10000;

}  // namespace

SampleClock::SampleClock(uint32_t rate, uint64_t fixedDuration)
    : m_rate(rate)
    , m_fixedDuration(fixedDuration)
{
}

void SampleClock::Reset()
{
    m_started = false;
    m_anchored = false;
}

uint64_t SampleClock::Next(int64_t t)
{
    const bool stamped = t > 0;
    if (!m_started) {
        m_started = true;
        m_anchored = stamped;
        m_anchorMs = m_lastMs = t;
        m_anchorTime = m_lastTime = 0;
        return 0;
    }
    bool usable = stamped && m_anchored && t > m_lastMs && t - m_lastMs <= kLongestGapMs;
    uint64_t time = 0;
    if (usable) {
        time = m_anchorTime + static_cast<uint64_t>(t - m_anchorMs) * m_rate / 1000;
        usable = time > m_lastTime;  // stamps missing earlier may have carried us past it
    }
    if (!usable) {
        time = m_lastTime + m_fixedDuration;
        // A repeated stamp keeps the anchor: the next distinct stamp lands where it belongs.
        if (stamped && (!m_anchored || t != m_lastMs)) {
            m_anchored = true;
            m_anchorMs = t;
            m_anchorTime = time;
        }
    }
    if (stamped)
        m_lastMs = t;
    m_lastTime = time;
    return time;
}

}  // namespace YK::Utility
