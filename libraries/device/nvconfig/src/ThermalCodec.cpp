#include "ThermalCodec.h"

#include "ThermalBlock.h"

#include <algorithm>
#include <cmath>

namespace YK::Protocol::Device {

namespace {

constexpr std::size_t kBlock = 13;
constexpr std::size_t kTemperature = 25;
// Whole degrees whose tenths still fit a 16-bit word (negative ones as two's complement).
constexpr float kLowest = -3276;
constexpr float kHighest = 6553;

}  // namespace

uint16_t ThermalCodec::TemperatureWord(float temperature)
{
    if (!std::isfinite(temperature))
        return 0;
    const auto whole = static_cast<int32_t>(std::clamp(std::trunc(temperature), kLowest, kHighest));
    return static_cast<uint16_t>(whole * 10);
}

void ThermalCodec::Write(PacketBuffer& request, const NVConfig::ThermalInfo& info)
{
    ThermalBlock::Put(request, kBlock, info);
    request.PutUInt16(kTemperature, TemperatureWord(info.temperature));
}

}  // namespace YK::Protocol::Device
