/*
 * Shared pieces of the device and relay exchanges: the head of a relay request, the ports and
 * address text taken from the configuration, and the transfer of whole packets. Ports and the
 * domain suffix are looked up again on each call.
 */
#include "devicecommon/PacketConventions.h"

#include "DevicePacketSettings.h"
#include "utility/Config.h"
#include "utility/TCP.h"

namespace YK::Protocol::Device {

using Utility::Config::Number;
using Utility::Config::Text;

std::string RelayAddressText(int deviceId)
{
    // Device 12345 becomes "12345." followed by the configured suffix.
    return std::to_string(deviceId) + "." + Text(Settings::kDomainSuffixKey, Settings::kDomainSuffix);
}

void PutRelayHead(PacketBuffer& request, int32_t command, int deviceId)
{
    request.PutInt32(0, command);
    request.PutInt32(4, kClientCode);
    request.PutText(kRelayAddressOffset, kRelayAddressWidth, RelayAddressText(deviceId));
}

int RelayPort()
{
    return Number(Settings::kRelayPortKey, Settings::kRelayPort);
}

int StatePort()
{
    return Number(Settings::kStatePortKey, Settings::kStatePort);
}

int DispatchPort()
{
    return Number(Settings::kDispatchPortKey, Settings::kDispatchPort);
}

PacketTransfer SendPacket(Utility::AsyncIO::TCP& connection, const PacketBuffer& request, int timeoutSeconds)
{
    PacketTransfer result;
    result.bytes = connection.Write(request.data(), static_cast<unsigned>(request.size()), result.error, timeoutSeconds);
    result.ok = !result.error && result.bytes == request.size();
    return result;
}

PacketTransfer ReceivePacket(Utility::AsyncIO::TCP& connection, PacketBuffer& reply, int timeoutSeconds)
{
    PacketTransfer result;
    result.bytes = connection.Read(reply.data(), static_cast<unsigned>(reply.size()), result.error, timeoutSeconds);
    // A short read without an error is a failure too: 200 of 256 bytes gives ok false with an
    // empty error, which is why callers log the byte count as well.
    result.ok = !result.error && result.bytes == reply.size();
    return result;
}

}  // namespace YK::Protocol::Device
