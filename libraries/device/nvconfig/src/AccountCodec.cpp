/*
 * Puts account settings into a write request and takes them out of a reply, at offsets that depend
 * on the route. Write expects a request whose constructor has already laid down the head, so its
 * first field starts right behind it: at 126 on the relay, 68 direct and 13 plain.
 */
#include "AccountCodec.h"

#include "FieldReader.h"
#include "devicecommon/AesEnc.h"
#include "devicecommon/PasswordPreStep.h"

namespace YK::Protocol::Device {

namespace {

constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kSecondKeyWidth = 16;
constexpr int32_t kFirstAccount = 1;
constexpr int32_t kLastAccount = 5;

}  // namespace

void AccountCodec::Read(const PacketBuffer& reply, ConfigRoute route, NVConfig::AccountInfo& info)
{
    const std::size_t base = route == ConfigRoute::Plain ? 9 : 8;
    const FieldReader data(reply);
    int32_t account = 0;
    // The account word is checked before anything is stored, so a rejected reply leaves info
    // untouched.
    if (!data.Int32(base, account) || account < kFirstAccount || account > kLastAccount)
        return;
    data.Int32(base + 8, info.deviceID);
    data.Text(base + 12, kNameWidth, info.username);
    if (route != ConfigRoute::Plain)
        data.Text(base + 44, kNameWidth, info.password);
}

bool AccountCodec::Write(ConfigRequest& request, const NVConfig::AccountInfo& info, const LoginInfo& login)
{
    PacketBuffer& packet = request.packet();
    switch (request.route()) {
    case ConfigRoute::Relay: {
        // The length is tested before the body is filled: the field at 162 is 32 bytes wide and
        // ends at 194, where the id word begins.
        const std::string cipher = request.EncipherWithHeadKey(info.password);
        if (cipher.size() > kRelayPasswordWidth)
            return false;
        packet.PutInt32(126, info.deviceID);
        packet.PutText(130, kNameWidth, info.username);
        packet.PutText(162, kRelayPasswordWidth, cipher);
        packet.PutInt32(194, login.id);
        request.PutCipherRest(kRelayCipherRest);
        return true;
    }
    case ConfigRoute::Direct:
        packet.PutInt32(68, login.id);
        packet.PutText(72, kNameWidth, info.username);
        packet.PutText(104, kNameWidth, info.password);
        packet.PutInt32(136, info.deviceID);
        return true;
    case ConfigRoute::Plain: {
        // The plain head holds no cipher, so this route makes its own and sends its second key at
        // 45, just ahead of the text at 61 (45 + 16).
        AesEnc cipher(login.id);
        std::string text;
        cipher << PasswordPreStep(info.password);
        cipher >> text;
        packet.PutText(13, kNameWidth, info.username);
        packet.PutText(45, kSecondKeyWidth, cipher.SecondKey());
        packet.PutText(61, text.size(), text);
        return true;
    }
    }
    return false;
}

}  // namespace YK::Protocol::Device
