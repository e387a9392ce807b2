#pragma once
// What every device library's packets share: command and result conventions, the relay
// head and the device's relay address text, the ports, and whole-packet transfers over
// the blocking TCP client.
#include "devicecommon/PacketBuffer.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::Device {

// Result word of a login or settings reply that means success.
constexpr int32_t kDeviceSuccess = 1001;
// Client code carried at offset 4 of relay requests and the newer login requests.
constexpr int32_t kClientCode = 1022;

// Returned instead of a device code when the exchange itself fails.
enum LibraryResult : int32_t {
    kConnectFailed = -1,
    kSendFailed = -2,
    kReceiveFailed = -3,      // nothing or too little came back
    kUnexpectedReply = -4,    // the reply carries another command
};

// The usual reply command of a request (172 -> 272); login and a few older requests
// answer otherwise, as their libraries say.
constexpr int32_t ReplyCommandOf(int32_t requestCommand)
{
    return requestCommand + 100;
}

// Relay request head: command, client code, the device's relay address text.
constexpr std::size_t kRelayAddressOffset = 8;
constexpr std::size_t kRelayAddressWidth = 50;
constexpr std::size_t kRelayBodyOffset = kRelayAddressOffset + kRelayAddressWidth;

// Any thread. The device's name at the relay service: decimal id, ".", domain suffix.
std::string RelayAddressText(int deviceId);
// Any thread. Writes the relay head into a zero-filled request.
void PutRelayHead(PacketBuffer& request, int32_t command, int deviceId);

// Any thread. Relay servers: relay login and relayed requests.
int RelayPort();
// Any thread. Relay servers: device state requests.
int StatePort();
// Any thread. The relay list (dispatch) service.
int DispatchPort();

// The outcome of sending or receiving one whole packet.
struct PacketTransfer {
    std::error_code error;
    unsigned bytes = 0;
    // The whole packet went through: no error and every byte transferred.
    bool ok = false;
};

// Connection's owner thread. Sends the whole packet.
PacketTransfer SendPacket(Utility::AsyncIO::TCP& connection, const PacketBuffer& request, int timeoutSeconds = 0);
// Connection's owner thread. One exact-size read of the packet's fixed size.
PacketTransfer ReceivePacket(Utility::AsyncIO::TCP& connection, PacketBuffer& reply, int timeoutSeconds = 0);

}  // namespace YK::Protocol::Device
