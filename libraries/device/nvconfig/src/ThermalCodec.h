#pragma once
// ThermalInfo on the wire: the plain write's fields, which no request sends (the device's
// command for it is unknown). Only the all-settings request reads thermal settings.
#include "devicecommon/PacketBuffer.h"
#include "nvconfig/NVConfig.h"

#include <cstdint>

namespace YK::Protocol::Device {

class ThermalCodec {
public:
    // Any thread. The plain write's fields after the head.
    static void Write(PacketBuffer& request, const NVConfig::ThermalInfo& info);
    // Any thread. The temperature as the write carries it: cut towards zero to whole
    // degrees, then in tenths (36.7 gives 360); out-of-range values are clamped.
    static uint16_t TemperatureWord(float temperature);
};

}  // namespace YK::Protocol::Device
