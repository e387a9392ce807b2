#pragma once
// The machine's own readings: the first line of /proc/stat, the wall clock, sysconf.
#include "CpuStatSource.h"

class ProcStatSource : public CpuStatSource {
public:
    // Sampler thread.
    bool ReadStat(std::string& text) override;
    // Sampler thread.
    int64_t NowMs() override;
    // Sampler thread.
    long TicksPerSecond() override;
    // Sampler thread.
    int Processors() override;
};
