/*
 * Answers the two direct login commands of the camera. The constructor registers one handler per
 * command; each reads the credentials from fixed offsets, judges them and leaves the reply's head
 * to DeviceSimulator::loginAnswer, which may override the verdict. The handler then adds the
 * profile bytes its route carries and sends a packet of the same size as the request.
 */
#include "DeviceLoginService.h"

namespace Fakes {

void LoginReplyLayout::fill(PacketBytes& reply, const DeviceProfile& profile) const
{
    reply.setByte(protocolVersion, profile.protocolVersion);
    reply.setInt32(session, profile.session);
    reply.setInt32(sessionExtra, profile.sessionExtra);
    reply.setByte(auxByte1, profile.auxByte1);
    reply.setByte(installMode, profile.installMode);
    reply.setByte(auxByte2, profile.auxByte2);
    reply.setByte(auxByte3, profile.auxByte3);
    reply.setByte(auxByte4, profile.auxByte4);
    reply.setByte(auxByte5, profile.auxByte5);
    reply.setByte(auxByte6, profile.auxByte6);
    // The iterator pair copies all 32 bytes, zeros included, where a C string would end at the
    // first zero.
    reply.setRaw(capabilities, std::string(profile.capabilities.begin(), profile.capabilities.end()));
    reply.setUInt16(panoX, profile.panoX);
    reply.setUInt16(panoY, profile.panoY);
    reply.setUInt16(panoR, profile.panoR);
    reply.setByte(auxByte8, profile.auxByte8);
}

namespace {

// Newer login request: 0 command, 4 client code, 8 one byte, 9 word, 13 device id,
// 49 user name (32), 81 second key (16), 97 password cipher (159).
constexpr std::size_t kNewerUserName = 49;
constexpr std::size_t kNewerSecondKey = 81;
constexpr std::size_t kNewerCipher = 97;
// The cipher runs to the end of the packet: 97 + 159 = 256.
constexpr std::size_t kNewerCipherWidth = 159;

// Older login request: 8 user name (50), 58 password (50), 108 device id, 112 local time.
constexpr std::size_t kOlderUserName = 8;
constexpr std::size_t kOlderPassword = 58;
constexpr std::size_t kTextWidth50 = 50;

// The values follow the member order of LoginReplyLayout, so reordering the struct moves fields
// silently. The 32 capability bytes at 71 end right before panoX at 103.
constexpr LoginReplyLayout kNewerReply{12, 13, 17, 21, 22, 63, 64, 66, 67, 68, 71, 103, 105, 107, 112};

}  // namespace

DeviceLoginService::DeviceLoginService(DeviceSimulator& simulator) : m_simulator(simulator)
{
    // The handlers hold this, so the service must live until the simulator's server has stopped.
    simulator.setHandler(Role::Device, kNewerLogin, kPacketSize,
                         [this](const Request& request, const std::shared_ptr<Connection>& connection) {
                             newerLogin(request, *connection);
                         });
    simulator.setHandler(Role::Device, kOlderLogin, kPacketSize,
                         [this](const Request& request, const std::shared_ptr<Connection>& connection) {
                             olderLogin(request, *connection);
                         });
}

void DeviceLoginService::newerLogin(const Request& request, Connection& connection) const
{
    const PacketBytes& in = request.packet;
    // A wrong user name ends the check before anything is decrypted.
    const bool valid = in.text(kNewerUserName, 32) == m_simulator.userName()
        && m_simulator.passwordMatches(in.raw(kNewerCipher, kNewerCipherWidth), in.raw(kNewerSecondKey, 16));
    const LoginAnswer answer = m_simulator.loginAnswer(LoginRoute::Newer, valid);

    PacketBytes reply(kPacketSize);
    reply.setInt32(0, answer.command);
    reply.setInt32(4, answer.result);
    reply.setInt32(8, answer.value);
    // The test is on the answer, not on valid: a forced 31168 with 1001 carries the profile even
    // for wrong credentials, while a refusal or a forced -100 goes out with its head alone.
    if (answer.command == kNewerLoginReply && answer.result == 1001)
        kNewerReply.fill(reply, m_simulator.profile());
    connection.send(reply.bytes());
}

void DeviceLoginService::olderLogin(const Request& request, Connection& connection) const
{
    const PacketBytes& in = request.packet;
    // This route compares the password as it was set, without the digest step that passwordMatches
    // applies to long ones.
    const bool valid = in.text(kOlderUserName, kTextWidth50) == m_simulator.userName()
        && in.text(kOlderPassword, kTextWidth50) == m_simulator.password();
    const LoginAnswer answer = m_simulator.loginAnswer(LoginRoute::Older, valid);

    PacketBytes reply(kPacketSize);
    reply.setInt32(0, answer.command);
    reply.setInt32(4, answer.result);
    reply.setInt32(8, answer.value);
    // One copy of the profile serves all four bytes, so a setProfile in between cannot mix two
    // profiles. Unlike the newer reply, this one carries them on refusal too.
    const DeviceProfile profile = m_simulator.profile();
    reply.setByte(48, profile.auxByte3);
    reply.setByte(49, profile.auxByte4);
    reply.setByte(50, profile.auxByte5);
    reply.setByte(51, profile.auxByte6);
    connection.send(reply.bytes());
}

}  // namespace Fakes
