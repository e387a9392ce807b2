/*
 * Builds an MP4 file in one forward pass: Create writes the leading boxes, WriteSample appends
 * media to "mdat", and Close adds the "moov" box and patches the "mdat" size. Tracks are added
 * after Create and collect their sample tables in memory until MovieBox writes them out. m_offset
 * follows the write position and supplies the sample offsets. m_file is non-null exactly while a
 * file is open, and m_failed, once set, blocks further writes until the next Create. Parameter
 * sets go to their track, those for H.265 also through a builder that computes the "hvcC" fields.
 */
#include "mp4/Mp4File.h"

#include "BoxWriter.h"
#include "Mp4Log.h"
#include "Mp4Track.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

namespace YK::Utility::Mp4 {
namespace {

constexpr uint64_t kSecondsFrom1904To1970 = 2082844800;
constexpr size_t kWriteBufferBytes = 1 << 20;
// Counts the "avcC" and "hvcC" fields can hold.
constexpr size_t kMaxSequenceParameterSets = 31;
// The picture set count has a whole byte in "avcC", the sequence set count only five bits.
constexpr size_t kMaxPictureParameterSets = 255;
constexpr size_t kMaxHevcArrayUnits = 255;
// The kinds index both a track's hevcArrays and m_hevcUnitCounts, so they have to stay 0, 1 and 2.
constexpr int kVpsKind = 0;
constexpr int kSpsKind = 1;
constexpr int kPpsKind = 2;

std::vector<uint8_t> FileTypeBox()
{
    BoxWriter out;
    const size_t ftyp = out.Begin("ftyp");
    // The major brand, then the minor version 0, then the compatible brands.
    out.Type("mp42");
    out.U32(0);
    out.Type("mp42");
    out.Type("isom");
    out.End(ftyp);
    return out.bytes();
}

}  // namespace

Mp4File::Mp4File() = default;

Mp4File::~Mp4File()
{
    // Without Close the file would have no movie box and its samples could not be found. The
    // result is lost here, so call Close directly to learn of a failure.
    if (m_file)
        Close();
}

void Mp4File::SetLogoutFunc(std::function<void(const std::string&)> func)
{
    // The hook goes to the shared Log and is not kept per Mp4File, so setting it on one object
    // affects the others too.
    Log::SetHook(std::move(func));
}

bool Mp4File::Create(const std::string& path)
{
    // A file still open is finished first, while its path, offset and tracks are still in place.
    if (m_file)
        Close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        Log::Line("MP4Create: {}: {}", path, std::strerror(errno));
        return false;
    }
    // Has to come before the first write, as setvbuf requires.
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBufferBytes);
    m_path = path;
    m_failed = false;
    m_offset = 0;
    m_lastTrack = kInvalidTrackId;
    // MP4 counts its times from 1904, time() from 1970.
    m_creationTime = static_cast<uint64_t>(std::time(nullptr)) + kSecondsFrom1904To1970;
    m_timeScale = 1000;
    m_videoProfileLevel = 0xFF;
    m_audioProfileLevel = 0xFF;
    m_tracks.clear();
    m_hevcBuilder.Reset();
    std::fill(std::begin(m_hevcUnitCounts), std::end(m_hevcUnitCounts), 0);

    const std::vector<uint8_t> ftyp = FileTypeBox();
    // "free" keeps room for a 64-bit "mdat" header in case the media passes 4 GiB.
    const uint8_t freeThenMdat[16] = {0, 0, 0, 8, 'f', 'r', 'e', 'e', 0, 0, 0, 0, 'm', 'd', 'a', 't'};
    WriteBytes(ftyp.data(), ftyp.size());
    // With the 24 bytes of "ftyp", "free" stands at 24, "mdat" at 32, and the media starts at 40.
    m_freeAt = m_offset;
    m_mdatAt = m_offset + 8;
    WriteBytes(freeThenMdat, sizeof freeThenMdat);
    if (m_failed) {
        // Closed here so that m_file does not point to a file without its leading boxes; the other
        // methods then refuse to work.
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

bool Mp4File::Close()
{
    if (!m_file)
        return false;
    // Taken before the movie box moves m_offset on, since this is where the media ends.
    const uint64_t moovAt = m_offset;
    const std::vector<uint8_t> moov = MovieBox();
    WriteBytes(moov.data(), moov.size());

    BoxWriter header;
    uint64_t headerAt = m_mdatAt;
    // Includes the 8-byte header: 1000 media bytes after a header at 32 end at 1040 and give 1008.
    const uint64_t mdatSize = moovAt - m_mdatAt;
    if (mdatSize <= std::numeric_limits<uint32_t>::max()) {
        header.U32(static_cast<uint32_t>(mdatSize));
    } else {
        // Size 1: the real size follows as 64 bits, over the room the "free" box kept.
        headerAt = m_freeAt;
        header.U32(1);
        header.Type("mdat");
        // The 16-byte header covers "free" and the old "mdat" header exactly, so the media does
        // not move and the recorded sample offsets stay right. The size therefore counts from the
        // "free" box.
        header.U64(moovAt - m_freeAt);
    }
    if (!m_failed && fseeko(m_file, static_cast<off_t>(headerAt), SEEK_SET) != 0)
        m_failed = true;
    if (!m_failed && std::fwrite(header.bytes().data(), 1, header.size(), m_file) != header.size())
        m_failed = true;
    // fclose writes out what is still buffered, so its failure means lost data. It runs even after
    // an earlier failure, to release the file.
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    if (m_failed)
        Log::Line("MP4Close: {}: failed", m_path);
    return !m_failed;
}

// A short write leaves m_offset where it was and sets m_failed, as the real file position is then
// unknown.
bool Mp4File::WriteBytes(const void* data, size_t size)
{
    if (m_failed || !m_file)
        return false;
    if (std::fwrite(data, 1, size, m_file) != size) {
        m_failed = true;
        Log::Line("MP4WriteSample: {}: {}", m_path, std::strerror(errno));
        return false;
    }
    m_offset += size;
    return true;
}

// Moves ahead without writing and leaves a gap in the media. Forgetting the last track keeps the
// next sample from counting as contiguous with one before the gap.
bool Mp4File::SkipMediaData(uint64_t bytes)
{
    if (!m_file || m_failed || fseeko(m_file, static_cast<off_t>(bytes), SEEK_CUR) != 0)
        return false;
    m_offset += bytes;
    m_lastTrack = kInvalidTrackId;
    return true;
}

bool Mp4File::SetTimeScale(uint32_t timeScale)
{
    if (!m_file || timeScale == 0)
        return false;
    // Used only when Close builds the movie box, so it can be changed until then; Create sets it
    // back to 1000.
    m_timeScale = timeScale;
    return true;
}

Mp4Track* Mp4File::Track(TrackId id) const
{
    // Ids start at 1 and are one above the index, so 0 or an id past the last track gives null.
    return id >= 1 && id <= m_tracks.size() ? m_tracks[id - 1].get() : nullptr;
}

TrackId Mp4File::AddTrack(std::unique_ptr<Mp4Track> track)
{
    track->setId(static_cast<TrackId>(m_tracks.size() + 1));
    m_tracks.push_back(std::move(track));
    return m_tracks.back()->id();
}

TrackId Mp4File::AddH264VideoTrack(uint32_t timeScale, uint32_t sampleDuration, uint16_t width, uint16_t height,
                                   uint8_t profile, uint8_t profileCompatibility, uint8_t level,
                                   uint8_t lengthSizeMinusOne)
{
    if (!m_file || timeScale == 0) {
        Log::Line("MP4AddH264VideoTrack: failed");
        return kInvalidTrackId;
    }
    auto track = std::make_unique<Mp4Track>(TrackKind::H264, timeScale, sampleDuration);
    track->width = width;
    track->height = height;
    track->avcProfile = profile;
    track->avcCompatibility = profileCompatibility;
    track->avcLevel = level;
    // The field has two bits; a value of 3 stands for NAL lengths of four bytes.
    track->lengthSizeMinusOne = lengthSizeMinusOne & 3;
    return AddTrack(std::move(track));
}

void Mp4File::AddH264SequenceParameterSet(TrackId id, const uint8_t* nal, uint16_t size)
{
    Mp4Track* track = Track(id);
    bool added = false;
    // A repeated set is no failure: only a negative result from AddUnique is logged.
    if (!track || track->kind() != TrackKind::H264 || !nal || size == 0
        || AddUnique(track->sequenceParameterSets, nal, size, kMaxSequenceParameterSets, &added) < 0)
        Log::Line("MP4AddH264SequenceParameterSet: failed");
}

void Mp4File::AddH264PictureParameterSet(TrackId id, const uint8_t* nal, uint16_t size)
{
    Mp4Track* track = Track(id);
    bool added = false;
    if (!track || track->kind() != TrackKind::H264 || !nal || size == 0
        || AddUnique(track->pictureParameterSets, nal, size, kMaxPictureParameterSets, &added) < 0)
        Log::Line("MP4AddH264PictureParameterSet: failed");
}

// The last four parameters are unused; the matching "hvcC" fields are computed from the parameter
// sets.
TrackId Mp4File::AddH265VideoTrack(uint32_t timeScale, uint32_t sampleDuration, uint16_t width, uint16_t height,
                                   uint8_t, uint8_t, uint8_t, uint8_t)
{
    if (!m_file || timeScale == 0) {
        Log::Line("MP4AddH265VideoTrack: failed");
        return kInvalidTrackId;
    }
    auto track = std::make_unique<Mp4Track>(TrackKind::H265, timeScale, sampleDuration);
    track->width = width;
    track->height = height;
    return AddTrack(std::move(track));
}

void Mp4File::AddH265VideoParameterSet(TrackId track, const uint8_t* nal, uint16_t size, bool append)
{
    AddH265ParameterSet("MP4AddH265VideoParameterSet", kVpsKind, track, nal, size, append);
}

void Mp4File::AddH265SequenceParameterSet(TrackId track, const uint8_t* nal, uint16_t size, bool append)
{
    AddH265ParameterSet("MP4AddH265SequenceParameterSet", kSpsKind, track, nal, size, append);
}

void Mp4File::AddH265PictureParameterSet(TrackId track, const uint8_t* nal, uint16_t size, bool append)
{
    AddH265ParameterSet("MP4AddH265PictureParameterSet", kPpsKind, track, nal, size, append);
}

void Mp4File::AddH265ParameterSet(const char* function, int kind, TrackId id, const uint8_t* nal, uint16_t size,
                                  bool append)
{
    Mp4Track* track = Track(id);
    if (!m_file || !track || track->kind() != TrackKind::H265 || !nal || size == 0) {
        Log::Line("{}: {}: Could not find hvcC {}properties", function, m_path,
                  kind == kPpsKind ? "picture table " : "");
        return;
    }
    bool added = false;
    const int index = AddUnique(track->hevcArrays[kind], nal, size, kMaxHevcArrayUnits, &added);
    if (index < 0) {
        Log::Line("{}: {}: the hvcC array is full", function, m_path);
        return;
    }
    // A set the track already holds must not reach the builder or the counts a second time.
    if (!added) {
        if (kind == kPpsKind)
            Log::Line("{}: picture matches {}", m_path, index);
        return;
    }
    if (kind == kPpsKind)
        Log::Line("{}: new picture added {}", m_path, track->hevcArrays[kind].size());

    // Without append, the builder forgets the units it gathered before, while the track's own
    // arrays keep theirs.
    if (!append)
        m_hevcBuilder.Reset();
    if (m_hevcBuilder.AddNalUnit(nal, size))
        ++m_hevcUnitCounts[kind];
    else
        std::fputs("hvcc_add_nal_unit failed!\n", stdout);
    // Needs at least one VPS and one SPS, and runs again for each new set after that. For VPS,
    // SPS, PPS it runs at the SPS and once more at the PPS.
    if (m_hevcUnitCounts[kVpsKind] >= 1 && m_hevcUnitCounts[kSpsKind] >= 1)
        m_hevcBuilder.Compute(track->hvcc);
}

TrackId Mp4File::AddAudioTrack(uint32_t timeScale, uint32_t sampleDuration, uint8_t objectTypeIndication)
{
    if (!m_file || timeScale == 0) {
        Log::Line("MP4AddAudioTrack: failed");
        return kInvalidTrackId;
    }
    auto track = std::make_unique<Mp4Track>(TrackKind::Audio, timeScale, sampleDuration);
    track->objectTypeIndication = objectTypeIndication;
    return AddTrack(std::move(track));
}

bool Mp4File::SetTrackESConfiguration(TrackId id, const uint8_t* config, uint32_t size)
{
    Mp4Track* track = Track(id);
    // 127 is the largest length a descriptor can state in a single length byte. An empty
    // configuration is accepted and clears the old one.
    if (!track || track->kind() != TrackKind::Audio || (size > 0 && !config) || size > 127) {
        Log::Line("MP4SetTrackESConfiguration: failed");
        return false;
    }
    track->decoderSpecificInfo.assign(config, config + size);
    // The channel configuration of an AudioSpecificConfig (ISO/IEC 14496-3 1.6.2.1).
    if (size >= 2)
        track->channels = static_cast<uint8_t>((config[1] >> 3) & 0x0F);
    return true;
}

bool Mp4File::SetTrackDurationPerChunk(TrackId id, uint32_t duration)
{
    Mp4Track* track = Track(id);
    if (!track)
        return false;
    track->durationPerChunk = duration;
    return true;
}

bool Mp4File::WriteSample(TrackId id, const uint8_t* data, uint32_t size, uint64_t decodeTime, bool isSync)
{
    Mp4Track* track = Track(id);
    if (!m_file || m_failed || !track || (size > 0 && !data)) {
        Log::Line("MP4WriteSample: failed");
        return false;
    }
    // True only if this track wrote the last sample and that sample ends right here; a sample of
    // another track in between makes it false.
    const bool contiguous = m_lastTrack == id && track->endOffset() == m_offset;
    // The track records the sample before its bytes are written, and may refuse it with the file
    // untouched. If the write then fails, m_failed also keeps Close from writing a movie box that
    // lists the missing sample.
    if (!track->AddSample(m_offset, size, decodeTime, isSync, contiguous)) {
        Log::Line("MP4WriteSample: {}: sample refused", m_path);
        return false;
    }
    if (!WriteBytes(data, size))
        return false;
    m_lastTrack = id;
    return true;
}

std::vector<uint8_t> Mp4File::MovieBox() const
{
    uint64_t duration = 0;
    for (const auto& track : m_tracks) {
        const uint64_t media = track->MediaDuration();
        // Converts to the movie time scale, rounded to the nearest unit: 3105 ticks at 90000 are
        // 34.5 ms and become 35 at scale 1000. The longest track sets the movie's duration. The
        // methods that add tracks refuse a time scale of 0, so the division holds.
        duration = std::max(duration, (media * m_timeScale + track->timeScale() / 2) / track->timeScale());
    }
    // Version 1 of "mvhd" has 64-bit times and is used only when the duration needs it.
    const bool wide = duration > std::numeric_limits<uint32_t>::max();

    BoxWriter out;
    const size_t moov = out.Begin("moov");
    const size_t mvhd = out.BeginFull("mvhd", wide ? 1 : 0, 0);
    if (wide) {
        // Creation and modification time get the same value.
        out.U64(m_creationTime);
        out.U64(m_creationTime);
        out.U32(m_timeScale);
        out.U64(duration);
    } else {
        out.U32(static_cast<uint32_t>(m_creationTime));
        out.U32(static_cast<uint32_t>(m_creationTime));
        out.U32(m_timeScale);
        out.U32(static_cast<uint32_t>(duration));
    }
    out.U32(0x00010000);  // rate 1.0
    out.U16(0x0100);      // volume 1.0
    out.Zeros(10);
    out.UnityMatrix();
    out.Zeros(24);
    // Ids run from 1 without gaps, so the next free one is the track count plus 1.
    out.U32(static_cast<uint32_t>(m_tracks.size() + 1));  // next track id
    out.End(mvhd);

    const size_t iods = out.BeginFull("iods", 0, 0);
    const size_t od = out.BeginDescriptor(0x10);  // MP4_IOD_Tag
    out.U16(0x004F);  // object descriptor id 1, no URL, no inline profiles, reserved bits
    out.U8(0xFF);     // OD profile level: none
    out.U8(0xFF);     // scene profile level: none
    out.U8(m_audioProfileLevel);
    out.U8(m_videoProfileLevel);
    out.U8(0xFF);     // graphics profile level: none
    out.EndDescriptor(od);
    out.End(iods);

    // Tracks are written in the order of their ids, inside the still open "moov" box, so its End
    // has to come after them.
    for (const auto& track : m_tracks)
        track->WriteTrak(out, m_timeScale, m_creationTime);
    out.End(moov);
    return out.bytes();
}

}  // namespace YK::Utility::Mp4
