#pragma once
// The small MP4 library under the recording writer (ISO/IEC 14496-12, -14, -15).
// Samples stream into "mdat" as they come; "moov" is written when the file is closed,
// so a track can be added at any time, also after the first sample of another track.
// It writes what the writer core needs: H.264 ("avc1"/"avcC"), H.265 ("hev1"/"hvcC")
// and MPEG-4 audio ("mp4a"/"esds") tracks, one "stsd" entry each.
#include "mp4/HevcConfig.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace YK::Utility::Mp4 {

using TrackId = uint32_t;
constexpr TrackId kInvalidTrackId = 0;

class Mp4Track;

// One MP4 file being written. Every method runs on the thread that owns the file.
class Mp4File {
public:
    Mp4File();
    // Finishes an open file as Close does.
    ~Mp4File();
    Mp4File(const Mp4File&) = delete;
    Mp4File& operator=(const Mp4File&) = delete;

    // Creates the file (truncating one that exists) and writes "ftyp" and the start of
    // "mdat". False when the file cannot be created.
    bool Create(const std::string& path);
    // Writes "moov", fills in the size of "mdat" and closes the file. False when any
    // part of the file could not be written (the file is closed all the same).
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Movie time scale, 1000 until set.
    uint32_t TimeScale() const { return m_timeScale; }
    bool SetTimeScale(uint32_t timeScale);
    // Profile levels of the initial object descriptor ("iods"); 0xFF (none) until set.
    void SetVideoProfileLevel(uint8_t level) { m_videoProfileLevel = level; }
    void SetAudioProfileLevel(uint8_t level) { m_audioProfileLevel = level; }

    // An "avc1" track; profile, compatibility and level go into its "avcC".
    TrackId AddH264VideoTrack(uint32_t timeScale, uint32_t sampleDuration, uint16_t width, uint16_t height,
                              uint8_t profile, uint8_t profileCompatibility, uint8_t level,
                              uint8_t lengthSizeMinusOne);
    // Adds a parameter set to the track's "avcC" unless the same one is there.
    void AddH264SequenceParameterSet(TrackId track, const uint8_t* nal, uint16_t size);
    void AddH264PictureParameterSet(TrackId track, const uint8_t* nal, uint16_t size);

    // An "hev1" track whose "hvcC" header starts from the HvcCHeader defaults; the
    // profile, level and length arguments are not used: the header is derived from the
    // parameter sets as they are added.
    TrackId AddH265VideoTrack(uint32_t timeScale, uint32_t sampleDuration, uint16_t width, uint16_t height,
                              uint8_t profile, uint8_t profileCompatibility, uint8_t level,
                              uint8_t lengthSizeMinusOne);
    // Adds a unit to the track's "hvcC" array of its kind unless the same one is there,
    // and to the file's configuration record (append false starts a new record). Once the
    // record holds a VPS, an SPS and a PPS, the "hvcC" header is derived from it.
    void AddH265VideoParameterSet(TrackId track, const uint8_t* nal, uint16_t size, bool append);
    void AddH265SequenceParameterSet(TrackId track, const uint8_t* nal, uint16_t size, bool append);
    void AddH265PictureParameterSet(TrackId track, const uint8_t* nal, uint16_t size, bool append);

    // An "mp4a" track of the given object type indication (0x40: MPEG-4 audio).
    TrackId AddAudioTrack(uint32_t timeScale, uint32_t sampleDuration, uint8_t objectTypeIndication);
    // The decoder specific info of an audio track's "esds" (the AudioSpecificConfig).
    bool SetTrackESConfiguration(TrackId track, const uint8_t* config, uint32_t size);
    // Samples of a track that follow each other in the file share a chunk until they
    // span this much time (track time scale); one second until set.
    bool SetTrackDurationPerChunk(TrackId track, uint32_t duration);

    // Appends one sample. decodeTime is in the track's time scale and must not be
    // before the previous sample's; a sample lasts until the next one starts, the last
    // one for the track's fixed sample duration. False when the sample is refused or
    // could not be written.
    bool WriteSample(TrackId track, const uint8_t* data, uint32_t size, uint64_t decodeTime, bool isSync);

    // Leaves a hole of bytes zeros in "mdat" without writing them (a sparse region);
    // lets tests reach 64-bit chunk offsets without writing gigabytes.
    bool SkipMediaData(uint64_t bytes);

    // Any thread. The library's process-wide log hook; empty turns logging off.
    static void SetLogoutFunc(std::function<void(const std::string&)> func);

private:
    Mp4Track* Track(TrackId id) const;
    TrackId AddTrack(std::unique_ptr<Mp4Track> track);
    void AddH265ParameterSet(const char* function, int kind, TrackId id, const uint8_t* nal, uint16_t size,
                             bool append);
    bool WriteBytes(const void* data, size_t size);
    std::vector<uint8_t> MovieBox() const;

    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;       // a write failed; the file can no longer be finished
    uint64_t m_offset = 0;       // bytes in the file so far
    uint64_t m_freeAt = 0;       // the "free" box that room for a 64-bit "mdat" header takes
    uint64_t m_mdatAt = 0;
    TrackId m_lastTrack = kInvalidTrackId;  // track of the sample that ends at m_offset
    uint64_t m_creationTime = 0;  // seconds since 1904-01-01
    uint32_t m_timeScale = 1000;
    uint8_t m_videoProfileLevel = 0xFF;
    uint8_t m_audioProfileLevel = 0xFF;
    std::vector<std::unique_ptr<Mp4Track>> m_tracks;
    // H.265 configuration record of this file and the VPS, SPS and PPS it has taken.
    HevcConfigBuilder m_hevcBuilder;
    int m_hevcUnitCounts[3] = {};
};

}  // namespace YK::Utility::Mp4
