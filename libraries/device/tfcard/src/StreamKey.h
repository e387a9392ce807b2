#pragma once
#include <array>
#include <cstdint>

namespace YK::Protocol::Device::TFCard {

// Configuration key of the 12-byte fixed part of the protected-stream key, shared with the
// devices; never logged.
constexpr const char* kStreamKeyKey = "tfcard.streamKey";

// Any thread. The key of a protected stream: the login session as four little-endian
// bytes, then the fixed part.
std::array<unsigned char, 16> StreamKey(int32_t session);

}  // namespace YK::Protocol::Device::TFCard
