/*
 * Converts a PanoInfo to and from one fixed-size MP4 box whose fields after the size are
 * little-endian, going byte by byte so that the host's own byte order does not matter.
 */
#include "mp4/PanoInfo.h"

namespace YK::Utility::PanoInfoBox {
namespace {

void PutLittle(uint8_t* at, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetLittle(const uint8_t* at, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}

}  // namespace

std::array<uint8_t, kSize> Encode(const PanoInfo* info)
{
    std::array<uint8_t, kSize> box{};
    box[3] = kSize;  // the size is big-endian, unlike the fields after it
    PutLittle(&box[4], kType, 4);
    // Without info the box still carries its size and type, and its fields stay zero from the
    // value-initialised array.
    if (info) {
        PutLittle(&box[8], static_cast<uint32_t>(info->installMode), 4);
        PutLittle(&box[12], static_cast<uint32_t>(info->panoX), 4);
        PutLittle(&box[16], static_cast<uint32_t>(info->panoY), 4);
        PutLittle(&box[20], static_cast<uint32_t>(info->panoR), 4);
        PutLittle(&box[24], static_cast<uint64_t>(info->time), 8);
    }
    return box;
}

bool Decode(const uint8_t* box, PanoInfo& info)
{
    // Cleared first, so a false return leaves default values; box must hold at least 32 bytes, as
    // time covers bytes 24 to 31.
    info = PanoInfo{};
    if (!box || GetLittle(&box[4], 4) != kType)
        return false;
    info.installMode = static_cast<int32_t>(GetLittle(&box[8], 4));
    info.panoX = static_cast<int32_t>(GetLittle(&box[12], 4));
    info.panoY = static_cast<int32_t>(GetLittle(&box[16], 4));
    info.panoR = static_cast<int32_t>(GetLittle(&box[20], 4));
    info.time = static_cast<int64_t>(GetLittle(&box[24], 8));
    return true;
}

}  // namespace YK::Utility::PanoInfoBox
