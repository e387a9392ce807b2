#pragma once
// One typed item of the all-settings reply (465): a 5-byte head (byte 2 the type, bytes
// 3..4 the data length) and its data, which fills one record of AllConfigInfo. Fields
// whose bytes lie beyond the item's data keep their values.
#include "devicecommon/PacketBuffer.h"
#include "nvconfig/NVConfig.h"

#include <cstddef>
#include <cstdint>

namespace YK::Protocol::Device {

class AllConfigItem {
public:
    static constexpr std::size_t kHeadSize = 5;
    enum Type : uint8_t { Record = 2, AlarmPrompt = 3, Version = 4, DateTime = 6, Thermal = 8 };

    // Any thread. The item type of a head.
    static uint8_t TypeOf(const PacketBuffer& head) { return head.UInt8(2); }
    // Any thread. The data length of a head; a 16-bit word, so at most 65535.
    static std::size_t LengthOf(const PacketBuffer& head) { return head.UInt16(3); }

    // Any thread. Fills the record of the item's type and sets its flag; other types are
    // skipped. layoutWord is the reply head's: below 2 an alarm item carries the thermal
    // block, which only a thermal-capable device's alarm item is read for.
    static void Take(uint8_t type, const PacketBuffer& data, uint16_t layoutWord, bool thermalCapable,
                     NVConfig::AllConfigInfo& info);
};

}  // namespace YK::Protocol::Device
