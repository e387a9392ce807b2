#pragma once
// DateTimeInfo on the wire: the plain read (reply 415), the plain write's fields (which
// no request sends: the device's command for it is unknown) and the clock text both use.
#include "FieldReader.h"
#include "devicecommon/PacketBuffer.h"
#include "nvconfig/NVConfig.h"

#include <cstddef>
#include <string>

namespace YK::Protocol::Device {

class DateTimeCodec {
public:
    static constexpr std::size_t kTextWidth = 32;

    // Any thread. Fills info from a successful plain reply.
    static void Read(const PacketBuffer& reply, NVConfig::DateTimeInfo& info);
    // Any thread. The plain write's fields after the head.
    static void Write(PacketBuffer& request, const NVConfig::DateTimeInfo& info);

    // Any thread. The clock text of the format: 1 "d/m/y h:m:s", 2 "y-m-d h:m:s", numbers
    // in plain decimal; empty for any other format.
    static std::string FormatText(const NVConfig::DateTimeInfo& info);
    // Any thread. Reads the clock text of info's format into its six fields, in the
    // format's order, up to the first number the text does not supply; the rest keep
    // their values. Any other format reads nothing.
    static void ParseText(const std::string& text, NVConfig::DateTimeInfo& info);
};

}  // namespace YK::Protocol::Device
