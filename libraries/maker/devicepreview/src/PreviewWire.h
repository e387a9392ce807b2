#pragma once
// The live-stream packets of the preview library (see PreviewHelper.h for the table).
#include "devicecommon/PacketBuffer.h"

#include <cstddef>
#include <cstdint>

namespace YK::Protocol::Device::PreviewWire {

constexpr int32_t kStart = 3101;
constexpr int32_t kStop = 3102;
constexpr int32_t kAudio = 3103;
constexpr int32_t kPtz = 3104;
constexpr int32_t kFlip = 3105;
constexpr int32_t kColor = 3106;
constexpr int32_t kLight = 3107;
constexpr int32_t kFrame = 3110;

constexpr std::size_t kRequestSize = 96;
constexpr std::size_t kDeviceIdOffset = 58;
constexpr std::size_t kSessionOffset = 62;
constexpr std::size_t kValue1Offset = 66;
constexpr std::size_t kValue2Offset = 70;

constexpr std::size_t kStartReplySize = 16;
constexpr int32_t kStreamFollows = 1001;

constexpr std::size_t kFrameHeadSize = 40;
// A larger payload is taken as a broken stream: no picture of a camera comes near it.
constexpr uint32_t kMaxPayload = 16u << 20;

}  // namespace YK::Protocol::Device::PreviewWire
