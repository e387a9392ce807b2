/*
 * Assembles the device key by taking one character from each of sixteen configured pieces.
 * BuildDeviceKey reads the pieces and positions from the configuration, lets Assemble check and
 * combine them, and turns to the built-in pair when the result is empty. Nothing is cached here,
 * so each call reads the settings again.
 */
#include "DeviceKey.h"

#include "DevicePacketSettings.h"
#include "utility/Config.h"

#include <sstream>
#include <vector>

namespace YK::Protocol::Device {
namespace {

constexpr std::size_t kKeyLength = 16;
constexpr std::size_t kPieceLength = 5;

// Empty unless pieces and positions describe a whole key.
std::string Assemble(const std::string& pieceList, const std::string& positions)
{
    std::vector<std::string> pieces;
    std::istringstream in(pieceList);
    for (std::string piece; std::getline(in, piece, ',');)
        pieces.push_back(piece);
    if (pieces.size() != kKeyLength || positions.size() != kKeyLength)
        return {};
    std::string key;
    for (std::size_t i = 0; i < kKeyLength; ++i) {
        // Digit 0 picks a piece's first character and 4 its last; any other character rejects the
        // whole key.
        const int position = positions[i] - '0';
        if (pieces[i].size() != kPieceLength || position < 0 || position >= static_cast<int>(kPieceLength))
            return {};
        key += pieces[i][position];
    }
    return key;
}

}  // namespace

std::string BuildDeviceKey()
{
    using Utility::Config::Text;
    std::string key = Assemble(Text(Settings::kDeviceKeyPiecesKey, Settings::kDeviceKeyPieces),
                               Text(Settings::kDeviceKeyPositionsKey, Settings::kDeviceKeyPositions));
    if (key.empty())  // a malformed setting must not leave the devices with a key they cannot know
        key = Assemble(Settings::kDeviceKeyPieces, Settings::kDeviceKeyPositions);
    return key;
}

}  // namespace YK::Protocol::Device
