#pragma once
// The device password cipher: two AES-128 ECB passes with zero padding (an input that
// fills whole blocks gets one more zero block), first under the device key that every
// device and the relay service share, then under a second key made afresh for every
// cipher object. Requests carry the second key in clear next to the cipher text, so
// both must come from the same object. Feed the text with operator<<, take the cipher
// text with operator>>, and ClearInput() before a second text (the keys stay).
#include "utility/TinyAes128.h"

#include <cstdint>
#include <string>

namespace YK::Protocol::Device {

class AesEnc : public Utility::TinyAes128Enc {
public:
    // Owner thread. Second key from the current time and the device id.
    explicit AesEnc(int deviceId);
    // Owner thread. Second key from the given time (seconds since 1970).
    AesEnc(int deviceId, uint32_t nowSeconds);
    // Owner thread. Uses secondKey as it is (16 characters).
    AesEnc(int deviceId, const std::string& secondKey);

    // Owner thread. The 16-character second key the requests carry.
    const std::string& SecondKey() const { return m_secondKey; }

    // Any thread. For i = 0..15 the first output of MT19937 seeded with i + t + d
    // (32-bit wrap-around) gives the character 33 + y mod 94, one of '!'..'~'.
    static std::string MakeSecondKey(int deviceId, uint32_t nowSeconds);

private:
    std::string m_secondKey;
};

}  // namespace YK::Protocol::Device
