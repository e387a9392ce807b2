#pragma once
// The panorama data that ends every recording: a 32-byte box of this system's own,
// appended after the MP4 file is finished.
//   0  size 32, big-endian           4  type bytes D9 0E 00 00 (3801 little-endian)
//   8  installMode   12 panoX   16 panoY   20 panoR   (int32, little-endian)
//   24 time: start of the recording, ms since 1970 UTC (int64, little-endian)
// General MP4 readers skip it as an unknown box.
#include <array>
#include <cstdint>

namespace YK::Utility {

struct PanoInfo {
    int32_t installMode = 0;
    int32_t panoX = 0;
    int32_t panoY = 0;
    int32_t panoR = 0;
    int64_t time = 0;
};

namespace PanoInfoBox {

constexpr int kSize = 32;
constexpr uint32_t kType = 3801;

// Any thread. The box for these values; zeros in the payload when info is null.
std::array<uint8_t, kSize> Encode(const PanoInfo* info);
// Any thread. The values of a box; false (and info zeroed) when the bytes are not one.
bool Decode(const uint8_t* box, PanoInfo& info);

}  // namespace PanoInfoBox
}  // namespace YK::Utility
