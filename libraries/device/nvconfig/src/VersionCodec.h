#pragma once
// VersionInfo on the wire: the settings read (reply 219, plain 419).
#include "ConfigRoute.h"
#include "devicecommon/PacketBuffer.h"
#include "nvconfig/NVConfig.h"

namespace YK::Protocol::Device {

class VersionCodec {
public:
    // Any thread. Fills info from a successful reply.
    static void Read(const PacketBuffer& reply, ConfigRoute route, NVConfig::VersionInfo& info);
};

}  // namespace YK::Protocol::Device
