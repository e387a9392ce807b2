#pragma once
// Seam for tests of the intercom library: the time between two sending passes, so that
// hundreds of batches fit in a short test. Zero or less restores the system's 100 ms.
#include <chrono>

namespace YK::Protocol::Device::IntercomSeams {

// Any thread. Takes effect from the next pass of every session.
void SetPassInterval(std::chrono::milliseconds interval);

}  // namespace YK::Protocol::Device::IntercomSeams
