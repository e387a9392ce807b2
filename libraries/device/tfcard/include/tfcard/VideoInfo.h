#pragma once
// One recording on a device's memory card as the search reports it, carrying everything
// playback needs (route, host, port, login session), and the library's log hook.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace YK::Protocol::Device::TFCard {

struct VideoInfo {
    int32_t fileId = 0;
    int32_t startHour = 0;
    int32_t startMinute = 0;
    int32_t startSecond = 0;
    int32_t endHour = 0;
    int32_t endMinute = 0;
    int32_t endSecond = 0;
    int32_t lengthSec = 0;
    // Below 3 the older dialogues, 3 and above the newer; 31 marks a protected stream.
    int32_t protocolVersion = 0;
    int32_t fileSize = 0;   // older protocol only
    std::string fileName;   // older protocol only, at most 32 characters
    uint8_t fileType = 0;   // newer protocol only, the device's byte
    int32_t year = 0;       // newer protocol only: date of the start
    int32_t month = 0;
    int32_t day = 0;
    int32_t deviceId = 0;
    std::string ip;         // device (direct route) or relay server
    int32_t port = 0;
    int32_t session = 0;
    bool lan = false;
};

using VideoInfoList = std::vector<VideoInfo>;

// The recording-type filter, sent to the device as one byte; 0 is every recording.
enum VideoType : int32_t {
    All = 0,
};

// Any thread. Replaces the library-wide log function (level 0 progress, 1 errors and
// traces); an empty function turns logging off.
void SetLogoutFunc(std::function<void(int level, const std::string& text)> function);

}  // namespace YK::Protocol::Device::TFCard
