/*
 * Keeps one process-wide atomic override for the pause between sending passes, starting at 0 for
 * unset.
 */
#include "intercom/IntercomSeams.h"

#include "PassInterval.h"

#include <atomic>

namespace YK::Protocol::Device {

namespace {

constexpr std::chrono::milliseconds kPassInterval{100};

std::atomic<long long>& PassIntervalOverride()
{
    static std::atomic<long long> milliseconds{0};
    return milliseconds;
}

}  // namespace

std::chrono::milliseconds PassInterval()
{
    const long long chosen = PassIntervalOverride().load();
    // Zero and negative values both fall back to the 100 ms, so SetPassInterval can store its
    // count unchecked.
    return chosen > 0 ? std::chrono::milliseconds(chosen) : kPassInterval;
}

void IntercomSeams::SetPassInterval(std::chrono::milliseconds interval)
{
    PassIntervalOverride().store(interval.count());
}

}  // namespace YK::Protocol::Device
