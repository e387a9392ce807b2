#include "devicecommon/AesEnc.h"

#include "DeviceKey.h"

#include <openssl/evp.h>

#include <ctime>
#include <memory>
#include <random>

namespace YK::Protocol::Device {
namespace {

constexpr std::size_t kBlock = 16;
constexpr std::size_t kSecondKeyLength = 16;

// Zero padding to whole blocks; an empty or block-aligned input gets one more zero block.
void PadWithZeros(std::string& data)
{
    data.append(kBlock - data.size() % kBlock, '\0');
}

// One ECB pass over whole blocks, in place.
void EncryptBlocks(const std::string& keyText, std::string& data)
{
    unsigned char key[kBlock] = {};
    keyText.copy(reinterpret_cast<char*>(key), kBlock);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string out(data.size() + kBlock, '\0');
    int written = 0;
    int finalWritten = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_EncryptUpdate(ctx.get(), bytes, &written, reinterpret_cast<const unsigned char*>(data.data()),
                             static_cast<int>(data.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytes + written, &finalWritten) != 1)
        std::terminate();  // AES-128-ECB over whole blocks cannot fail short of a broken libcrypto
    out.resize(static_cast<std::size_t>(written + finalWritten));
    data = std::move(out);
}

}  // namespace

AesEnc::AesEnc(int deviceId)
    : AesEnc(deviceId, static_cast<uint32_t>(std::time(nullptr)))
{
}

AesEnc::AesEnc(int deviceId, uint32_t nowSeconds)
    : AesEnc(deviceId, MakeSecondKey(deviceId, nowSeconds))
{
}

AesEnc::AesEnc(int deviceId, const std::string& secondKey)
    : m_keys{BuildDeviceKey(), secondKey}
    , m_secondKey(secondKey)
{
}

AesEnc& AesEnc::operator<<(const std::string& bytes)
{
    m_input += bytes;
    return *this;
}

bool AesEnc::operator>>(std::string& out)
{
    std::string data = m_input;
    for (const auto& key : m_keys) {
        PadWithZeros(data);
        EncryptBlocks(key, data);
    }
    out = std::move(data);
    return true;
}

void AesEnc::ClearInput()
{
    m_input.clear();
}

std::string AesEnc::MakeSecondKey(int deviceId, uint32_t nowSeconds)
{
    std::string key;
    for (uint32_t i = 0; i < kSecondKeyLength; ++i) {
        std::mt19937 twister(i + nowSeconds + static_cast<uint32_t>(deviceId));
        key += static_cast<char>(33 + twister() % 94);
    }
    return key;
}

}  // namespace YK::Protocol::Device
