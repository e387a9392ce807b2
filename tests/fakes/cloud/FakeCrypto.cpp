/*
 * Wraps OpenSSL's one-shot digest and Base64 block calls in functions on std::string. They keep no
 * state, and input may contain zero bytes since its length is passed along.
 */
#include "FakeCrypto.h"

#include <openssl/evp.h>

namespace Fakes {
namespace {

std::string Hex(const unsigned char* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

}  // namespace

std::string Md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    return Hex(digest, size);
}

std::string Base64Encode(const std::string& bytes)
{
    // Four characters for each started group of three bytes, plus the zero EVP_EncodeBlock
    // appends: 4 bytes need 9. The resize below drops that zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool Base64Decode(const std::string& text, std::string& bytes)
{
    if (text.size() % 4 != 0)
        return false;
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0)
        return false;
    std::size_t size = static_cast<std::size_t>(n);
    // "QQ==" decodes to 3 bytes, and its two padding signs bring that down to 1.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i)
        --size;  // EVP_DecodeBlock counts the padding as zero bytes
    // Assigned only on success, so a failed call leaves the caller's string as it was.
    bytes = out.substr(0, size);
    return true;
}

}  // namespace Fakes
