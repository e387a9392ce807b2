/*
 * Runs AES-128 over text that callers collect with operator<< and fetch with operator>>. Each
 * fetch copies the collected input into a work buffer and passes it through Transform once per
 * key, in place, the chaining block of one pass going on to the next. An initialisation vector
 * selects CBC; without one the cipher runs as ECB. Encryption pads before each pass, while
 * decryption returns the padding with the text, so its caller has to strip it. The input stays
 * collected after a fetch, so ClearInput must come before an unrelated message.
 */
#include "utility/TinyAes128.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace YK::Utility {
namespace {

constexpr std::size_t kBlock = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

TinyAes128::~TinyAes128() = default;

TinyAes128& TinyAes128::operator<<(const std::string& bytes)
{
    m_input += bytes;
    return *this;
}

void TinyAes128::SetIV(const std::string& iv)
{
    // A vector of another length is ignored and the earlier one stays, so the chain is either
    // empty or a full block.
    if (iv.size() == kBlock)
        m_iv = iv;
}

void TinyAes128::ClearInput()
{
    m_input.clear();
}

bool TinyAes128::Transform(bool encrypt, const std::string& keyText, std::string& chain)
{
    // A short key text is zero-padded rather than read past its end.
    unsigned char key[kBlock] = {};
    // A longer key text counts only by its first 16 bytes.
    std::memcpy(key, keyText.data(), std::min(keyText.size(), kBlock));

    const bool cbc = !chain.empty();
    // Decryption chains on to the last cipher block it reads, encryption on the last it writes.
    std::string lastInputBlock;
    // Saved now because the update below overwrites m_buffer in place.
    if (cbc && !encrypt)
        lastInputBlock.assign(m_buffer.end() - kBlock, m_buffer.end());

    // The EVP forms with padding off give the same bytes as the raw block calls, chaining included.
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    const auto* iv = cbc ? reinterpret_cast<const unsigned char*>(chain.data()) : nullptr;
    int written = 0;
    // With padding off whole blocks leave the update at once, so no final call follows; 20 bytes
    // would write only 16 and fail the size check.
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb(), nullptr, key, iv,
                             encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_CipherUpdate(ctx.get(), m_buffer.data(), &written, m_buffer.data(), static_cast<int>(m_buffer.size())) != 1
        || static_cast<std::size_t>(written) != m_buffer.size())
        return false;

    if (cbc)
        chain = encrypt ? std::string(m_buffer.end() - kBlock, m_buffer.end()) : lastInputBlock;
    return true;
}

TinyAes128Enc::TinyAes128Enc(const std::string& key, bool pkcs7Padding, bool padAlignedInput)
    : TinyAes128Enc(std::vector<std::string>{key}, pkcs7Padding, padAlignedInput)
{
}

TinyAes128Enc::TinyAes128Enc(const std::vector<std::string>& keys, bool pkcs7Padding, bool padAlignedInput)
    : m_keys(keys)
    , m_pkcs7Padding(pkcs7Padding)
    , m_padAlignedInput(padAlignedInput)
{
}

TinyAes128Enc::~TinyAes128Enc() = default;

void TinyAes128Enc::Pad()
{
    const std::size_t length = m_buffer.size();
    // n runs from 1 to 16: 20 bytes get 12 more, and 32 bytes get a whole block if aligned input
    // is padded too. Empty input is filled to one block in either case.
    const std::size_t n = kBlock - length % kBlock;
    if (n == kBlock && length != 0 && !m_padAlignedInput)
        return;
    m_buffer.insert(m_buffer.end(), n, m_pkcs7Padding ? static_cast<unsigned char>(n) : 0);
}

bool TinyAes128Enc::operator>>(std::string& out)
{
    m_buffer.assign(m_input.begin(), m_input.end());
    std::string chain = m_iv;
    for (const auto& key : m_keys) {
        Pad();
        if (!Transform(true, key, chain))
            return false;  // only when the crypto library cannot allocate a context
    }
    out.assign(m_buffer.begin(), m_buffer.end());
    return true;
}

TinyAes128Dec::TinyAes128Dec(const std::string& key)
    : m_keys{key}
{
}

TinyAes128Dec::~TinyAes128Dec() = default;

bool TinyAes128Dec::operator>>(std::string& out)
{
    // Empty input is refused too, since Transform takes the last block of the buffer.
    if (m_input.empty() || m_input.size() % kBlock != 0)
        return false;
    m_buffer.assign(m_input.begin(), m_input.end());
    std::string chain = m_iv;
    for (const auto& key : m_keys) {
        if (!Transform(false, key, chain))
            return false;
    }
    out.assign(m_buffer.begin(), m_buffer.end());
    return true;
}

}  // namespace YK::Utility
