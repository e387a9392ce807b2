/*
 * Turns Annex B video frames and ADTS audio frames into samples of an MP4 file. Init supplies the
 * codec type, dimensions and rates and has to come before writing; Create then opens the file and
 * Close finishes it. Tracks are made lazily, by the first usable parameter sets for video and the
 * first parsed header for audio. Each stream has a clock that turns caller timestamps into decode
 * times. Writers return 1 on success, which includes video frames skipped for want of a track or
 * picture, and negative codes on failure.
 */
#include "mp4/NVMP4File.h"

#include "AnnexBReader.h"

namespace YK::Utility {
namespace {

constexpr int kVideoTimeScale = 90000;
constexpr int kDefaultFrameRate = 12;
constexpr uint8_t kVideoProfileLevel = 0x7F;
constexpr uint8_t kAudioProfileLevel = 2;
constexpr uint8_t kMpeg4Audio = 0x40;
constexpr size_t kMaxParameterSetBytes = 0xFFFF;  // the length field of "avcC" and "hvcC"

// Both helpers read the first byte, so the unit must not be empty. 0x67 gives H.264 type 7, and
// 0x40 gives H.265 type 32.
int H264Type(const NalUnit& nal) { return nal.data[0] & 0x1F; }
int H265Type(const NalUnit& nal) { return (nal.data[0] >> 1) & 0x3F; }

}  // namespace

// The video clock starts at 90000 / 12 = 7500 ticks per frame. The audio rate stays 0 until Init
// or CreateAudioTrack replaces the clock.
NVMP4File::NVMP4File()
    : m_videoClock(kVideoTimeScale, kVideoTimeScale / kDefaultFrameRate)
    , m_audioClock(0, 1024)
{
}

NVMP4File::~NVMP4File() = default;

int NVMP4File::Init(int videoType, int width, int height, int frameRate, int timeScale, int sampleRate, int channels,
                    int64_t, int64_t, int audioSampleDuration, int audioObjectType)
{
    m_videoType = videoType;
    m_width = width;
    m_height = height;
    // A rate below 1 falls back to the default, which also keeps VideoSampleDuration from dividing
    // by zero.
    m_frameRate = frameRate >= 1 ? frameRate : kDefaultFrameRate;
    m_timeScale = timeScale;
    m_sampleRate = sampleRate;
    m_channels = channels;
    m_audioSampleDuration = audioSampleDuration > 0 ? audioSampleDuration : 1024;
    m_audioObjectType = audioObjectType;
    // Must follow the assignment of m_frameRate, from which VideoSampleDuration is computed.
    m_videoClock = SampleClock(kVideoTimeScale, VideoSampleDuration());
    m_audioClock = SampleClock(static_cast<uint32_t>(m_sampleRate > 0 ? m_sampleRate : 0),
                               static_cast<uint64_t>(m_audioSampleDuration));
    return 1;
}

// The time passed in is not used; the call only resets the clock. SetAudioStartTime does the same
// for audio.
void NVMP4File::SetVideoStartTime(int64_t)
{
    m_videoClock.Reset();
}

void NVMP4File::SetAudioStartTime(int64_t)
{
    m_audioClock.Reset();
}

uint32_t NVMP4File::VideoSampleDuration() const
{
    // Integer division: 25 frames per second give 3600 ticks, and 7 give 12857 with the remainder
    // dropped.
    return static_cast<uint32_t>(kVideoTimeScale / m_frameRate);
}

int NVMP4File::Create(const char* path)
{
    if (!path)
        return -1;
    if (!m_file.Create(path))
        return -2;
    // Track ids and the kept VPS belong to one file, so they are dropped once a new one is open. A
    // failed Create returns earlier and leaves them as they were.
    ClearStreamState();
    return 1;
}

bool NVMP4File::Close()
{
    // The state is cleared even if no file is open or closing fails; the result is false in both
    // cases.
    ClearStreamState();
    return m_file.IsOpen() && m_file.Close();
}

void NVMP4File::ClearStreamState()
{
    m_videoTrack = Mp4::kInvalidTrackId;
    m_audioTrack = Mp4::kInvalidTrackId;
    m_videoTrackTried = false;
    m_ppsAdded = false;
    m_vps.clear();
    m_videoClock.Reset();
    m_audioClock.Reset();
}

int NVMP4File::WriteVideo(const uint8_t* data, int len, int64_t timestamp)
{
    switch (m_videoType) {
    case 1:
        return WriteH264(data, len, timestamp);
    case 2:
        return WriteH265(data, len, timestamp);
    default:
        return -101;
    }
}

// Replaces the start code with a 4-byte big-endian length, so 0x1234 bytes get the prefix 00 00 12
// 34. This width must match the length size of 3 (minus one) given when the tracks are added.
void NVMP4File::AppendPicture(const uint8_t* nal, size_t size)
{
    const uint32_t length = static_cast<uint32_t>(size);
    const uint8_t prefix[4] = {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                               static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    m_sample.insert(m_sample.end(), prefix, prefix + 4);
    m_sample.insert(m_sample.end(), nal, nal + size);
}

int NVMP4File::WriteH264(const uint8_t* data, int len, int64_t timestamp)
{
    if (!data || len <= 0 || !m_file.IsOpen())
        return -1;
    if (AnnexBReader::StartCodeLength(data, static_cast<size_t>(len)) == 0)
        return -4;
    m_sample.clear();
    bool sync = false;
    AnnexBReader reader(data, static_cast<size_t>(len));
    for (NalUnit nal; reader.Next(nal);) {
        if (nal.size == 0)
            continue;
        const int type = H264Type(nal);
        // Bytes 1 to 3 of the SPS are read below as profile, compatibility and level, hence the
        // minimum of four. The upper bound keeps the cast to 16 bits exact.
        if (type == 7 && nal.size >= 4 && nal.size <= kMaxParameterSetBytes) {
            if (!m_videoTrackTried) {
                // Set before the attempt, so H.264 tries once until ClearStreamState runs. After a
                // failure, later frames return 1 without being written.
                m_videoTrackTried = true;
                if (!m_file.SetTimeScale(kVideoTimeScale))
                    return -6;
                m_videoTrack = m_file.AddH264VideoTrack(kVideoTimeScale, VideoSampleDuration(),
                                                        static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height),
                                                        nal.data[1], nal.data[2], nal.data[3], 3);
                if (m_videoTrack == Mp4::kInvalidTrackId)
                    return -3;
                m_file.SetVideoProfileLevel(kVideoProfileLevel);
            }
            // Later SPS units are passed on as well, not just the one that created the track.
            if (m_videoTrack != Mp4::kInvalidTrackId)
                m_file.AddH264SequenceParameterSet(m_videoTrack, nal.data, static_cast<uint16_t>(nal.size));
        } else if (type == 8 && nal.size <= kMaxParameterSetBytes) {
            if (m_videoTrack != Mp4::kInvalidTrackId)
                m_file.AddH264PictureParameterSet(m_videoTrack, nal.data, static_cast<uint16_t>(nal.size));
        } else if (type >= 1 && type <= 5) {
            // Every slice of the picture, each behind its own length.
            AppendPicture(nal.data, nal.size);
            // One IDR slice is enough to mark the whole picture as a sync sample.
            sync = sync || type == 5;
        }
    }
    if (m_videoTrack == Mp4::kInvalidTrackId || m_sample.empty())
        return 1;  // before the first SPS, or no picture in the frame
    // The clock advances only for frames with a picture and a track, so skipped frames take no
    // time from it.
    const uint64_t decodeTime = m_videoClock.Next(timestamp);
    if (!m_file.WriteSample(m_videoTrack, m_sample.data(), static_cast<uint32_t>(m_sample.size()), decodeTime, sync))
        return -4;
    return 1;
}

int NVMP4File::WriteH265(const uint8_t* data, int len, int64_t timestamp)
{
    if (!data || len <= 0 || !m_file.IsOpen())
        return -1;
    const int startCode = AnnexBReader::StartCodeLength(data, static_cast<size_t>(len));
    if (startCode == 0)
        return -4;
    // Track and write failures report the form of the frame's first start code: -2 for four bytes,
    // -3 otherwise.
    const int failure = startCode == 4 ? -2 : -3;
    m_sample.clear();
    bool sync = false;
    bool trackFailed = false;
    AnnexBReader reader(data, static_cast<size_t>(len));
    for (NalUnit nal; reader.Next(nal);) {
        if (nal.size < 2)
            continue;  // not even a NAL unit header
        const int type = H265Type(nal);
        if (type == 32) {
            // The first VPS is kept across calls, so the SPS may arrive in a later frame.
            if (m_vps.empty() && nal.size <= kMaxParameterSetBytes)
                m_vps.assign(nal.data, nal.data + nal.size);
        } else if (type == 33) {
            // The track waits for a VPS to go with its first SPS; later SPS are not added.
            if (m_videoTrack != Mp4::kInvalidTrackId || m_vps.empty() || nal.size > kMaxParameterSetBytes)
                continue;
            m_videoTrack = m_file.AddH265VideoTrack(kVideoTimeScale, VideoSampleDuration(),
                                                    static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height),
                                                    m_vps.size() > 1 ? m_vps[1] : 0, m_vps.size() > 2 ? m_vps[2] : 0,
                                                    m_vps.size() > 3 ? m_vps[3] : 0, 3);
            if (m_videoTrack == Mp4::kInvalidTrackId) {
                trackFailed = true;  // the next SPS tries again
                continue;
            }
            m_file.SetVideoProfileLevel(kVideoProfileLevel);
            m_file.AddH265VideoParameterSet(m_videoTrack, m_vps.data(), static_cast<uint16_t>(m_vps.size()), false);
            // Limits a chunk to one frame's duration: at 25 frames per second, 3600 / 3600 gives
            // one sample per chunk in AddSample.
            m_file.SetTrackDurationPerChunk(m_videoTrack, VideoSampleDuration());
            m_file.AddH265SequenceParameterSet(m_videoTrack, nal.data, static_cast<uint16_t>(nal.size), true);
        } else if (type == 34) {
            // The first PPS that finds the track; one before it would be lost to the file.
            if (!m_ppsAdded && m_videoTrack != Mp4::kInvalidTrackId && nal.size <= kMaxParameterSetBytes) {
                m_file.AddH265PictureParameterSet(m_videoTrack, nal.data, static_cast<uint16_t>(nal.size), true);
                m_ppsAdded = true;
            }
        } else if (type <= 31) {
            // Every VCL unit of the picture, each behind its own length.
            AppendPicture(nal.data, nal.size);
            // Types 16 to 21 are the random access pictures: BLA, IDR and CRA.
            sync = sync || (type >= 16 && type <= 21);
        }
    }
    // One failed attempt fails the whole call, and the picture collected from this frame is not
    // written.
    if (trackFailed)
        return failure;
    if (m_videoTrack == Mp4::kInvalidTrackId || m_sample.empty())
        return 1;  // before the first parameter sets, or no picture in the frame
    const uint64_t decodeTime = m_videoClock.Next(timestamp);
    if (!m_file.WriteSample(m_videoTrack, m_sample.data(), static_cast<uint32_t>(m_sample.size()), decodeTime, sync))
        return failure;
    return 1;
}

bool NVMP4File::CreateAudioTrack(const AdtsHeader& header)
{
    // If either value is missing, all three are taken from the stream, object type included. ADTS
    // stores the object type less one, so profile 1 becomes 2, AAC LC.
    if (m_sampleRate == 0 || m_channels == 0) {
        m_sampleRate = header.SampleRate();
        m_channels = header.channel_configuration;
        m_audioObjectType = header.profile + 1;
    }
    if (m_file.TimeScale() != static_cast<uint32_t>(kVideoTimeScale))
        m_file.SetTimeScale(kVideoTimeScale);
    m_audioTrack = m_file.AddAudioTrack(static_cast<uint32_t>(m_sampleRate),
                                        static_cast<uint32_t>(m_audioSampleDuration), kMpeg4Audio);
    if (m_audioTrack == Mp4::kInvalidTrackId)
        return false;
    m_file.SetAudioProfileLevel(kAudioProfileLevel);
    // AudioSpecificConfig: object type (5 bits), frequency index (4), channels (4), 3 zero bits.
    const int index = FrequencyIndexForRate(m_sampleRate);
    // The index straddles the two bytes: object type 2, index 3 (48000 Hz) and 2 channels give
    // 0x11 0x90.
    const uint8_t config[2] = {static_cast<uint8_t>((m_audioObjectType << 3) | (index >> 1)),
                               static_cast<uint8_t>(((index & 1) << 7) | (m_channels << 3))};
    m_file.SetTrackESConfiguration(m_audioTrack, config, sizeof config);
    m_file.SetTrackDurationPerChunk(m_audioTrack, static_cast<uint32_t>(m_audioSampleDuration));
    // The clock is rebuilt because the rate may have just come from the header, while Init could
    // have left it at 0.
    m_audioClock = SampleClock(static_cast<uint32_t>(m_sampleRate), static_cast<uint64_t>(m_audioSampleDuration));
    return true;
}

int NVMP4File::WriteAudio(const uint8_t* data, int len, int64_t timestamp)
{
    if (!m_file.IsOpen())
        return -2;
    AdtsHeader header;
    const bool whole = data && len > 0 && AdtsHeader::Parse(data, static_cast<size_t>(len), header);
    // The first parsed frame creates the track and is also written as its first sample. An
    // unusable frame returns -1 before the track exists and -4 afterwards.
    if (m_audioTrack == Mp4::kInvalidTrackId) {
        if (!whole)
            return -1;
        if (!CreateAudioTrack(header))
            return -2;
    }
    if (!whole)
        return -4;
    const int headerLength = header.HeaderLength();
    const uint64_t decodeTime = m_audioClock.Next(timestamp);
    // The ADTS header is left out of the sample, since the track configuration carries its
    // information: a 371-byte frame with a 7-byte header stores 364 bytes.
    if (!m_file.WriteSample(m_audioTrack, data + headerLength,
                            static_cast<uint32_t>(header.aac_frame_length - headerLength), decodeTime, false))
        return -5;
    return 1;
}

}  // namespace YK::Utility
