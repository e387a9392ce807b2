#pragma once
// Tracks built from the "moov" subtree, with their chunk and sample tables. The tables are
// checked against each other and against the file's length while they are built, so every
// sample they list lies inside the file.
#include "mp4/XMp4BoxItem.h"
#include "mp4/XMp4Boxes.h"

#include <memory>
#include <string>
#include <vector>

namespace YK::Utility {

struct XMp4ChunkEntry {
    uint64_t offset = 0;
    uint32_t firstSample = 0;  // counted from 1
    uint32_t samplesPerChunk = 0;
    uint32_t sampleDescriptionIndex = 0;
};

struct XMp4SampleEntry {
    uint32_t chunk = 0;          // counted from 1
    uint32_t indexInChunk = 0;   // counted from 0
    uint64_t offset = 0;
    uint32_t size = 0;
    uint64_t decodingTime = 0;   // in the media time scale
    bool sync = false;
};

class XMp4TrackBase {
public:
    virtual ~XMp4TrackBase() = default;
    // Copies all fields of a track of the same class; false for any other class.
    virtual bool CopyFrom(const XMp4TrackBase& other);

    // Fills the chunk and sample tables from an "stbl" item, whose chunk offsets are either
    // "stco" or "co64". False, with the tables empty, when a required table is missing or the tables disagree with each other or with a
    // file of fileLength bytes.
    bool BuildTables(const XMp4BoxItem& stbl, uint64_t fileLength);

    // Appends the tracks of a "moov" item in file order, as far as they can be built. False
    // when the item is not "moov" or holds no "trak".
    static bool BuildTracks(const XMp4BoxItem& moov, uint64_t fileLength,
                            std::vector<std::shared_ptr<XMp4TrackBase>>& tracks);

    std::string codecName;
    uint32_t timeScale = 0;
    uint64_t duration = 0;
    std::string handlerType;
    std::vector<XMp4ChunkEntry> chunks;
    std::vector<XMp4SampleEntry> samples;

private:
    bool BuildChunks(const XMp4StscBox& stsc, const std::vector<uint64_t>& offsets);
    bool BuildSamples(const XMp4StszBox& stsz, const XMp4SttsBox& stts, const XMp4StssBox* stss,
                      uint64_t fileLength);
};

class XMp4VideoTrackBase : public XMp4TrackBase {
public:
    bool CopyFrom(const XMp4TrackBase& other) override;

    uint32_t width = 0;
    uint32_t height = 0;
};

class XMp4AudioTrackBase : public XMp4TrackBase {
public:
    bool CopyFrom(const XMp4TrackBase& other) override;

    uint16_t volume = 0;  // 8.8
};

// An H.264 or H.265 video track with the parameter sets of its sample entry.
class XMp4H26xTrack : public XMp4VideoTrackBase {
public:
    XMp4H26xTrack() { codecName = "h26x"; }
    bool CopyFrom(const XMp4TrackBase& other) override;

    XMp4ByteList vps;
    XMp4ByteList sps;
    XMp4ByteList pps;
};

}  // namespace YK::Utility
