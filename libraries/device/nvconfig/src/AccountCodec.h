#pragma once
// AccountInfo on the wire: the settings read (reply 217, plain 417) and write (118, plain
// 318). The relay and plain writes carry the new password enciphered.
#include "ConfigRequest.h"
#include "ConfigRoute.h"
#include "devicecommon/PacketBuffer.h"
#include "nvconfig/NVConfig.h"

#include <cstddef>

namespace YK::Protocol::Device {

class AccountCodec {
public:
    // Where the relay write's body ends and the rest of the head's password cipher follows.
    static constexpr std::size_t kRelayCipherRest = 198;
    // The relay write's field for the new password's cipher text.
    static constexpr std::size_t kRelayPasswordWidth = 32;

    // Any thread. Fills info from a successful reply, unless the reply's account word lies
    // outside 1..5; the plain reply carries no password.
    static void Read(const PacketBuffer& reply, ConfigRoute route, NVConfig::AccountInfo& info);
    // Owner thread of request. The write's fields into request. False, with the request
    // unusable, when the new password's cipher text would not fit its relay field: the
    // device would keep a cut password that nobody can give.
    static bool Write(ConfigRequest& request, const NVConfig::AccountInfo& info, const LoginInfo& login);
};

}  // namespace YK::Protocol::Device
