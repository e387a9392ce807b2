#pragma once
// The records of the cloud-storage library.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace YK::Protocol::CloudStorage {

enum VideoType : int32_t {
    VideoAll = 0,     // a search for every kind
    VideoNormal = 1,  // continuous recording
    VideoAlarm = 2,   // recorded on an alarm
};

// What a playback callback reports with its frame.
enum PlayState : int32_t {
    PlayStatePlaying = 1,  // a frame of the recording
    PlayStateEnd = 2,      // the recording was sent to its end; no frame
    PlayStateFailed = -1,  // refused, broken or stalled stream; no frame, nothing follows
};

// One recording in the cloud storage. The first eight fields are 32-bit words in this
// order: pages read the start's hour and minute as the third and fourth and the length
// as the eighth.
struct VideoInfo {
    int32_t deviceId = 0;
    int32_t channel = 0;
    int32_t startHour = 0;    // start in the device's clock
    int32_t startMinute = 0;
    int32_t startSecond = 0;
    int32_t type = VideoNormal;  // VideoType
    int32_t installMode = 0;     // camera mounting of a fisheye camera, 0 for others
    int32_t duration = 0;        // seconds
    int32_t panoX = 0;           // fisheye circle centre and radius in the picture
    int32_t panoY = 0;
    int32_t panoR = 0;
    int32_t reserved = 0;
    int64_t startTime = 0;  // seconds since 1970
    int64_t size = 0;       // bytes of all frame payloads
    int64_t recordId = 0;   // the service's id of the recording
};

static_assert(std::is_standard_layout_v<VideoInfo>, "read by word position");
static_assert(offsetof(VideoInfo, startHour) == 2 * sizeof(int32_t), "third word");
static_assert(offsetof(VideoInfo, startMinute) == 3 * sizeof(int32_t), "fourth word");
static_assert(offsetof(VideoInfo, duration) == 7 * sizeof(int32_t), "eighth word");

using VideoInfoList = std::vector<VideoInfo>;

}  // namespace YK::Protocol::CloudStorage
