#pragma once
// Where the CPU load monitor takes its readings from: the kernel's processor statistics and
// the clock. Tests replace it with recorded readings.
#include <cstdint>
#include <string>

class CpuStatSource {
public:
    virtual ~CpuStatSource() = default;

    // Sampler thread. The start of the statistics text (the aggregate "cpu" line comes first);
    // false when it cannot be read.
    virtual bool ReadStat(std::string& text) = 0;
    // Sampler thread. Milliseconds since 1970.
    virtual int64_t NowMs() = 0;
    // Sampler thread. Counter units of the statistics per second.
    virtual long TicksPerSecond() = 0;
    // Sampler thread. Logical processors online.
    virtual int Processors() = 0;
};
