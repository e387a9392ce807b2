#pragma once
// The maker's relay side: the relay login on the Relay role (31167, 520 bytes), the
// relay list on the Dispatch role (100 -> 200, 16-bit commands) and the device state
// on the State role (172 -> 272).
#include "DeviceSimulator.h"

namespace Fakes {

class RelayService {
public:
    static constexpr int32_t kRelayLogin = 31167;
    static constexpr int32_t kRelayLoginReply = 31168;
    static constexpr std::size_t kRelayLoginSize = 520;
    static constexpr int32_t kRelayList = 100;
    static constexpr int32_t kRelayListReply = 200;
    static constexpr std::size_t kRelayListSize = 144;
    static constexpr std::size_t kRelayListReplySize = 64;
    static constexpr int32_t kDeviceState = 172;
    static constexpr int32_t kDeviceStateReply = 272;
    static constexpr std::size_t kDeviceStateSize = 64;
    static constexpr std::size_t kDeviceStateReplySize = 16;

    explicit RelayService(DeviceSimulator& simulator);

private:
    void relayLogin(const Request& request, Connection& connection) const;
    void relayList(const Request& request, Connection& connection) const;
    void deviceState(const Request& request, Connection& connection) const;

    DeviceSimulator& m_simulator;
};

}  // namespace Fakes
