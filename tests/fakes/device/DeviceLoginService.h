#pragma once
// The camera's login commands on the Device role: the newer login (31167, 256 bytes)
// and the older login (167, 256 bytes, password in plain text).
#include "DeviceSimulator.h"

#include <cstddef>

namespace Fakes {

// Where a successful login reply carries the profile (the direct and relay replies differ).
struct LoginReplyLayout {
    std::size_t protocolVersion, session, sessionExtra, auxByte1, installMode;
    std::size_t auxByte2, auxByte3, auxByte4, auxByte5, auxByte6;
    std::size_t capabilities, panoX, panoY, panoR, auxByte8;

    void fill(PacketBytes& reply, const DeviceProfile& profile) const;
};

class DeviceLoginService {
public:
    static constexpr int32_t kNewerLogin = 31167;
    static constexpr int32_t kNewerLoginReply = 31168;
    static constexpr int32_t kOlderLogin = 167;
    static constexpr int32_t kOlderLoginReply = 168;
    static constexpr std::size_t kPacketSize = 256;

    explicit DeviceLoginService(DeviceSimulator& simulator);

private:
    void newerLogin(const Request& request, Connection& connection) const;
    void olderLogin(const Request& request, Connection& connection) const;

    DeviceSimulator& m_simulator;
};

}  // namespace Fakes
