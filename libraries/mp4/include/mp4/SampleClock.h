#pragma once
// Decode times of one track from the millisecond time stamps of its frames. The first
// sample starts the track at 0; every later sample sits at its own time stamp minus the
// first one's, in the track's time scale. A sample without a usable time stamp (none,
// no later than the previous one, or more than 10 s after it) follows the previous
// sample by the track's fixed sample duration, and a new jump in the stamps (backwards,
// or the long gap) re-anchors the time line there, so later samples follow on from it.
#include <cstdint>

namespace YK::Utility {

class SampleClock {
public:
    // Any thread (one at a time per clock). rate: track time units per second.
    SampleClock(uint32_t rate, uint64_t fixedDuration);

    // Starts a new time line with the next sample.
    void Reset();
    // Decode time of the next sample with this time stamp; the result never goes back.
    uint64_t Next(int64_t timestampMs);

    void SetFixedDuration(uint64_t fixedDuration) { m_fixedDuration = fixedDuration; }

private:
    uint32_t m_rate;
    uint64_t m_fixedDuration;
    bool m_started = false;
    bool m_anchored = false;
    int64_t m_anchorMs = 0;
    uint64_t m_anchorTime = 0;
    int64_t m_lastMs = 0;
    uint64_t m_lastTime = 0;
};

}  // namespace YK::Utility
