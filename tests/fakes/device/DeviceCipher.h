#pragma once
// The device's side of the password cipher: the client encrypts with the device key
// and then with a fresh second key that it sends in clear, each pass AES-128-ECB over
// zero padding with one extra zero block for aligned input. The device undoes the
// passes in reverse order. Written over OpenSSL's EVP interface directly.
#include <optional>
#include <string>

namespace Fakes {

class DeviceCipher {
public:
    explicit DeviceCipher(std::string deviceKey) : m_deviceKey(std::move(deviceKey)) {}

    // Both passes undone; the plain bytes still carry the client's zero padding.
    // Nothing when the length is no whole number of blocks (at least two) or the
    // second pass's padding block does not come back as zeros.
    std::optional<std::string> decrypt(const std::string& cipher, const std::string& secondKey) const;
    // A cipher text lying zero-padded in a wider field: its length is the shortest
    // run of blocks whose second-pass padding block decrypts to zeros.
    std::optional<std::string> decryptField(const std::string& field, const std::string& secondKey) const;
    // The client's two passes, for tests that play the client themselves.
    std::string encrypt(const std::string& plain, const std::string& secondKey) const;

    // How a device keeps a password it compares with: as it is up to 28 characters,
    // else the Base64 text of hex digits 8 to 23 of its lower-case MD5 digest.
    static std::string StoredPassword(const std::string& password);
    // Plain text without the trailing zero bytes of the padding.
    static std::string WithoutPadding(std::string plain);

private:
    std::string m_deviceKey;
};

}  // namespace Fakes
