#pragma once
// The recording writer core: turns Annex B video frames (H.264 or H.265) and ADTS AAC
// frames into the tracks and samples of one MP4 file. The video track is made from the
// first parameter sets, the audio track from the first ADTS header; each frame's
// pictures become one sample, placed on the time line by the frame's time stamp.
#include "mp4/AdtsHeader.h"
#include "mp4/Mp4File.h"
#include "mp4/SampleClock.h"

#include <cstdint>
#include <vector>

namespace YK::Utility {

class NVMP4File {
public:
    // The thread that uses the writer (one at a time), for every method.
    NVMP4File();
    ~NVMP4File();
    NVMP4File(const NVMP4File&) = delete;
    NVMP4File& operator=(const NVMP4File&) = delete;

    // Stores the stream's settings; a frame rate below 1 is taken as 12. Returns 1.
    int Init(int videoType, int width, int height, int frameRate, int timeScale, int sampleRate, int channels,
             int64_t videoStartTime, int64_t audioStartTime, int audioSampleDuration, int audioObjectType);
    // Start a track's time line afresh: its next sample is placed at 0.
    void SetVideoStartTime(int64_t timestamp);
    void SetAudioStartTime(int64_t timestamp);

    // 1; -1 no path; -2 the file could not be created.
    int Create(const char* path);
    // Finishes the file. False when it could not be finished (nothing open, or a write
    // failed on the way).
    bool Close();

    // One Annex B frame of the video type set by Init: 1 written (or dropped before the
    // first parameter sets); -1 no data or no file; -101 unknown video type.
    // H.264: -3 track not created, -4 no start code at the front or sample not written,
    // -6 time scale not set. H.265: -4 no start code; -2 (4-byte start code) or
    // -3 (3-byte) for a track not created or a sample not written.
    int WriteVideo(const uint8_t* data, int len, int64_t timestamp);
    // One ADTS frame: 1 written; -1 the first frame has no valid header; -2 no file or
    // the audio track could not be made; -4 a later frame that is not a whole valid ADTS
    // frame; -5 the sample could not be written.
    int WriteAudio(const uint8_t* data, int len, int64_t timestamp);

private:
    int WriteH264(const uint8_t* data, int len, int64_t timestamp);
    int WriteH265(const uint8_t* data, int len, int64_t timestamp);
    bool CreateAudioTrack(const AdtsHeader& header);
    uint32_t VideoSampleDuration() const;
    void AppendPicture(const uint8_t* nal, size_t size);
    void ClearStreamState();

    Mp4::Mp4File m_file;
    Mp4::TrackId m_videoTrack = Mp4::kInvalidTrackId;
    Mp4::TrackId m_audioTrack = Mp4::kInvalidTrackId;
    int m_width = 0;
    int m_height = 0;
    int m_frameRate = 12;
    int m_timeScale = 90000;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_audioObjectType = 2;
    int m_videoType = 1;
    int m_audioSampleDuration = 1024;
    bool m_videoTrackTried = false;  // H.264: the track is made once per file, or never
    bool m_ppsAdded = false;         // H.265: the first PPS went into the track
    std::vector<uint8_t> m_vps;      // H.265: the first VPS of the file
    std::vector<uint8_t> m_sample;   // the picture being framed, reused across frames
    SampleClock m_videoClock;
    SampleClock m_audioClock;
};

}  // namespace YK::Utility
