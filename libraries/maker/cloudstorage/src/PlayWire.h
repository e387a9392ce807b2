#pragma once
// The playback packets of the cloud-storage library (see CloudStorage.h for the table).
#include <cstddef>
#include <cstdint>

namespace YK::Protocol::CloudStorage::PlayWire {

constexpr int32_t kPlay = 3301;
constexpr std::size_t kRequestSize = 296;
constexpr std::size_t kUserIdOffset = 4;
constexpr std::size_t kDeviceIdOffset = 8;
constexpr std::size_t kChannelOffset = 12;
constexpr std::size_t kRecordIdOffset = 16;
constexpr std::size_t kStartOffset = 24;
constexpr std::size_t kTokenLengthOffset = 32;
constexpr std::size_t kTokenOffset = 40;
constexpr std::size_t kTokenWidth = 256;

constexpr int32_t kFrame = 3110;
constexpr int32_t kEnd = 3111;
constexpr std::size_t kHeadSize = 40;
constexpr int32_t kEndComplete = 0;
// A larger payload is taken as a broken stream: no picture of a camera comes near it.
constexpr uint32_t kMaxPayload = 16u << 20;

// The playback service listens on the list port + 1.
constexpr int kPlayPortOffset = 1;

}  // namespace YK::Protocol::CloudStorage::PlayWire
