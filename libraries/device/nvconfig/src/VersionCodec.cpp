/*
 * Takes the names, versions and update notice out of a version reply. Relay and direct replies
 * share one table of offsets, and plain replies have their own with narrower names.
 */
#include "VersionCodec.h"

#include "FieldReader.h"
#include "WireValues.h"

#include <string>

namespace YK::Protocol::Device {

namespace {

struct ReadLayout {
    std::size_t softwareName, softwareVersion, otherName, otherVersion, hardwareName, hardwareVersion;
    std::size_t nameWidth;
    std::size_t updateMarker, updateWord, updateText;
};
constexpr std::size_t kVersionWidth = 10;
// Fields lie end to end: the name at 8 is 64 wide, so its version is at 72, and the next name at
// 72 + 10 = 82.
constexpr ReadLayout kLoginBlockReply{8, 72, 82, 146, 156, 220, 64, 230, 231, 235};
constexpr ReadLayout kPlainReply{9, 41, 51, 83, 93, 125, 32, 135, 136, 140};

}  // namespace

void VersionCodec::Read(const PacketBuffer& reply, ConfigRoute route, NVConfig::VersionInfo& info)
{
    const ReadLayout& at = route == ConfigRoute::Plain ? kPlainReply : kLoginBlockReply;
    const FieldReader data(reply);
    data.Text(at.softwareName, at.nameWidth, info.softwareName);
    data.Text(at.softwareVersion, kVersionWidth, info.softwareVersion);
    data.Text(at.otherName, at.nameWidth, info.otherName);
    data.Text(at.otherVersion, kVersionWidth, info.otherVersion);
    data.Text(at.hardwareName, at.nameWidth, info.hardwareName);
    data.Text(at.hardwareVersion, kVersionWidth, info.hardwareVersion);

    int8_t marker = 0;
    int32_t word = 0;
    // The marker is signed, so bytes from 0x80 up count as negative and end the read like 0 does,
    // leaving both update fields unchanged.
    if (!data.SignedByte(at.updateMarker, marker) || marker < 1 || !data.Int32(at.updateWord, word))
        return;
    info.updateAvailable = word == WireValues::kOn;
    // With npos as width, the text runs to its first zero byte or the reply's end. Without an
    // update, updateText keeps its old value.
    if (info.updateAvailable)
        data.Text(at.updateText, std::string::npos, info.updateText);
}

}  // namespace YK::Protocol::Device
