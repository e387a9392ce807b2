#include "devicecommon/PasswordPreStep.h"

#include <openssl/evp.h>

namespace YK::Protocol::Device {
namespace {

constexpr std::size_t kLongestPlainPassword = 28;

std::string Md5Hex(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

std::string Base64(const std::string& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

std::string PasswordPreStep(const std::string& password)
{
    if (password.size() <= kLongestPlainPassword)
        return password;
    return Base64(Md5Hex(password).substr(8, 16));
}

}  // namespace YK::Protocol::Device
