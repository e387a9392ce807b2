/*
 * Flattens the box tree of a "moov" into tracks with one entry per chunk and per sample.
 * BuildTracks takes each "trak" in turn: the handler type picks a video or an audio track, the
 * chunk runs are expanded against the chunk offsets, and the samples are then laid out over those
 * chunks with offset, size, time and sync flag. The tables must agree with each other and with the
 * file length, or the track is refused as a whole. CopyFrom works only between tracks of exactly
 * the same class.
 */
#include "mp4/XMp4TrackBase.h"

#include "Mp4Log.h"

#include <algorithm>
#include <typeinfo>

namespace YK::Utility {

namespace {

template <class Track>
bool CopySameClass(Track& self, const XMp4TrackBase& other)
{
    // Comparing the exact classes prevents slicing. A class derived further needs its own
    // CopyFrom: with an inherited one this test would pass, yet only the members of Track would be
    // copied.
    if (typeid(other) != typeid(self))
        return false;
    self = static_cast<const Track&>(other);
    return true;
}

template <class Box>
const Box* FindBox(const XMp4BoxItem& parent, std::string_view type)
{
    const XMp4BoxItem* item = parent.Find(type);
    return item ? item->BoxAs<Box>() : nullptr;
}

template <class Entry>
std::vector<uint64_t> Values(const std::vector<Entry>& entries)
{
    std::vector<uint64_t> values;
    values.reserve(entries.size());
    for (const Entry& entry : entries)
        values.push_back(entry.value);
    return values;
}

// Takes the parameter sets of the video sample entry; false when the entry lacks its
// configuration box. A sample entry of another type leaves the codec name as it was.
bool TakeParameterSets(const XMp4BoxItem& stsd, XMp4H26xTrack& track)
{
    // Only the first entry of each type is looked at, and "avc1" wins when both are present.
    if (const XMp4BoxItem* avc1 = stsd.Find("avc1")) {
        const auto* avcC = FindBox<XMp4AvcCBox>(*avc1, "avcC");
        if (!avcC)
            return false;
        track.sps = avcC->sps;
        track.pps = avcC->pps;
        track.codecName = "h264";
    } else if (const XMp4BoxItem* hev1 = stsd.Find("hev1")) {
        const auto* hvcC = FindBox<XMp4HvcCBox>(*hev1, "hvcC");
        if (!hvcC)
            return false;
        track.vps = hvcC->vps;
        track.sps = hvcC->sps;
        track.pps = hvcC->pps;
        track.codecName = "h265";
    }
    return true;
}

// One track of a "trak" item, or none when the track cannot be built.
std::shared_ptr<XMp4TrackBase> BuildTrack(const XMp4BoxItem& trak, uint64_t fileLength)
{
    const XMp4BoxItem* mdia = trak.Find("mdia");
    if (!mdia)
        return nullptr;
    const auto* hdlr = FindBox<XMp4HdlrBox>(*mdia, "hdlr");
    const auto* mdhd = FindBox<XMp4MdhdBox>(*mdia, "mdhd");
    const XMp4BoxItem* minf = mdia->Find("minf");
    const auto* tkhd = FindBox<XMp4TkhdBox>(trak, "tkhd");
    if (!hdlr || !mdhd || !minf || !tkhd)
        return nullptr;

    std::shared_ptr<XMp4TrackBase> track;
    // For video this points to the same object as track, with the type that the parameter sets
    // need; for audio it stays null, which skips that step at the end.
    std::shared_ptr<XMp4H26xTrack> video;
    if (hdlr->handlerType == "vide") {
        video = std::make_shared<XMp4H26xTrack>();
        video->width = tkhd->width;
        video->height = tkhd->height;
        track = video;
    } else if (hdlr->handlerType == "soun") {
        auto audio = std::make_shared<XMp4AudioTrackBase>();
        audio->volume = tkhd->volume;
        track = audio;
    } else {
        return nullptr;
    }
    track->handlerType = hdlr->handlerType;
    // Scale and duration come from "mdhd" because the sample times summed in BuildSamples count in
    // that scale.
    track->timeScale = mdhd->timeScale;
    track->duration = mdhd->duration;

    const XMp4BoxItem* stbl = minf->Find("stbl");
    if (!stbl || !track->BuildTables(*stbl, fileLength))
        return nullptr;
    if (video) {
        const XMp4BoxItem* stsd = stbl->Find("stsd");
        if (!stsd || !TakeParameterSets(*stsd, *video))
            return nullptr;
    }
    return track;
}

}  // namespace

bool XMp4TrackBase::CopyFrom(const XMp4TrackBase& other)
{
    return CopySameClass(*this, other);
}

bool XMp4VideoTrackBase::CopyFrom(const XMp4TrackBase& other)
{
    return CopySameClass(*this, other);
}

bool XMp4AudioTrackBase::CopyFrom(const XMp4TrackBase& other)
{
    return CopySameClass(*this, other);
}

bool XMp4H26xTrack::CopyFrom(const XMp4TrackBase& other)
{
    return CopySameClass(*this, other);
}

// Appends to tracks without clearing it. Building stops at the first failure, so the tracks added
// match the leading "trak" boxes in order. The result says only that there was a "trak" to try: it
// is true even when no track was added.
bool XMp4TrackBase::BuildTracks(const XMp4BoxItem& moov, uint64_t fileLength,
                                std::vector<std::shared_ptr<XMp4TrackBase>>& tracks)
{
    if (moov.Type() != "moov" || !moov.Has("trak"))
        return false;
    for (const XMp4BoxItem* trak : moov.GetAll("trak")) {
        std::shared_ptr<XMp4TrackBase> track = BuildTrack(*trak, fileLength);
        if (!track) {
            Mp4::Log::Line("MP4 track {} cannot be built; later tracks are skipped", tracks.size() + 1);
            break;
        }
        tracks.push_back(std::move(track));
    }
    return true;
}

bool XMp4TrackBase::BuildTables(const XMp4BoxItem& stbl, uint64_t fileLength)
{
    chunks.clear();
    samples.clear();
    const auto* stsc = FindBox<XMp4StscBox>(stbl, "stsc");
    const auto* stco = FindBox<XMp4StcoBox>(stbl, "stco");
    const auto* co64 = FindBox<XMp4Co64Box>(stbl, "co64");
    const auto* stsz = FindBox<XMp4StszBox>(stbl, "stsz");
    const auto* stts = FindBox<XMp4SttsBox>(stbl, "stts");
    // Exactly one table of chunk offsets: with both, which one holds is a guess.
    if (!stsc || !stsz || !stts || (stco != nullptr) == (co64 != nullptr))
        return false;
    const std::vector<uint64_t> offsets = stco ? Values(stco->entries) : Values(co64->entries);
    // Chunks must come first, since BuildSamples walks them and fills in their firstSample. Only
    // "stss" may be absent here.
    if (BuildChunks(*stsc, offsets) && BuildSamples(*stsz, *stts, FindBox<XMp4StssBox>(stbl, "stss"), fileLength))
        return true;
    Mp4::Log::Line("MP4 sample tables disagree with each other or with the file");
    chunks.clear();
    samples.clear();
    return false;
}

bool XMp4TrackBase::BuildChunks(const XMp4StscBox& stsc, const std::vector<uint64_t>& offsets)
{
    const std::vector<XMp4StscEntry>& runs = stsc.entries;
    for (size_t i = 0; i < runs.size(); ++i) {
        // Each run covers its chunks up to the next run's first chunk; the last one up to
        // the end of the chunk offsets.
        const uint64_t first = runs[i].firstChunk;
        // With 5 offsets and runs starting at chunks 1 and 4, the first run covers 1 to 3 and the
        // second, ending at 1 + 5 = 6, covers 4 and 5. Counting from the first run also rejects a
        // table that does not start at chunk 1: starting at 2 gives 7, and 7 - 1 exceeds 5.
        const uint64_t end = i + 1 < runs.size() ? runs[i + 1].firstChunk : runs[0].firstChunk + offsets.size();
        // Runs may not go backwards; two with the same first chunk leave the earlier one empty.
        // The first two tests keep end - 1 from wrapping, and the last keeps offsets[chunk - 1] in
        // range.
        if (first == 0 || end < first || end - 1 > offsets.size())
            return false;
        for (uint64_t chunk = first; chunk < end; ++chunk) {
            XMp4ChunkEntry entry;
            entry.offset = offsets[chunk - 1];
            entry.samplesPerChunk = runs[i].samplesPerChunk;
            entry.sampleDescriptionIndex = runs[i].sampleDescriptionIndex;
            chunks.push_back(entry);
        }
    }
    return true;
}

bool XMp4TrackBase::BuildSamples(const XMp4StszBox& stsz, const XMp4SttsBox& stts, const XMp4StssBox* stss,
                                 uint64_t fileLength)
{
    // Every count is weighed against the bytes that must hold it and against the other
    // tables before anything is allocated from it: a crafted count must cost nothing.
    const uint64_t sizeCount = stsz.sampleSize != 0 ? stsz.sampleCount : stsz.sizes.size();
    // With one common size there is no table to bound the count, so the file does: 1000-byte
    // samples in a file of 1,000,000 bytes can number at most 1000.
    if (stsz.sampleSize != 0 && sizeCount > fileLength / stsz.sampleSize)
        return false;
    uint64_t timedCount = 0;
    for (const XMp4SttsEntry& run : stts.entries)
        timedCount += run.sampleCount;
    if (timedCount != sizeCount)
        return false;
    // The listed sync samples, sorted; the table itself was bounded by its box.
    std::vector<uint32_t> listedSync;
    if (stss) {
        listedSync.reserve(stss->entries.size());
        for (const XMp4NumberEntry& listed : stss->entries)
            listedSync.push_back(static_cast<uint32_t>(listed.value));
        // The binary search below needs ascending order, which the file may not supply.
        std::sort(listedSync.begin(), listedSync.end());
    }
    samples.reserve(sizeCount);
    uint64_t number = 1;
    uint64_t time = 0;
    uint64_t totalBytes = 0;  // samples do not overlap, so together they fit in the file
    size_t timeRun = 0;
    uint64_t usedOfRun = 0;
    for (size_t c = 0; c < chunks.size(); ++c) {
        XMp4ChunkEntry& chunk = chunks[c];
        // Sample numbers start at 1. A chunk without samples gets the number of the next sample.
        chunk.firstSample = static_cast<uint32_t>(number);
        uint64_t offset = chunk.offset;
        for (uint32_t i = 0; i < chunk.samplesPerChunk; ++i, ++number) {
            // Keeps the sizes lookup below in range when the chunks claim more samples than the
            // size table has.
            if (number > sizeCount)
                return false;
            const uint32_t size = stsz.sampleSize != 0 ? stsz.sampleSize : stsz.sizes[number - 1];
            totalBytes += size;
            // The offset is tested first so that the subtraction cannot wrap: in a 1000-byte file,
            // a sample at 900 may have 100 bytes but not 101.
            if (offset > fileLength || size > fileLength - offset || totalBytes > fileLength)
                return false;
            XMp4SampleEntry sample;
            sample.chunk = static_cast<uint32_t>(c + 1);
            sample.indexInChunk = i;
            sample.offset = offset;
            sample.size = size;
            sample.decodingTime = time;
            // Without an "stss" table each sample counts as a sync sample; with an empty one none
            // does.
            sample.sync = !stss || std::binary_search(listedSync.begin(), listedSync.end(), number);
            samples.push_back(sample);
            offset += size;

            // The time is advanced after the sample is stored, so a delta sets the start of the
            // following sample. Runs of 2 samples at 100 and 1 at 50 give the times 0, 100 and
            // 200. This is a loop and not a single step so that runs with a count of zero are
            // passed over.
            while (timeRun < stts.entries.size() && usedOfRun >= stts.entries[timeRun].sampleCount) {
                ++timeRun;
                usedOfRun = 0;
            }
            if (timeRun < stts.entries.size()) {
                time += stts.entries[timeRun].sampleDelta;
                ++usedOfRun;
            }
        }
    }
    return true;
}

}  // namespace YK::Utility
