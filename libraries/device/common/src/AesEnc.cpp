#include "devicecommon/AesEnc.h"

#include "DeviceKey.h"

#include <ctime>
#include <random>

namespace YK::Protocol::Device {
namespace {

constexpr uint32_t kSecondKeyLength = 16;

}  // namespace

AesEnc::AesEnc(int deviceId)
    : AesEnc(deviceId, static_cast<uint32_t>(std::time(nullptr)))
{
}

AesEnc::AesEnc(int deviceId, uint32_t nowSeconds)
    : AesEnc(deviceId, MakeSecondKey(deviceId, nowSeconds))
{
}

// Zero padding with a whole extra block for aligned input: both passes always add a block.
AesEnc::AesEnc(int deviceId, const std::string& secondKey)
    : TinyAes128Enc(std::vector<std::string>{BuildDeviceKey(), secondKey}, false, true)
    , m_secondKey(secondKey)
{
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
