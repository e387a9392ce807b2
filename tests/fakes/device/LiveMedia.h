#pragma once
// The picture and sound a simulated camera streams: access units of a raw H.264 or
// H.265 stream (Annex B) and AAC frames of an ADTS stream, merged by time into one loop.
// Key frames always carry the stream's parameter sets, so a viewer may join anywhere.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Fakes {

enum class VideoCodec { H264, H265 };

struct MediaFrame {
    int32_t type = 0;          // 0/1 H.264 key/other, 40/41 H.265, 24 AAC
    int64_t offsetMs = 0;      // from the start of the loop
    int32_t rateSelector = -1; // audio: 0 for 16000 Hz, 1 for 32000 Hz
    std::string data;
};

struct LiveMedia {
    VideoCodec codec = VideoCodec::H264;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameRate = 25;
    int64_t loopMs = 0;  // one pass; the next starts right after it
    std::vector<MediaFrame> frames;  // by offset; video before audio at equal offsets

    // Any thread. Reads the files; audioPath may be empty. Nothing when the video holds
    // no picture or a file cannot be read.
    static std::optional<LiveMedia> Load(VideoCodec codec, const std::string& videoPath, int32_t width,
                                         int32_t height, int32_t frameRate, const std::string& audioPath);

    struct Recipe {
        VideoCodec codec = VideoCodec::H264;
        int32_t width = 640;
        int32_t height = 360;
        int32_t frameRate = 25;
        int32_t seconds = 4;
        int32_t keyInterval = 25;  // frames from one key frame to the next
        bool audio = true;         // AAC at 16000 Hz
        bool fisheye = false;      // a round fisheye picture, centred, as tall as the frame
    };
    // Any thread. Makes the files with the ffmpeg program in folder and loads them.
    static std::optional<LiveMedia> Generate(const Recipe& recipe, const std::string& folder);
    // Any thread. The raw video stream of the recipe, made in folder; its path, or empty
    // when ffmpeg failed.
    static std::string MakeVideo(const Recipe& recipe, const std::string& folder);
    // Any thread. An ADTS AAC tone at 16000 Hz; its path, or empty when ffmpeg failed.
    static std::string MakeAudio(int32_t seconds, const std::string& folder);
};

using LiveMediaPtr = std::shared_ptr<const LiveMedia>;

// Any thread. Runs a program found on PATH with the arguments, without a shell; true
// when it exits with 0. Its output is discarded.
bool RunProgram(const std::vector<std::string>& argv);

}  // namespace Fakes
