/*
 * Lays down the head of a settings request in one of three forms. The relay form identifies the
 * login by an enciphered password, the direct form by name and password as they are, and the plain
 * form by login id and session. The constructor keeps the cipher text and its cipher object,
 * because the body that callers add afterwards may need either.
 */
#include "ConfigRequest.h"

#include "devicecommon/PacketConventions.h"
#include "devicecommon/PasswordPreStep.h"

namespace YK::Protocol::Device {

namespace {

constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kSecondKeyWidth = 16;
constexpr std::size_t kCipherHeadWidth = 12;
// Tells the relay that the password travels enciphered (bytes 7F 6F 5F 64).
constexpr int32_t kCipherMarker = 0x645F6F7F;

std::string Encipher(AesEnc& cipher, const std::string& password)
{
    std::string text;
    // The cipher object may have taken in the login password already, so its input is emptied
    // before another text goes in.
    cipher.ClearInput();
    cipher << PasswordPreStep(password);
    cipher >> text;
    return text;
}

}  // namespace

ConfigRequest::ConfigRequest(const LoginInfo& login, ConfigRoute route, int32_t command, std::size_t size,
                             uint8_t plainMarker)
    : m_packet(size), m_route(route)
{
    switch (route) {
    case ConfigRoute::Relay:
        m_cipher = std::make_unique<AesEnc>(login.id);
        m_cipherText = Encipher(*m_cipher, login.password);
        PutRelayHead(m_packet, command, login.id);
        m_packet.PutInt32(58, login.port);
        m_packet.PutText(62, kNameWidth, login.userName);
        m_packet.PutInt32(94, kCipherMarker);
        m_packet.PutText(98, kSecondKeyWidth, m_cipher->SecondKey());
        // Just 12 bytes fit before the body, as 114 + 12 = 126 is kRelayBody. A cipher text of 32
        // bytes leaves 20 for PutCipherRest.
        m_packet.PutText(114, kCipherHeadWidth, m_cipherText);
        break;
    case ConfigRoute::Direct:
        m_packet.PutInt32(0, command);
        m_packet.PutText(4, kNameWidth, login.userName);
        m_packet.PutText(36, kNameWidth, login.password);
        break;
    case ConfigRoute::Plain:
        m_packet.PutInt32(0, command);
        m_packet.PutInt32(4, login.id);
        m_packet.PutUInt8(8, plainMarker);
        m_packet.PutInt32(9, login.session);
        break;
    }
}

void ConfigRequest::PutCipherRest(std::size_t offset)
{
    // A text of 12 bytes or fewer is already complete in the head. The test also keeps the
    // subtraction from wrapping, and on the other routes, where the text is empty, nothing is
    // written.
    if (m_cipherText.size() > kCipherHeadWidth)
        m_packet.PutText(offset, m_cipherText.size() - kCipherHeadWidth, m_cipherText.substr(kCipherHeadWidth));
}

void ConfigRequest::PutCipher(std::size_t offset)
{
    m_packet.PutText(offset, m_cipherText.size(), m_cipherText);
}

std::string ConfigRequest::EncipherWithHeadKey(const std::string& text)
{
    return m_cipher ? Encipher(*m_cipher, text) : std::string();
}

}  // namespace YK::Protocol::Device
