#pragma once
// Reader of saved MP4 recordings: the panorama values, the start time and the duration, and
// each video sample handed back as an Annex B frame.
//
// A reader serves one file. It is not locked: one thread uses it at a time (the player
// worker keeps its reader under its own lock). Nothing is thrown to the caller.
//
// Every count a file holds is checked against the bytes that can hold it before anything is
// allocated from it, so a crafted file costs a few times its own size at most. Diagnostic
// lines go to the library's log hook (Mp4File::SetLogoutFunc) and name the file, not its folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace YK::Utility {

class MP4Spliter_p;

class MP4Spliter {
public:
    // One video frame.
    struct FrameData {
        int32_t type = 0;     // 1 H.264 key frame, 2 H.264 other, 3 H.265 key frame, 4 H.265 other
        int64_t time = 0;     // milliseconds from the start of the track
        int32_t width = 0;    // pixels
        int32_t height = 0;
        std::vector<char> data;  // Annex B; a key frame starts with its parameter sets
    };

    // Any thread.
    MP4Spliter();
    // Thread of the reader.
    ~MP4Spliter();

    // Thread of the reader. Reads the box tree of the file at a UTF-8 path; true when it
    // holds a video track with its parameter sets. An audio track is optional.
    bool Open(const std::string& path);

    // Thread of the reader. Panorama box payload; 0 while no file with that box was opened.
    int GetInstallMode() const;
    // Thread of the reader.
    int GetPanoX() const;
    // Thread of the reader.
    int GetPanoY() const;
    // Thread of the reader.
    int GetPanoR() const;
    // Thread of the reader. The recording's start time, milliseconds since 1970 UTC.
    int64_t GetPanoTime() const;

    // Thread of the reader. The decoding time of the last video sample in milliseconds;
    // 0 when it cannot be read.
    int64_t GetDuration() const;

    // Thread of the reader. The number of video samples of the open file.
    unsigned GetFrameCount() const;
    // Thread of the reader. Video sample index as one Annex B frame; false when the index
    // is beyond the samples, the sample is shorter than its 4-byte length or cannot be read.
    bool ReadFrame(unsigned index, FrameData* out) const;

private:
    std::shared_ptr<MP4Spliter_p> d;
};

}  // namespace YK::Utility
