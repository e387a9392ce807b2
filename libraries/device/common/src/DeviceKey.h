#pragma once
#include <string>

namespace YK::Protocol::Device {

// Any thread. The 16-character device key, assembled from its configured pieces on every
// call so that the whole key is never kept anywhere.
std::string BuildDeviceKey();

}  // namespace YK::Protocol::Device
