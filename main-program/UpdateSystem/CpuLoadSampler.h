#pragma once
// The CPU load samples of the process: each tick reads the processors' busy time and appends
// the share of one processor that was busy since the previous tick. The first tick only
// records its reading.
#include "CpuStatSource.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class CpuLoadSampler {
public:
    struct Sample {
        int64_t time = 0;  // milliseconds since 1970
        double load = 0;   // 0 to 1
    };

    // At most this many samples are kept, oldest dropped first (36 minutes of ticks).
    static constexpr std::size_t kMaxSamples = 1800;

    // Any thread.
    explicit CpuLoadSampler(std::unique_ptr<CpuStatSource> source);

    // Sampler thread. One reading; false when the statistics could not be read or made no
    // sense, in which case nothing changes.
    bool Tick();
    // Any thread. The newest load, 0 while there is none.
    double Usage() const;
    // Any thread. A copy of the samples, oldest first.
    std::vector<Sample> Samples() const;

private:
    std::unique_ptr<CpuStatSource> m_source;

    mutable std::mutex m_samplesMutex;  // guards m_samples
    std::deque<Sample> m_samples;

    // Sampler thread only.
    int64_t m_previousBusy = 0;  // milliseconds per processor; 0 before the first tick
    int64_t m_previousTick = 0;  // milliseconds since 1970
};
