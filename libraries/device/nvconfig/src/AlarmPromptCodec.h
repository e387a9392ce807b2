#pragma once
// AlarmPromptInfo on the wire: the settings read (reply 221, plain 421) and write (122,
// plain 322), and the schedule and area part that the all-settings item shares.
#include "ConfigRoute.h"
#include "FieldReader.h"
#include "devicecommon/PacketBuffer.h"
#include "nvconfig/NVConfig.h"

#include <cstddef>

namespace YK::Protocol::Device {

class AlarmPromptCodec {
public:
    // Where the relay write's body ends and the rest of the password cipher follows. The
    // write goes out as the whole 412-byte buffer, so that no cipher byte is cut.
    static constexpr std::size_t kRelayCipherRest = 261;
    static constexpr std::size_t kRelayWriteSize = 412;

    // Where a period count, three 7-byte period periodSlots and an area grid lie.
    struct ScheduleLayout {
        std::size_t periodCount, periodSlots, areaRows, areaCols, area;
    };

    // Any thread. Fills info from a successful reply.
    static void Read(const PacketBuffer& reply, ConfigRoute route, NVConfig::AlarmPromptInfo& info);
    // Any thread. The write's fields into a request whose head is in place.
    static void Write(PacketBuffer& request, ConfigRoute route, const NVConfig::AlarmPromptInfo& info,
                      const LoginInfo& login);

    // Any thread. Sets periodCount, areaRows, areaCols and area, then refills periods from
    // the first periodCount periodSlots, never more than three and only those inside the data.
    // Dimensions that are negative or whose grid does not fit in the data give no area
    // (empty, 0 x 0). Returns whether an appended period is enabled.
    static bool ReadSchedule(const FieldReader& data, const ScheduleLayout& at, NVConfig::AlarmPromptInfo& info);
};

}  // namespace YK::Protocol::Device
