#pragma once
// One track of an MP4 file being written: its sample entry, its sample tables as the
// samples arrive, and its "trak" box at the end.
#include "mp4/HevcConfig.h"
#include "mp4/Mp4File.h"

#include "BoxWriter.h"

#include <cstdint>
#include <vector>

namespace YK::Utility::Mp4 {

enum class TrackKind { H264, H265, Audio };

using ParameterSets = std::vector<std::vector<uint8_t>>;

class Mp4Track {
public:
    Mp4Track(TrackKind kind, uint32_t timeScale, uint32_t sampleDuration);

    TrackKind kind() const { return m_kind; }
    bool isVideo() const { return m_kind != TrackKind::Audio; }
    void setId(TrackId id) { m_id = id; }
    TrackId id() const { return m_id; }
    uint32_t timeScale() const { return m_timeScale; }

    // Records a sample written at offset; contiguous says it directly follows this
    // track's previous sample in the file. False when decodeTime goes backwards or the
    // tables are full.
    bool AddSample(uint64_t offset, uint32_t size, uint64_t decodeTime, bool isSync, bool contiguous);
    uint64_t endOffset() const { return m_endOffset; }
    // Length in the track's time scale: the last sample lasts the fixed sample duration.
    uint64_t MediaDuration() const;

    void WriteTrak(BoxWriter& out, uint32_t movieTimeScale, uint64_t creationTime) const;

    // Video.
    uint16_t width = 0;
    uint16_t height = 0;
    // H.264 "avcC".
    uint8_t avcProfile = 0;
    uint8_t avcCompatibility = 0;
    uint8_t avcLevel = 0;
    uint8_t lengthSizeMinusOne = 3;
    ParameterSets sequenceParameterSets;
    ParameterSets pictureParameterSets;
    // H.265 "hvcC": header and the VPS, SPS and PPS arrays with their type bytes.
    HvcCHeader hvcc;
    ParameterSets hevcArrays[3];
    uint8_t hevcArrayTypes[3] = {32, 33, 34};
    // Audio "esds".
    uint8_t objectTypeIndication = 0x40;
    std::vector<uint8_t> decoderSpecificInfo;
    uint8_t channels = 0;
    // Chunking: samples that follow each other share a chunk up to this duration.
    uint32_t durationPerChunk = 0;

private:
    void WriteSampleEntry(BoxWriter& out) const;
    void WriteVisualSampleEntryHead(BoxWriter& out) const;
    void WriteAvcC(BoxWriter& out) const;
    void WriteHvcC(BoxWriter& out) const;
    void WriteEsds(BoxWriter& out) const;
    void WriteSampleTable(BoxWriter& out) const;

    TrackKind m_kind;
    TrackId m_id = kInvalidTrackId;
    uint32_t m_timeScale;
    uint32_t m_sampleDuration;
    std::vector<uint32_t> m_sizes;
    std::vector<uint64_t> m_decodeTimes;
    std::vector<uint32_t> m_syncSamples;  // 1-based sample numbers
    std::vector<uint64_t> m_chunkOffsets;
    std::vector<uint32_t> m_chunkSampleCounts;
    uint64_t m_endOffset = 0;
};

// Adds a copy of a unit to a table unless the same bytes are there; its index, or -1
// when the table already holds limit units.
int AddUnique(ParameterSets& table, const uint8_t* nal, size_t size, size_t limit, bool* added);

}  // namespace YK::Utility::Mp4
