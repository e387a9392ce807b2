#pragma once
// The cipher of device passwords in the settings store: AES-128-CBC with zero padding
// under the store's password key text, the IV made of the device's user name and a
// fixed filler, kept as lower-case hexadecimal text.
#include <string>

class DevPasswordCipher {
public:
    // Any thread. The 16-byte IV for a user name: a name of 16 or more bytes gives its
    // first 8 bytes, a shorter one all of them; the filler's leading bytes complete it.
    static std::string InitVector(const std::string& userName);
    // Any thread. Lower-case hexadecimal cipher text of a non-empty password.
    static std::string Encrypt(const std::string& password, const std::string& userName);
    // Any thread. The password up to its first zero byte; empty when hexText holds no
    // whole cipher blocks.
    static std::string Decrypt(const std::string& hexText, const std::string& userName);

private:
    static std::string KeyText();
};
