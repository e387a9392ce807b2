#pragma once
#include <chrono>

namespace YK::Protocol::Device {

// Any thread. The time between two sending passes of a talk session.
std::chrono::milliseconds PassInterval();

}  // namespace YK::Protocol::Device
