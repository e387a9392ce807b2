/*
 * Answers three requests about devices the simulator knows: a login through the relay, the list of
 * relay servers and a device's state. The constructor registers one handler per request, and each
 * handler reads the packet at fixed offsets, asks a DeviceSimulator for the facts and sends one
 * reply. Login and state look up the addressed device by its id, so one simulator can answer for
 * others; the list uses m_simulator's own key and lists. The service keeps no state of its own
 * between requests.
 */
#include "RelayService.h"

#include "DeviceCipher.h"
#include "DeviceLoginService.h"

#include <asio/ip/address_v4.hpp>

#include <stdexcept>

namespace Fakes {

namespace {

constexpr int32_t kClientCode = 1022;

// Relay login request: 0 command, 4 client code, 8 one byte, 9 word, 13 device id,
// 17 relay address text (50), 67 relay port, 71 user name (32), 103 second key (16),
// 119 password cipher (112).
constexpr std::size_t kRelayDeviceId = 13;
constexpr std::size_t kRelayAddressText = 17;
constexpr std::size_t kRelayUserName = 71;
constexpr std::size_t kRelaySecondKey = 103;
constexpr std::size_t kRelayCipher = 119;
constexpr std::size_t kRelayCipherWidth = 112;

constexpr LoginReplyLayout kRelayReply{12, 13, 17, 21, 22, 98, 99, 101, 102, 103, 106, 138, 140, 142, 148};

// Relay list reply: at most this many 4-byte addresses fit after the 8-byte head.
constexpr std::size_t kMaxListedServers = 14;

// Device state request: 4 client code, 8 relay address text (32), 40 port, 44 device id.
constexpr std::size_t kStateAddressText = 8;
constexpr std::size_t kStateDeviceId = 44;

}  // namespace

// The handlers hold this, so the service must live as long as the simulator can still call them.
RelayService::RelayService(DeviceSimulator& simulator) : m_simulator(simulator)
{
    simulator.setHandler(Role::Relay, kRelayLogin, kRelayLoginSize,
                         [this](const Request& request, const std::shared_ptr<Connection>& connection) {
                             relayLogin(request, *connection);
                         });
    simulator.setHandler(Role::Dispatch, kRelayList, kRelayListSize,
                         [this](const Request& request, const std::shared_ptr<Connection>& connection) {
                             relayList(request, *connection);
                         });
    simulator.setHandler(Role::State, kDeviceState, kDeviceStateSize,
                         [this](const Request& request, const std::shared_ptr<Connection>& connection) {
                             deviceState(request, *connection);
                         });
}

void RelayService::relayLogin(const Request& request, Connection& connection) const
{
    const PacketBytes& in = request.packet;
    PacketBytes reply(kRelayLoginSize);
    reply.setInt32(0, kRelayLoginReply);
    // The relay knows its online devices by id and address text; anything else it refuses (-11).
    DeviceSimulator* device = m_simulator.deviceWithId(in.int32(kRelayDeviceId));
    // The null test comes before the first use of device. A device other than m_simulator must
    // also report state 1; m_simulator itself is accepted whatever its state report says.
    if (in.int32(4) != kClientCode || !device || in.text(kRelayAddressText, 50) != device->relayAddressText()
        || (device != &m_simulator && device->stateReport().state != 1)) {
        reply.setInt32(4, -1);
        reply.setInt32(8, -11);
        connection.send(reply.bytes());
        return;
    }
    // Name and password only yield a flag here; loginAnswer turns it into the command and result
    // that go out.
    const bool valid = in.text(kRelayUserName, 32) == device->userName()
        && device->passwordMatches(in.raw(kRelayCipher, kRelayCipherWidth), in.raw(kRelaySecondKey, 16));
    const LoginAnswer answer = device->loginAnswer(LoginRoute::Relay, valid);
    reply.setInt32(0, answer.command);
    reply.setInt32(4, answer.result);
    reply.setInt32(8, answer.value);
    // Only an ordinary successful answer carries the profile and relay report. With any other
    // command or result the bytes from 12 on stay zero.
    if (answer.command == kRelayLoginReply && answer.result == 1001) {
        kRelayReply.fill(reply, device->profile());
        const RelayReport report = device->relayReport();
        // These fields lie back to back: flag 25, text 26 to 57, port 58 to 61, address 62 to 97.
        // They are written after fill, so they win over anything it puts there.
        reply.setByte(25, report.lan ? 1 : 0);
        reply.setText(26, 32, report.text);
        reply.setInt32(58, report.devicePort);
        reply.setText(62, 36, report.deviceIp);
    }
    connection.send(reply.bytes());
}

void RelayService::relayList(const Request& request, Connection& connection) const
{
    // 0 command (16 bits), 2 L1, 4 user name cipher, 4+L1 L2, 6+L1 cipher of id and
    // second key, 6+L1+L2 the second key in clear.
    const PacketBytes& in = request.packet;
    // Both lengths come from the client and move what follows. With L1 = 32 and L2 = 32 the id
    // block starts at 38 and the second key at 70. A length that leads outside the packet makes
    // the accessor throw.
    const std::size_t userLength = in.uint16(2);
    const std::size_t idLength = in.uint16(4 + userLength);
    const std::string secondKey = in.raw(6 + userLength + idLength, 16);
    const DeviceCipher cipher(m_simulator.deviceKey());
    const auto idBlock = cipher.decrypt(in.raw(6 + userLength, idLength), secondKey);
    const auto user = cipher.decrypt(in.raw(4, userLength), secondKey);
    // The decrypted block holds the id in its first 4 bytes and the second key in the next 16,
    // hence the minimum of 20. Finding the clear key again inside it shows that both sides used
    // the same device key.
    if (!idBlock || !user || idBlock->size() < 20 || idBlock->substr(4, 16) != secondKey)
        throw std::invalid_argument("relay list request does not decrypt");

    std::vector<std::string> normal;
    std::vector<std::string> panorama;
    m_simulator.relayLists(normal, panorama);
    PacketBytes reply(kRelayListReplySize);
    reply.setUInt16(0, kRelayListReply);
    reply.setByte(6, static_cast<uint8_t>(normal.size()));
    reply.setByte(7, static_cast<uint8_t>(panorama.size()));
    std::vector<std::string> all = normal;
    all.insert(all.end(), panorama.begin(), panorama.end());
    // Normal servers come first and panorama servers follow directly, so the two counts tell a
    // client where one list ends.
    for (std::size_t i = 0; i < all.size() && i < kMaxListedServers; ++i) {
        const auto bytes = asio::ip::make_address_v4(all[i]).to_bytes();
        reply.setRaw(8 + 4 * i, std::string(bytes.begin(), bytes.end()));
    }
    connection.send(reply.bytes());
}

void RelayService::deviceState(const Request& request, Connection& connection) const
{
    const PacketBytes& in = request.packet;
    const int32_t askedId = in.int32(kStateDeviceId);
    DeviceSimulator* device = m_simulator.deviceWithId(askedId);
    // An unknown id gets a default report, so the lines below can read it without testing device
    // again.
    const StateReport report = device ? device->stateReport() : StateReport{};
    // A device the service does not know by id and address text is offline.
    const bool known = in.int32(4) == kClientCode && device
        && in.text(kStateAddressText, 32) == device->relayAddressText();
    PacketBytes reply(kDeviceStateReplySize);
    reply.setInt32(0, kDeviceStateReply);
    reply.setInt32(4, known ? report.state : 0);
    // Echoes the asked id unless the report sets another one to answer with.
    reply.setInt32(8, report.replyDeviceId.value_or(askedId));
    reply.setByte(12, known && report.flag1 ? 1 : 0);
    reply.setByte(13, known && report.flag2 ? 1 : 0);
    connection.send(reply.bytes());
    // Passes on the state the client was sent, not the report's own, so an unknown device counts
    // as 0 here too.
    m_simulator.notifyStateAnswer(askedId, known ? report.state : 0);
}

}  // namespace Fakes
