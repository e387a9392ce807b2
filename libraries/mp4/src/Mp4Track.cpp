/*
 * Gathers the bookkeeping of one track while its samples are being written, then serialises it as
 * the "trak" box. AddSample fills parallel tables of sizes and decode times and groups
 * neighbouring samples into chunks. WriteTrak reads those tables without changing them and nests
 * the boxes down through WriteSampleTable and WriteSampleEntry, which picks the codec
 * configuration by track kind. Each Begin returns a handle that the matching End takes, inner
 * boxes closing before outer ones. The public codec fields must be filled in before WriteTrak
 * runs.
 */
#include "Mp4Track.h"

#include "BitReader.h"

#include <algorithm>
#include <limits>

namespace YK::Utility::Mp4 {
namespace {

// 4294967295 still fits a 32-bit field; 4294967296 is the first value that needs the 64-bit
// layout.
bool NeedsVersion1(uint64_t value) { return value > std::numeric_limits<uint32_t>::max(); }

// H.264 High-family profiles, whose "avcC" carries the chroma and bit-depth fields.
bool IsHighProfile(uint8_t profile)
{
    return profile == 100 || profile == 110 || profile == 122 || profile == 144;
}

}  // namespace

int AddUnique(ParameterSets& table, const uint8_t* nal, size_t size, size_t limit, bool* added)
{
    *added = false;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].size() == size && std::equal(table[i].begin(), table[i].end(), nal))
            return static_cast<int>(i);
    }
    // The limit is tested after the search, so a unit that a full table already holds still gets
    // its index instead of -1.
    if (table.size() >= limit)
        return -1;
    table.emplace_back(nal, nal + size);
    *added = true;
    return static_cast<int>(table.size() - 1);
}

// A chunk lasts up to one second by default, because timeScale ticks make one second.
Mp4Track::Mp4Track(TrackKind kind, uint32_t timeScale, uint32_t sampleDuration)
    : durationPerChunk(timeScale)
    , m_kind(kind)
    , m_timeScale(timeScale)
    , m_sampleDuration(sampleDuration)
{
}

bool Mp4Track::AddSample(uint64_t offset, uint32_t size, uint64_t decodeTime, bool isSync, bool contiguous)
{
    // Equal decode times are accepted. A backward step is refused because WriteSampleTable
    // subtracts neighbouring unsigned times, and the cap keeps 1-based sample numbers within 32
    // bits.
    if ((!m_decodeTimes.empty() && decodeTime < m_decodeTimes.back())
        || m_sizes.size() >= std::numeric_limits<uint32_t>::max() - 1)
        return false;
    // Uses the nominal sample duration, not the real decode times: 90000 / 7500 gives 12 samples
    // per chunk. A zero sample duration, or a chunk limit shorter than one sample, gives 1.
    const uint32_t perChunk = std::max<uint32_t>(1, m_sampleDuration ? durationPerChunk / m_sampleDuration : 1);
    // Only the offset of a chunk's first sample is stored; readers find the others by adding up
    // sizes. A sample that does not directly follow its predecessor must therefore open a new
    // chunk.
    if (!contiguous || m_chunkSampleCounts.empty() || m_chunkSampleCounts.back() >= perChunk) {
        m_chunkOffsets.push_back(offset);
        m_chunkSampleCounts.push_back(0);
    }
    ++m_chunkSampleCounts.back();
    m_sizes.push_back(size);
    m_decodeTimes.push_back(decodeTime);
    // Runs after the size is pushed, so the table length is already this sample's 1-based number.
    if (isSync)
        m_syncSamples.push_back(static_cast<uint32_t>(m_sizes.size()));
    m_endOffset = offset + size;
    return true;
}

uint64_t Mp4Track::MediaDuration() const
{
    // With decode times 0, 7500 and 15000 and a sample duration of 7500 the result is 22500.
    return m_decodeTimes.empty() ? 0 : m_decodeTimes.back() + m_sampleDuration;
}

void Mp4Track::WriteTrak(BoxWriter& out, uint32_t movieTimeScale, uint64_t creationTime) const
{
    const uint64_t mediaDuration = MediaDuration();
    // Adding half the divisor rounds to nearest: 1024 ticks at 44100 become 2090 at 90000, where
    // plain division gives 2089. A zero time scale yields 0 instead of a division by zero.
    const uint64_t movieDuration = m_timeScale
        ? (mediaDuration * movieTimeScale + m_timeScale / 2) / m_timeScale : 0;

    const size_t trak = out.Begin("trak");
    // One version governs the width of both times and the duration, so a single large value widens
    // them all.
    const uint8_t tkhdVersion = NeedsVersion1(movieDuration) || NeedsVersion1(creationTime) ? 1 : 0;
    const size_t tkhd = out.BeginFull("tkhd", tkhdVersion, 0x000003);  // enabled, in movie
    if (tkhdVersion) {
        out.U64(creationTime);
        out.U64(creationTime);
        out.U32(m_id);
        out.U32(0);
        out.U64(movieDuration);
    } else {
        out.U32(static_cast<uint32_t>(creationTime));
        out.U32(static_cast<uint32_t>(creationTime));
        out.U32(m_id);
        out.U32(0);
        out.U32(static_cast<uint32_t>(movieDuration));
    }
    out.Zeros(8);
    out.U16(0);  // layer
    out.U16(0);  // alternate group
    // Volume in 8.8 fixed point: 0x0100 is full volume, and a video track has none.
    out.U16(isVideo() ? 0 : 0x0100);
    out.U16(0);
    out.UnityMatrix();
    // Width and height are 16.16 fixed point, so 640 is written as 0x02800000.
    out.U32(isVideo() ? uint32_t{width} << 16 : 0);
    out.U32(isVideo() ? uint32_t{height} << 16 : 0);
    out.End(tkhd);

    const size_t mdia = out.Begin("mdia");
    // Chosen separately from the "tkhd" version, because the same length can need 64 bits in one
    // time scale and not in the other.
    const uint8_t mdhdVersion = NeedsVersion1(mediaDuration) || NeedsVersion1(creationTime) ? 1 : 0;
    const size_t mdhd = out.BeginFull("mdhd", mdhdVersion, 0);
    if (mdhdVersion) {
        out.U64(creationTime);
        out.U64(creationTime);
        out.U32(m_timeScale);
        out.U64(mediaDuration);
    } else {
        out.U32(static_cast<uint32_t>(creationTime));
        out.U32(static_cast<uint32_t>(creationTime));
        out.U32(m_timeScale);
        out.U32(static_cast<uint32_t>(mediaDuration));
    }
    // Three 5-bit letters, each less 0x60: u is 21, n is 14 and d is 4, which pack to 0x55C4.
    out.U16(0x55C4);  // language "und"
    out.U16(0);
    out.End(mdhd);

    const size_t hdlr = out.BeginFull("hdlr", 0, 0);
    out.U32(0);
    out.Type(isVideo() ? "vide" : "soun");
    out.Zeros(12);
    const char* name = isVideo() ? "VideoHandler" : "SoundHandler";
    // The extra byte is the terminating zero that ends the handler name.
    out.Bytes(name, std::char_traits<char>::length(name) + 1);
    out.End(hdlr);

    const size_t minf = out.Begin("minf");
    if (isVideo()) {
        const size_t vmhd = out.BeginFull("vmhd", 0, 1);
        out.Zeros(8);  // graphics mode, opcolor
        out.End(vmhd);
    } else {
        const size_t smhd = out.BeginFull("smhd", 0, 0);
        out.Zeros(4);  // balance, reserved
        out.End(smhd);
    }
    const size_t dinf = out.Begin("dinf");
    const size_t dref = out.BeginFull("dref", 0, 0);
    out.U32(1);
    out.End(out.BeginFull("url ", 0, 1));  // media data in this file
    out.End(dref);
    out.End(dinf);
    WriteSampleTable(out);
    out.End(minf);
    out.End(mdia);
    out.End(trak);
}

void Mp4Track::WriteSampleTable(BoxWriter& out) const
{
    const size_t stbl = out.Begin("stbl");

    const size_t stsd = out.BeginFull("stsd", 0, 0);
    out.U32(1);
    WriteSampleEntry(out);
    out.End(stsd);

    // Each sample lasts until the next one starts.
    const size_t stts = out.BeginFull("stts", 0, 0);
    // The number of runs is known only after the loop, so the position of the count is kept and
    // PatchU32 fills it in later.
    const size_t sttsCount = out.size();
    out.U32(0);
    uint32_t runs = 0;
    for (size_t i = 0; i < m_decodeTimes.size();) {
        // The last sample has no successor to measure against, so it takes the fixed sample
        // duration.
        const auto delta = [this](size_t k) {
            return k + 1 < m_decodeTimes.size() ? m_decodeTimes[k + 1] - m_decodeTimes[k] : uint64_t{m_sampleDuration};
        };
        const uint64_t d = delta(i);
        size_t j = i + 1;
        // Equal durations merge into one run. Times 0, 7500, 15000 and 30000 with a sample
        // duration of 7500 give the runs (2, 7500), (1, 15000) and (1, 7500).
        while (j < m_decodeTimes.size() && delta(j) == d)
            ++j;
        out.U32(static_cast<uint32_t>(j - i));
        // A gap too long for the 32-bit field is capped rather than wrapped to a small value.
        out.U32(static_cast<uint32_t>(std::min<uint64_t>(d, std::numeric_limits<uint32_t>::max())));
        ++runs;
        i = j;
    }
    out.End(stts);
    out.PatchU32(sttsCount, runs);

    // No "stss" means every sample is a sync sample; once one is not, the list names them.
    if (m_syncSamples.size() != m_sizes.size()) {
        const size_t stss = out.BeginFull("stss", 0, 0);
        out.U32(static_cast<uint32_t>(m_syncSamples.size()));
        for (uint32_t n : m_syncSamples)
            out.U32(n);
        out.End(stss);
    }

    const size_t stsc = out.BeginFull("stsc", 0, 0);
    const size_t stscCount = out.size();
    out.U32(0);
    uint32_t entries = 0;
    for (size_t i = 0; i < m_chunkSampleCounts.size(); ++i) {
        // An entry holds for the following chunks until the next entry, so only changes are
        // written. Chunk counts 12, 12 and 5 become the entries (1, 12) and (3, 5).
        if (i > 0 && m_chunkSampleCounts[i] == m_chunkSampleCounts[i - 1])
            continue;
        out.U32(static_cast<uint32_t>(i + 1));
        out.U32(m_chunkSampleCounts[i]);
        out.U32(1);  // sample description index
        ++entries;
    }
    out.End(stsc);
    out.PatchU32(stscCount, entries);

    const size_t stsz = out.BeginFull("stsz", 0, 0);
    out.U32(0);  // sizes differ: one entry each
    out.U32(static_cast<uint32_t>(m_sizes.size()));
    for (uint32_t size : m_sizes)
        out.U32(size);
    out.End(stsz);

    // Only the last offset is tested, which relies on samples being recorded in rising file order.
    // One table has one width, so a large last offset widens the entries before it too.
    const bool wide = !m_chunkOffsets.empty() && NeedsVersion1(m_chunkOffsets.back());
    const size_t stco = out.BeginFull(wide ? "co64" : "stco", 0, 0);
    out.U32(static_cast<uint32_t>(m_chunkOffsets.size()));
    for (uint64_t offset : m_chunkOffsets) {
        if (wide)
            out.U64(offset);
        else
            out.U32(static_cast<uint32_t>(offset));
    }
    out.End(stco);

    out.End(stbl);
}

void Mp4Track::WriteSampleEntry(BoxWriter& out) const
{
    if (m_kind == TrackKind::Audio) {
        const size_t mp4a = out.Begin("mp4a");
        out.Zeros(6);
        out.U16(1);  // data reference index
        out.Zeros(8);
        // An unset channel count is written as stereo.
        out.U16(channels ? channels : 2);
        out.U16(16);
        out.U32(0);
        // The rate is 16.16 fixed point, so 48000 becomes 0xBB800000. A rate above 65535 does not
        // fit the upper half and is written as 0.
        out.U32(m_timeScale <= 0xFFFF ? m_timeScale << 16 : 0);
        WriteEsds(out);
        out.End(mp4a);
        return;
    }
    // The "hev1" type, unlike "hvc1", also permits parameter sets inside the samples.
    const size_t entry = out.Begin(m_kind == TrackKind::H264 ? "avc1" : "hev1");
    WriteVisualSampleEntryHead(out);
    if (m_kind == TrackKind::H264)
        WriteAvcC(out);
    else
        WriteHvcC(out);
    out.End(entry);
}

// Writes the fixed part shared by "avc1" and "hev1"; the codec configuration box must follow it
// inside the same entry.
void Mp4Track::WriteVisualSampleEntryHead(BoxWriter& out) const
{
    out.Zeros(6);
    out.U16(1);  // data reference index
    out.Zeros(16);
    out.U16(width);
    out.U16(height);
    out.U32(0x00480000);  // 72 dpi
    out.U32(0x00480000);
    out.U32(0);
    out.U16(1);  // frame count
    out.Zeros(32);  // compressor name: empty counted string
    // Colour depth 24, followed by -1 for no colour table.
    out.U16(0x0018);
    out.U16(0xFFFF);
}

void Mp4Track::WriteAvcC(BoxWriter& out) const
{
    const size_t avcC = out.Begin("avcC");
    out.U8(1);
    out.U8(avcProfile);
    out.U8(avcCompatibility);
    out.U8(avcLevel);
    // The six upper bits are reserved ones. The default of 3 gives 0xFF and means that each NAL
    // unit in a sample has a 4-byte length in front.
    out.U8(0xFC | lengthSizeMinusOne);
    // The count has five bits below three reserved ones, so one SPS gives 0xE1 and the table must
    // not hold more than 31.
    out.U8(0xE0 | sequenceParameterSets.size());
    for (const auto& sps : sequenceParameterSets) {
        out.U16(static_cast<uint32_t>(sps.size()));
        out.Bytes(sps.data(), sps.size());
    }
    out.U8(static_cast<uint32_t>(pictureParameterSets.size()));
    for (const auto& pps : pictureParameterSets) {
        out.U16(static_cast<uint32_t>(pps.size()));
        out.Bytes(pps.data(), pps.size());
    }
    // High-family profiles add chroma format and bit depths from the first SPS.
    if (IsHighProfile(avcProfile) && !sequenceParameterSets.empty()) {
        const auto& sps = sequenceParameterSets.front();
        BitReader r(sps.data(), sps.size(), 4);  // NAL header, profile, constraints, level
        r.Ue();  // seq_parameter_set_id
        const uint32_t chromaFormat = r.Ue();
        // This flag is present only for chroma format 3; leaving it unread would shift the bit
        // depths that follow.
        if (chromaFormat == 3)
            r.Bit();  // separate_colour_plane_flag
        const uint32_t bitDepthLuma = r.Ue();
        const uint32_t bitDepthChroma = r.Ue();
        // The four bytes are written together or not at all, so an SPS that cannot be parsed
        // leaves a shorter "avcC". The ranges match the 2-bit and 3-bit fields: 4:2:0 at 8 bits
        // gives 0xFD, 0xF8, 0xF8.
        if (!r.Failed() && chromaFormat <= 3 && bitDepthLuma <= 7 && bitDepthChroma <= 7) {
            out.U8(0xFC | chromaFormat);
            out.U8(0xF8 | bitDepthLuma);
            out.U8(0xF8 | bitDepthChroma);
            out.U8(0);  // numOfSequenceParameterSetExt
        }
    }
    out.End(avcC);
}

void Mp4Track::WriteHvcC(BoxWriter& out) const
{
    const size_t box = out.Begin("hvcC");
    out.U8(hvcc.configurationVersion);
    out.U8(hvcc.AVCProfileIndication);
    out.U32(hvcc.profile_compatibility);
    // These 32 bits and the next 16 together fill the 48 bits of constraint flags in the record.
    out.U32(hvcc.AVCLevelIndication);
    out.U16(hvcc.m_constraint_indicator_flags_2B);
    out.U8(hvcc.m_hvcC_level_idc_1B);
    out.U16(hvcc.m_hvcC_min_spatial_segmentation_idc_2B);
    out.U8(hvcc.m_hvcC_parallelismType_1B);
    out.U8(hvcc.m_hvcC_chromaFormat_1B);
    out.U8(hvcc.m_hvcC_bitDepthLumaMinus8_1B);
    out.U8(hvcc.m_hvcC_bitDepthChromaMinus8_1B);
    out.U16(hvcc.m_hvcC_avgFrameRate_2B);
    out.U8(hvcc.lengthSizeMinusOne);
    // The loop below writes three arrays, empty ones included, so this count has to agree with it.
    out.U8(hvcc.m_hvcC_numOfArrays_1B);
    for (int kind = 0; kind < 3; ++kind) {
        out.U8(hevcArrayTypes[kind]);  // array_completeness 0, reserved 0, NAL unit type
        out.U16(static_cast<uint32_t>(hevcArrays[kind].size()));
        for (const auto& unit : hevcArrays[kind]) {
            out.U16(static_cast<uint32_t>(unit.size()));
            out.Bytes(unit.data(), unit.size());
        }
    }
    out.End(box);
}

void Mp4Track::WriteEsds(BoxWriter& out) const
{
    uint32_t largest = 0;
    uint64_t total = 0;
    for (uint32_t size : m_sizes) {
        largest = std::max(largest, size);
        total += size;
    }
    const uint64_t duration = MediaDuration();
    // Bits per second: 32000 bytes over 96000 ticks at 48000 ticks per second give 128000.
    const uint64_t average = duration ? total * 8 * m_timeScale / duration : 0;
    // The highest rate over any one second of samples.
    uint64_t peak = 0;
    uint64_t window = 0;
    // A sliding window: each sample is added once and dropped once it starts a full second or more
    // before the newest. With a time scale above zero, first cannot pass last.
    for (size_t first = 0, last = 0; last < m_sizes.size(); ++last) {
        window += m_sizes[last];
        while (m_decodeTimes[last] - m_decodeTimes[first] >= m_timeScale)
            window -= m_sizes[first++];
        peak = std::max(peak, window * 8);
    }
    const auto clamp32 = [](uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFF)); };

    const size_t esds = out.BeginFull("esds", 0, 0);
    // Descriptors nest like boxes: the ES descriptor holds the decoder configuration, which holds
    // the codec's own bytes, and then the SL configuration. Inner ones are ended first.
    const size_t es = out.BeginDescriptor(0x03);
    out.U16(m_id);  // ES_ID
    out.U8(0);      // no dependency, URL or OCR stream
    const size_t config = out.BeginDescriptor(0x04);
    out.U8(objectTypeIndication);
    out.U8(0x15);  // audio stream, upstream 0, reserved 1
    out.U24(std::min<uint32_t>(largest, 0xFFFFFF));
    // A track shorter than a second can have a peak below its average: 8000 bytes in half a second
    // peak at 64000 bits but average 128000. The maximum is therefore never written lower than the
    // average.
    out.U32(clamp32(std::max(peak, average)));
    out.U32(clamp32(average));
    if (!decoderSpecificInfo.empty()) {
        const size_t info = out.BeginDescriptor(0x05);
        out.Bytes(decoderSpecificInfo.data(), decoderSpecificInfo.size());
        out.EndDescriptor(info);
    }
    out.EndDescriptor(config);
    const size_t sl = out.BeginDescriptor(0x06);
    out.U8(0x02);  // predefined: reserved for MP4 files
    out.EndDescriptor(sl);
    out.EndDescriptor(es);
    out.End(esds);
}

}  // namespace YK::Utility::Mp4
