#pragma once
// RecordInfo on the wire: the settings read (reply 213, plain 413) and write (114, plain 314).
#include "ConfigRoute.h"
#include "devicecommon/PacketBuffer.h"
#include "nvconfig/NVConfig.h"

#include <cstddef>

namespace YK::Protocol::Device {

class RecordCodec {
public:
    // Where the relay write's body ends and the rest of the password cipher follows.
    static constexpr std::size_t kRelayCipherRest = 146;

    // Any thread. Fills info from a successful reply; extraByte stays.
    static void Read(const PacketBuffer& reply, ConfigRoute route, NVConfig::RecordInfo& info);
    // Any thread. The write's fields into a request whose head is in place.
    static void Write(PacketBuffer& request, ConfigRoute route, const NVConfig::RecordInfo& info,
                      const LoginInfo& login);
};

}  // namespace YK::Protocol::Device
