#include "CpuLoadSampler.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Counters beyond this are not counts of a running machine (2^50 ticks are millennia at
// any tick rate); the bound also keeps the sums and the conversion to milliseconds in range.
constexpr uint64_t kMaxCounter = uint64_t(1) << 50;
constexpr long kMaxTicksPerSecond = 1000000;

// Busy time of all processors in counter units, from the aggregate line
// "cpu  user nice system idle iowait irq softirq steal guest guest_nice": user, nice, system,
// irq, softirq and steal. Idle and iowait are the idle time; guest time is already in user.
bool BusyTicks(std::string_view text, uint64_t& busy)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    constexpr std::string_view kPrefix = "cpu ";
    if (line.substr(0, kPrefix.size()) != kPrefix)
        return false;
    line.remove_prefix(kPrefix.size());

    uint64_t fields[8] = {};
    std::size_t count = 0;
    while (count < std::size(fields)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        line.remove_prefix(start);
        const auto [next, ec] = std::from_chars(line.data(), line.data() + line.size(), fields[count]);
        if (ec != std::errc() || fields[count] > kMaxCounter || (next != line.data() + line.size() && *next != ' '))
            return false;
        line.remove_prefix(static_cast<std::size_t>(next - line.data()));
        ++count;
    }
    // user, nice, system and idle are in every kernel's line; later fields may be missing.
    if (count < 4)
        return false;
    enum { User, Nice, System, Idle, IoWait, Irq, SoftIrq, Steal };
    busy = fields[User] + fields[Nice] + fields[System] + fields[Irq] + fields[SoftIrq] + fields[Steal];
    return true;
}

}  // namespace

CpuLoadSampler::CpuLoadSampler(std::unique_ptr<CpuStatSource> source) : m_source(std::move(source)) {}

bool CpuLoadSampler::Tick()
{
    const int64_t now = m_source->NowMs();
    std::string text;
    uint64_t busyTicks = 0;
    const long ticksPerSecond = m_source->TicksPerSecond();
    if (!m_source->ReadStat(text) || !BusyTicks(text, busyTicks) || ticksPerSecond <= 0
        || ticksPerSecond > kMaxTicksPerSecond)
        return false;
    const int processors = std::max(1, m_source->Processors());
    const uint64_t busyMs = busyTicks / ticksPerSecond * 1000 + busyTicks % ticksPerSecond * 1000 / ticksPerSecond;
    const int64_t busyPerProcessor = static_cast<int64_t>(busyMs / static_cast<uint64_t>(processors));

    if (m_previousBusy != 0) {
        double load = double(busyPerProcessor - m_previousBusy) / (double(now) - double(m_previousTick));
        // A clock that stood still or went back must not give a load outside 0 to 1.
        load = std::isnan(load) ? 0.0 : std::clamp(load, 0.0, 1.0);
        std::lock_guard<std::mutex> lock(m_samplesMutex);
        m_samples.push_back({now, load});
        while (m_samples.size() > kMaxSamples)
            m_samples.pop_front();
    }
    m_previousBusy = busyPerProcessor;
    m_previousTick = now;
    return true;
}

double CpuLoadSampler::Usage() const
{
    std::lock_guard<std::mutex> lock(m_samplesMutex);
    return m_samples.empty() ? 0.0 : m_samples.back().load;
}

std::vector<CpuLoadSampler::Sample> CpuLoadSampler::Samples() const
{
    std::lock_guard<std::mutex> lock(m_samplesMutex);
    return {m_samples.begin(), m_samples.end()};
}
