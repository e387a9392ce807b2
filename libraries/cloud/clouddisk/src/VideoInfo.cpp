#include "clouddisk/VideoInfo.h"

#include <cctype>

namespace YK::Protocol::CloudDisk {

uint32_t SizeBytesFromText(const std::string& recSize)
{
    const auto space = recSize.find(' ');
    const std::string number = recSize.substr(0, space);
    const std::string unit = space == std::string::npos ? recSize : recSize.substr(space + 1);

    // Only the low 32 bits of the product are kept, so the number is too.
    uint64_t n = 0;
    for (const char c : number) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        n = (n * 10 + static_cast<uint64_t>(c - '0')) & 0xFFFFFFFFu;
    }
    if (unit.find('M') != std::string::npos)
        n <<= 20;
    else if (unit.find('K') != std::string::npos)
        n <<= 10;
    return static_cast<uint32_t>(n);
}

}  // namespace YK::Protocol::CloudDisk
