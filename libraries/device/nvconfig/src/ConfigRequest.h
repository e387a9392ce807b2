#pragma once
// The head of one settings request on its route, in a zero-filled packet of the size that
// goes out. A relay request carries the password cipher: its second key and its first
// 12 bytes in the head, the rest after the body (PutCipherRest). The cipher object lives
// as long as the request, so that a second text can share its second key.
#include "ConfigRoute.h"
#include "devicecommon/AesEnc.h"
#include "devicecommon/PacketBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace YK::Protocol::Device {

class ConfigRequest {
public:
    // Where each route's head ends and the request's own fields begin.
    static constexpr std::size_t kRelayBody = 126;
    static constexpr std::size_t kDirectBody = 68;
    static constexpr std::size_t kPlainBody = 13;
    // The marker byte of the plain head; the all-settings request uses 1.
    static constexpr uint8_t kPlainMarker = 20;

    // Owner thread. On the relay route the password is enciphered here.
    ConfigRequest(const LoginInfo& login, ConfigRoute route, int32_t command, std::size_t size,
                  uint8_t plainMarker = kPlainMarker);

    // Owner thread.
    PacketBuffer& packet() { return m_packet; }
    // Owner thread.
    const PacketBuffer& packet() const { return m_packet; }
    // Owner thread.
    ConfigRoute route() const { return m_route; }

    // Owner thread. Relay route: the cipher text from its byte 12 on, at offset.
    void PutCipherRest(std::size_t offset);
    // Owner thread. Relay route: the whole cipher text at offset.
    void PutCipher(std::size_t offset);
    // Owner thread. Relay route: text after the password pre-step, enciphered by the
    // head's cipher object (its input cleared first), so it shares the head's second key.
    std::string EncipherWithHeadKey(const std::string& text);

private:
    PacketBuffer m_packet;
    ConfigRoute m_route;
    std::unique_ptr<AesEnc> m_cipher;  // relay route only
    std::string m_cipherText;
};

}  // namespace YK::Protocol::Device
