#include "StreamKey.h"

#include "utility/Config.h"

#include <algorithm>
#include <string>

namespace YK::Protocol::Device::TFCard {

namespace {
// A stand-in of the devices' value; a deployment sets the real one in the configuration.
constexpr const char* kStreamKeyDefault = "Vyr#Card!12K";
constexpr std::size_t kFixedPart = 12;
}  // namespace

std::array<unsigned char, 16> StreamKey(int32_t session)
{
    std::array<unsigned char, 16> key{};
    const auto value = static_cast<uint32_t>(session);
    for (int i = 0; i < 4; ++i)
        key[static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    const std::string fixed = Utility::Config::Text(kStreamKeyKey, kStreamKeyDefault);
    std::copy_n(fixed.begin(), std::min(fixed.size(), kFixedPart), key.begin() + 4);
    return key;
}

}  // namespace YK::Protocol::Device::TFCard
