#pragma once
// One recording on the cloud disk, as the list service describes it; copied by value
// into the thumbnail, download and playback helpers and the players.
#include <cstdint>
#include <string>
#include <vector>

namespace YK::Protocol::CloudDisk {

struct VideoInfo {
    int32_t id = 0;         // identifies the file to the playback service
    int32_t userId = 0;     // sent back in the download request
    int32_t deviceId = 0;
    int32_t channel = 0;
    int32_t date = 0;
    int32_t time = 0;
    std::string fileName;   // names the file in the playback log lines
    int64_t recTime = 0;    // start in seconds; subtracted from frame time stamps
    std::string recSize;    // "12 M", "300 K"
    uint32_t sizeBytes = 0; // from recSize; the download total
    int64_t serverTime = 0; // base of the position in play requests
    int32_t camType = 0;
    int32_t panoCenterX = 0;
    int32_t panoCenterY = 0;
    int32_t panoRadius = 0;
    int64_t recTimeLength = 0;
    int32_t recType = 0;    // 4: a condensed recording, played in microcosm mode
    int32_t randNum = 0;    // sent back in the download request
    int32_t bucketIndex = 0;
};

using VideoInfoList = std::vector<VideoInfo>;

// Any thread. Bytes of a size text: the leading digits of the part before the first space,
// times 2^20 when the unit part holds "M", else 2^10 when it holds "K"; kept to 32 bits.
// A text without leading digits gives 0.
uint32_t SizeBytesFromText(const std::string& recSize);

}  // namespace YK::Protocol::CloudDisk
