/*
 * Undoes and applies the two AES passes that protect a password on its way to the device. Both
 * directions go through EcbPass, with OpenSSL's own padding off, so ZeroPadded and the checks in
 * decrypt handle the padding by hand. The zero block left by the second pass is what tells a
 * fitting length and key from a wrong one.
 */
#include "DeviceCipher.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace Fakes {

namespace {

constexpr std::size_t kBlock = 16;

// One ECB pass without padding; the key is the first 16 bytes of the key text.
std::string EcbPass(const std::string& data, const std::string& keyText, bool encrypt)
{
    // A longer key text is accepted and its rest ignored; a shorter one throws, so callers of
    // decrypt get an exception for it and not an empty result.
    if (keyText.size() < kBlock || data.size() % kBlock != 0)
        throw std::invalid_argument("AES pass needs a 16-byte key and whole blocks");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                         &EVP_CIPHER_CTX_free);
    const auto* key = reinterpret_cast<const unsigned char*>(keyText.data());
    std::string out(data.size() + kBlock, '\0');
    int written = 0;
    int tail = 0;
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &tail) != 1)
        throw std::runtime_error("OpenSSL AES-128-ECB failed");
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

std::string ZeroPadded(std::string data)
{
    // Aligned input gains a whole block: 5 bytes become 16, 16 become 32, and empty input becomes
    // 16.
    data.append(kBlock - data.size() % kBlock, '\0');
    return data;
}

bool AllZero(const std::string& bytes)
{
    return bytes.find_first_not_of('\0') == std::string::npos;
}

}  // namespace

std::optional<std::string> DeviceCipher::decrypt(const std::string& cipher, const std::string& secondKey) const
{
    // Two blocks are the least encrypt can produce: a 5-byte password is padded to 16, and the
    // aligned result of the first pass to 32.
    if (cipher.size() < 2 * kBlock || cipher.size() % kBlock != 0)
        return std::nullopt;
    std::string firstPass = EcbPass(cipher, secondKey, false);
    if (!AllZero(firstPass.substr(firstPass.size() - kBlock)))
        return std::nullopt;
    firstPass.resize(firstPass.size() - kBlock);
    return EcbPass(firstPass, m_deviceKey, false);
}

std::optional<std::string> DeviceCipher::decryptField(const std::string& field, const std::string& secondKey) const
{
    // A 159-byte field is tried at 32, 48 and so on up to 144 bytes. ECB blocks do not depend on
    // each other, so a longer try decrypts the earlier blocks to the same bytes.
    for (std::size_t length = 2 * kBlock; length <= field.size(); length += kBlock) {
        if (auto plain = decrypt(field.substr(0, length), secondKey))
            return plain;
    }
    return std::nullopt;
}

std::string DeviceCipher::encrypt(const std::string& plain, const std::string& secondKey) const
{
    return EcbPass(ZeroPadded(EcbPass(ZeroPadded(plain), m_deviceKey, true)), secondKey, true);
}

std::string DeviceCipher::StoredPassword(const std::string& password)
{
    if (password.size() <= 28)
        return password;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(password.data(), password.size(), digest, &digestLength, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("OpenSSL MD5 failed");
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < digestLength; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    // These are 16 characters of hex text, not 8 digest bytes. Their Base64 form is 24 characters,
    // and with the closing zero that EVP_EncodeBlock writes it fits the 32-byte buffer.
    const std::string middle = hex.substr(8, 16);
    unsigned char base64[32] = {};
    const int length = EVP_EncodeBlock(base64, reinterpret_cast<const unsigned char*>(middle.data()),
                                       static_cast<int>(middle.size()));
    return std::string(reinterpret_cast<const char*>(base64), static_cast<std::size_t>(length));
}

std::string DeviceCipher::WithoutPadding(std::string plain)
{
    // Text of zeros alone becomes empty; zeros between other bytes stay.
    const auto end = plain.find_last_not_of('\0');
    plain.resize(end == std::string::npos ? 0 : end + 1);
    return plain;
}

}  // namespace Fakes
