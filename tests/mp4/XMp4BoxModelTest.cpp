// The box tree and the track tables on hand-made boxes.
#include "mp4/XMp4BoxItem.h"
#include "mp4/XMp4Boxes.h"
#include "mp4/XMp4TrackBase.h"

#include "BoxBytes.h"

#include <gtest/gtest.h>

using namespace YK::Utility;
using namespace BoxBytes;

namespace {

// Parses a whole buffer as if it were a file, with the top-level boxes becoming children of root.
void Parse(XMp4BoxItem& root, const Bytes& bytes)
{
    root.ParseBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Lists the direct children in file order, which lets a test check in one comparison what was
// kept, what was dropped and where the walk ended.
std::vector<std::string> ChildTypes(const XMp4BoxItem& item)
{
    std::vector<std::string> types;
    for (const auto& child : item.Children())
        types.push_back(child->Type());
    return types;
}

Bytes TrakWithId(uint32_t id)
{
    return Box("trak", Tkhd(id, 0, 0));
}

// Gives 0 when there is no "tkhd" or its box has another class, so the tests number their tracks
// from 1. Find is used because it returns null for a missing child, where the index operator
// returns the item itself.
uint32_t TrackId(const XMp4BoxItem& trak)
{
    const XMp4BoxItem* tkhd = trak.Find("tkhd");
    return tkhd && tkhd->BoxAs<XMp4TkhdBox>() ? tkhd->BoxAs<XMp4TkhdBox>()->trackId : 0;
}

}  // namespace

TEST(XMp4BoxTree, WalksKnownBoxesAndPassesOverTheRest)
{
    // "udta" stands for a box the parser does not know. It appears at the top and inside "moov",
    // and both times the boxes after it must still be found.
    const Bytes file = Box("ftyp", "isom" + U32(512)) + Box("free", Zeros(20)) + Box("udta", Zeros(12))
                       + LargeBox("free", Zeros(8)) + Box("mdat", Zeros(30))
                       + Box("moov", Box("udta", Zeros(4)) + TrakWithId(1));
    XMp4BoxItem root;
    Parse(root, file);

    EXPECT_EQ(ChildTypes(root), (std::vector<std::string>{"ftyp", "free", "free", "mdat", "moov"}));
    // Index 2 is the second "free", as the "udta" before it got no item. The size is the real one
    // and not the marker 1 from the 32-bit field: a 16-byte header and 8 bytes of content.
    EXPECT_EQ(root.Children()[2]->Box()->size, 24u);
    EXPECT_EQ(root.Children()[2]->Box()->largeSize, 24u);
    EXPECT_EQ(root.Children()[0]->BoxAs<XMp4FtypBox>()->majorBrand, "isom");
    EXPECT_EQ(ChildTypes(root["moov"]), (std::vector<std::string>{"trak"}));
    EXPECT_EQ(TrackId(root["moov"]["trak"]), 1u);
    EXPECT_EQ(root["moov"].Parent(), &root);
}

TEST(XMp4BoxTree, SizesThatEndOrStretchTheWalk)
{
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::string> types;
        uint64_t lastSize;
    };
    const Bytes ftyp = Box("ftyp", "isom" + U32(0));
    // "ftyp" takes 8 + 8 = 16 bytes, so a last size of 16 means that nothing after it was
    // accepted, not even the valid "moov" behind a bad size. Size 0 covers the 8-byte header and
    // 100 bytes of content, hence 108. A large size must be at least 16, the length of its own
    // header, so 15 is refused. The all-ones size would wrap to 15 if it were added to offset 16.
    const Case cases[] = {
        {"size 0 runs to the end of the file", ftyp + BoxWithSize(0, "mdat", Zeros(100)), {"ftyp", "mdat"}, 108},
        {"size below the header ends the walk", ftyp + BoxWithSize(4, "free", Zeros(4)) + Box("moov", ""), {"ftyp"}, 16},
        {"large size below the header ends the walk", ftyp + U32(1) + "free" + U64(15) + Box("moov", ""), {"ftyp"}, 16},
        {"box beyond the end of the file ends the walk", ftyp + BoxWithSize(1000, "moov", Zeros(8)), {"ftyp"}, 16},
        {"cut-off header ends the walk", ftyp + U32(8) + "mo", {"ftyp"}, 16},
        {"large size beyond the file", ftyp + U32(1) + "mdat" + U64(~0ull) + Zeros(8), {"ftyp"}, 16},
    };
    for (const Case& c : cases) {
        XMp4BoxItem root;
        Parse(root, c.file);
        EXPECT_EQ(ChildTypes(root), c.types) << c.name;
        // back() needs at least one child, which the leading "ftyp" provides in each case.
        EXPECT_EQ(root.Children().back()->Box()->size, c.lastSize) << c.name;
    }
}

TEST(XMp4BoxTree, ChildBoxesStayInsideTheirParent)
{
    // A child that claims more than its parent holds ends the parent's walk only.
    const Bytes moov = Box("moov", TrakWithId(1) + BoxWithSize(0x100, "trak", Tkhd(2, 0, 0)));
    const Bytes inner0 = Box("moov", TrakWithId(3) + BoxWithSize(0, "trak", Tkhd(4, 0, 0)));
    XMp4BoxItem root;
    // The closing "mdat" shows that the outer walk goes on at the end stated by the parent,
    // whatever a child claimed.
    Parse(root, moov + inner0 + Box("mdat", ""));

    EXPECT_EQ(ChildTypes(root), (std::vector<std::string>{"moov", "moov", "mdat"}));
    EXPECT_EQ(root["0_moov"].GetAll("trak").size(), 1u);
    // size 0 inside a box runs to the end of that box
    ASSERT_EQ(root["1_moov"].GetAll("trak").size(), 2u);
    // "trak_" picks the last track, so this is the one with size 0, read with its content.
    EXPECT_EQ(TrackId(root["1_moov"]["trak_"]), 4u);
}

TEST(XMp4BoxTree, DeepNestingIsCutOff)
{
    // Makes 201 boxes, each inside the next. The test shows a cut only while kMaxDepth is below
    // 200.
    Bytes nested = Box("trak", "");
    for (int i = 0; i < 200; ++i)
        nested = Box(i % 2 ? "moov" : "trak", nested);
    XMp4BoxItem root;
    Parse(root, nested);
    int depth = 0;
    // Each box has at most one child here, so following the first one measures the full depth
    // below the root.
    for (const XMp4BoxItem* item = &root; !item->Children().empty(); item = item->Children().front().get())
        ++depth;
    EXPECT_EQ(depth, XMp4BoxItem::kMaxDepth + 1);
}

TEST(XMp4BoxTree, KeysPickChildrenByTypeAndPosition)
{
    XMp4BoxItem root;
    Parse(root, Box("moov", TrakWithId(1) + Box("free", "") + TrakWithId(2) + TrakWithId(3)));
    XMp4BoxItem& moov = root["moov"];
    // A plain type picks the first match. A number in front counts from the start and a number
    // behind counts from the end, both from 0 and among boxes of that type only, so "free" does
    // not shift them. A missing number means 0. Numbers wrap at 256: 257 becomes 1 from the start,
    // which is track 2, and 258 becomes 2 from the end, which is track 1.
    const std::pair<const char*, uint32_t> picks[] = {
        {"trak", 1}, {"trak_0", 3}, {"trak_1", 2}, {"trak_2", 1}, {"0_trak", 1}, {"2_trak", 3},
        {"trak_", 3}, {"_trak", 1}, {"257_trak", 2}, {"trak_258", 1},
    };
    for (const auto& [key, id] : picks)
        EXPECT_EQ(TrackId(moov[key]), id) << key;

    // A key without a match gives back the item itself, so chained lookups never hit null but can
    // silently stay on the parent. Use Has or Find where absence matters. "moov" fails too,
    // because an item is not its own child.
    for (const char* missing : {"trak_3", "3_trak", "mdia", "trak_x", "x_trak", "tra", "moov"})
        EXPECT_EQ(&moov[missing], &moov) << missing;
    EXPECT_TRUE(moov.Has("trak"));
    EXPECT_FALSE(moov.Has("mdia"));
    EXPECT_EQ(moov.Find("mdia"), nullptr);
}

TEST(XMp4BoxTree, ParameterSetBoxes)
{
    const Bytes avc1 = VisualEntry("avc1", 640, 360, AvcC({"\x67\x42\xC0\x1E", "\x67\x01"}, {"\x68\xCE"}));
    // The low six bits of the first number are the unit type and 0x80 is the completeness flag, so
    // 0xA1 is type 33, the SPS, and must not be mistaken for another type. 0x20 is the VPS, 0x22
    // the PPS and 0x27 an SEI type.
    const Bytes hev1 = VisualEntry("hev1", 1920, 1080,
                                   HvcC({{0x20, {"\x40\x01"}},
                                         {0xA1, {"\x42\x01\xAA", "\x42\x01\xBB"}},  // array completeness set
                                         {0x27, {"\x4E\x01"}},                     // SEI: dropped
                                         {0x22, {"\x44\x01"}}}));
    XMp4BoxItem root;
    Parse(root, FullBox("stsd", U32(2) + avc1 + hev1));

    const auto* avcC = root["stsd"]["avc1"]["avcC"].BoxAs<XMp4AvcCBox>();
    ASSERT_NE(avcC, nullptr);
    EXPECT_EQ(avcC->nalLengthSize, 4);
    EXPECT_EQ(avcC->profile, 0x42);
    // Both sets must come back in file order and with their own lengths, 4 and 2 bytes.
    EXPECT_EQ(avcC->sps, (XMp4ByteList{{0x67, 0x42, 0xC0, 0x1E}, {0x67, 0x01}}));
    EXPECT_EQ(avcC->pps, (XMp4ByteList{{0x68, 0xCE}}));
    EXPECT_EQ(root["stsd"]["avc1"].BoxAs<XMp4Avc1Box>()->width, 640);

    const auto* hev1Box = root["stsd"]["hev1"].BoxAs<XMp4Hev1Box>();
    const auto* hvcC = root["stsd"]["hev1"]["hvcC"].BoxAs<XMp4HvcCBox>();
    ASSERT_NE(hvcC, nullptr);
    EXPECT_EQ(hev1Box->height, 1080);
    EXPECT_EQ(hvcC->levelIdc, 93);
    EXPECT_EQ(hvcC->vps, (XMp4ByteList{{0x40, 0x01}}));
    EXPECT_EQ(hvcC->sps, (XMp4ByteList{{0x42, 0x01, 0xAA}, {0x42, 0x01, 0xBB}}));
    EXPECT_EQ(hvcC->pps, (XMp4ByteList{{0x44, 0x01}}));
}

TEST(XMp4BoxTree, CutOffTablesDropTheirBox)
{
    // Counts that claim more entries than the box holds: the box gets no item.
    const Bytes boxes[] = {
        FullBox("stco", U32(1000) + U32(8)),
        FullBox("co64", U32(2) + U64(8)),
        FullBox("stsz", U32(0) + U32(0x40000000)),
        FullBox("stsc", U32(2) + U32(1) + U32(1) + U32(1)),
        FullBox("stts", U32(0xFFFFFFFF)),
        Box("avcC", U8(1) + U8(0x42) + U8(0) + U8(0x1E) + U8(0xFF) + U8(0xE1) + U16(50) + "\x67"),
        HvcC({{0x21, {"\x42\x01"}}}).substr(0, 36),
        FullBox("tkhd", Zeros(20)),
    };
    // Counts have to be checked against the bytes left before any entry is read. The "stsz" count
    // 0x40000000 is picked for its product: times 4 bytes it is 2^32, which is 0 in 32-bit
    // arithmetic and would seem to fit. The "avcC" box claims a 50-byte SPS but holds one byte of
    // it.
    for (const Bytes& box : boxes) {
        // Cutting the "hvcC" leaves its old size in the header. That would end the walk as an
        // oversized box before its content was looked at, so the size is set to the real length.
        const Bytes fixed = U32(static_cast<uint32_t>(box.size())) + box.substr(4);  // size of what is left
        XMp4BoxItem root;
        Parse(root, Box("stbl", fixed + Box("free", "")));
        // "free" being found proves that a dropped box does not stop its neighbours from being
        // parsed.
        EXPECT_EQ(ChildTypes(root["stbl"]), (std::vector<std::string>{"free"})) << box.substr(4, 4);
    }
}

TEST(XMp4BoxTree, CopyFromTakesBoxesOfTheSameClassOnly)
{
    XMp4BoxItem root;
    Parse(root, Stco({7, 9}) + Stss({1}) + VisualEntry("hev1", 8, 6, ""));
    XMp4StcoBox copy;
    EXPECT_TRUE(copy.CopyFrom(*root["stco"].Box()));
    ASSERT_EQ(copy.entries.size(), 2u);
    EXPECT_EQ(copy.entries[1].value, 9u);
    // "stco" and "stss" are both lists of numbers, yet their classes differ and the copy is
    // refused.
    EXPECT_FALSE(copy.CopyFrom(*root["stss"].Box()));
    XMp4Avc1Box avc1;
    // The same goes for the two video sample entries, though both have a width and a height.
    EXPECT_FALSE(avc1.CopyFrom(*root["hev1"].Box()));
    XMp4Hev1Box hev1;
    EXPECT_TRUE(hev1.CopyFrom(*root["hev1"].Box()));
    EXPECT_EQ(hev1.width, 8);
}

namespace {

// One set of tables and what BuildTables should make of it. When builds is false, samples stays
// empty.
struct TableCase {
    const char* name;
    Bytes stbl;  // boxes inside "stbl"
    // Passed to BuildTables as a plain number, so cases can place samples past 4 GiB without any
    // such data.
    uint64_t fileLength;
    bool builds;
    // chunk, index in chunk, offset, size, time, sync
    std::vector<std::vector<uint64_t>> samples;
};

// Flattens the samples into rows of numbers in the order given in TableCase, so that whole tables
// can be compared at once.
std::vector<std::vector<uint64_t>> Rows(const XMp4TrackBase& track)
{
    std::vector<std::vector<uint64_t>> rows;
    for (const XMp4SampleEntry& s : track.samples)
        rows.push_back({s.chunk, s.indexInChunk, s.offset, s.size, s.decodingTime, s.sync});
    return rows;
}

}  // namespace

TEST(XMp4TrackTables, ChunkAndSampleArithmetic)
{
    // Time tables are runs of (count, duration), and a sample's time is the sum of the durations
    // before it. With runs {2, 0}, {0, 7}, {3, 3000} the empty run adds nothing, the third sample
    // is still at 0 and the fourth at 3000. The counts must add up to the number of samples; one
    // too few or too many fails the build.
    const Bytes stts5 = Stts({{5, 10}});
    // Chunk runs are (first chunk, samples per chunk, description), counted from 1, and each lasts
    // until the next run or the last chunk. In "two runs" chunks 1 and 2 hold two samples and
    // chunks 3 and 4 hold one. The fourth sample follows one of 3 bytes in the chunk at 200, so it
    // starts at 203. Without a sync table every sample is a sync sample; with an empty one none
    // is, and the listed number 9 beyond three samples is ignored. A sample may end exactly at the
    // file length, as 8 + 5 * 1000 = 5008 does.
    const TableCase cases[] = {
        {"one run of one sample per chunk", Stsc({{1, 1, 1}}) + Stco({100, 200, 300}) + Stsz(0, {10, 20, 30}) + Stts({{3, 10}}),
         1000, true, {{1, 0, 100, 10, 0, 1}, {2, 0, 200, 20, 10, 1}, {3, 0, 300, 30, 20, 1}}},
        {"two runs", Stsc({{1, 2, 1}, {3, 1, 1}}) + Stco({100, 200, 300, 400}) + Stsz(0, {1, 2, 3, 4, 5, 6}) + Stts({{6, 1}}),
         1000, true,
         {{1, 0, 100, 1, 0, 1}, {1, 1, 101, 2, 1, 1}, {2, 0, 200, 3, 2, 1}, {2, 1, 203, 4, 3, 1},
          {3, 0, 300, 5, 4, 1}, {4, 0, 400, 6, 5, 1}}},
        {"fixed sample size", Stsc({{1, 5, 1}}) + Stco({8}) + Stsz(1000, {}, 5) + stts5, 5008, true,
         {{1, 0, 8, 1000, 0, 1}, {1, 1, 1008, 1000, 10, 1}, {1, 2, 2008, 1000, 20, 1}, {1, 3, 3008, 1000, 30, 1},
          {1, 4, 4008, 1000, 40, 1}}},
        {"listed sync samples", Stsc({{1, 1, 1}}) + Stco({0, 1, 2}) + Stsz(1, {}, 3) + Stts({{3, 0}}) + Stss({1, 3, 9}),
         10, true, {{1, 0, 0, 1, 0, 1}, {2, 0, 1, 1, 0, 0}, {3, 0, 2, 1, 0, 1}}},
        {"empty sync table", Stsc({{1, 2, 1}}) + Stco({0}) + Stsz(1, {}, 2) + Stts({{2, 0}}) + Stss({}), 10, true,
         {{1, 0, 0, 1, 0, 0}, {1, 1, 1, 1, 0, 0}}},
        {"first duration 0, then runs", Stsc({{1, 1, 1}}) + Stco({0, 1, 2, 3, 4}) + Stsz(1, {}, 5) + Stts({{2, 0}, {0, 7}, {3, 3000}}),
         10, true,
         {{1, 0, 0, 1, 0, 1}, {2, 0, 1, 1, 0, 1}, {3, 0, 2, 1, 0, 1}, {4, 0, 3, 1, 3000, 1}, {5, 0, 4, 1, 6000, 1}}},
        {"run with no samples", Stsc({{1, 0, 1}, {2, 1, 1}}) + Stco({0, 5}) + Stsz(1, {}, 1) + Stts({{1, 1}}), 10, true,
         {{2, 0, 5, 1, 0, 1}}},
        {"empty tables", Stsc({}) + Stco({}) + Stsz(0, {}) + Stts({}), 0, true, {}},
        {"64-bit chunk offsets past 4 GiB", Stsc({{1, 1, 1}}) + Co64({0x100000000, 0x100000010}) + Stsz(0, {16, 8}) + Stts({{2, 10}}),
         0x100000018, true, {{1, 0, 0x100000000, 16, 0, 1}, {2, 0, 0x100000010, 8, 10, 1}}},

        {"first chunk 0", Stsc({{0, 1, 1}}) + Stco({0}) + Stsz(1, {}, 1) + stts5, 10, false, {}},
        {"chunk beyond the offsets", Stsc({{1, 1, 1}, {5, 1, 1}}) + Stco({0, 1, 2}) + Stsz(1, {}, 9) + stts5, 10, false, {}},
        {"first run starts late", Stsc({{2, 1, 1}}) + Stco({0, 1, 2}) + Stsz(1, {}, 9) + stts5, 10, false, {}},
        {"runs out of order", Stsc({{1, 1, 1}, {3, 1, 1}, {2, 1, 1}}) + Stco({0, 1, 2}) + Stsz(1, {}, 9) + stts5, 10, false, {}},
        {"more samples than sizes", Stsc({{1, 2, 1}}) + Stco({0, 4, 8}) + Stsz(0, {1, 1, 1, 1, 1}) + stts5, 20, false, {}},
        {"sample beyond the file", Stsc({{1, 1, 1}}) + Stco({0, 10}) + Stsz(1, {}, 2) + stts5, 10, false, {}},
        {"sample running past the file", Stsc({{1, 1, 1}}) + Stco({0, 5}) + Stsz(0, {1, 6}) + stts5, 10, false, {}},
        {"overlapping samples beyond the file size", Stsc({{1, 1, 1}}) + Stco({0, 0}) + Stsz(600, {}, 2) + stts5, 1000, false, {}},
        {"time table shorter than the samples", Stsc({{1, 3, 1}}) + Stco({0}) + Stsz(1, {}, 3) + Stts({{1, 5}}), 10, false, {}},
        {"time table longer than the samples", Stsc({{1, 3, 1}}) + Stco({0}) + Stsz(1, {}, 3) + Stts({{4, 5}}), 10, false, {}},
        {"more fixed-size samples than the file holds", Stsc({{1, 1, 1}}) + Stco({0}) + Stsz(4, {}, 3) + Stts({{3, 1}}), 10, false, {}},
        {"huge counts", Stsc({{1, 0xFFFFFFFF, 1}}) + Stco({0}) + Stsz(1, {}, 0xFFFFFFFF) + stts5, 4096, false, {}},
        {"no chunk offsets", Stsc({{1, 1, 1}}) + Stsz(1, {}, 1) + stts5, 10, false, {}},
        {"64-bit sample beyond the file", Stsc({{1, 1, 1}}) + Co64({0, 0x100000000}) + Stsz(1, {}, 2) + stts5, 0x100000000, false, {}},
        {"both chunk offset tables", Stsc({{1, 1, 1}}) + Stco({0}) + Co64({0}) + Stsz(1, {}, 1) + stts5, 10, false, {}},
        {"no sizes", Stsc({{1, 1, 1}}) + Stco({0}) + stts5, 10, false, {}},
        {"no chunk runs", Stco({0}) + Stsz(1, {}, 1) + stts5, 10, false, {}},
        {"no times", Stsc({{1, 1, 1}}) + Stco({0}) + Stsz(1, {}, 1), 10, false, {}},
    };
    // Among the refused cases, two overlapping samples of 600 bytes each fit into 1000, but their
    // sum of 1200 does not. The huge counts must be turned down by comparing them with the file
    // length, as building 0xFFFFFFFF entries first would exhaust memory.
    for (const TableCase& c : cases) {
        XMp4BoxItem root;
        Parse(root, Box("stbl", c.stbl));
        XMp4TrackBase track;
        // Needed because the index operator returns root when "stbl" is missing, and the refused
        // cases would then pass for the wrong reason.
        ASSERT_TRUE(root.Has("stbl"));
        EXPECT_EQ(track.BuildTables(root["stbl"], c.fileLength), c.builds) << c.name;
        // Also checked after a refusal: a failed build must leave no samples from the part it had
        // worked through.
        EXPECT_EQ(Rows(track), c.samples) << c.name;
    }
}

TEST(XMp4TrackTables, ChunksRecordTheirFirstSample)
{
    XMp4BoxItem root;
    // Two samples in each of chunks 1 and 2, then one in each of chunks 3 and 4, which also switch
    // to description 2.
    Parse(root, Box("stbl", Stsc({{1, 2, 1}, {3, 1, 2}}) + Stco({0, 10, 20, 30}) + Stsz(1, {}, 6) + Stts({{6, 1}})));
    XMp4TrackBase track;
    ASSERT_TRUE(track.BuildTables(root["stbl"], 100));
    ASSERT_EQ(track.chunks.size(), 4u);
    // Sample numbers count from 1: chunk 1 holds samples 1 and 2, chunk 2 holds 3 and 4, so chunk
    // 3 begins at 5 and chunk 4 at 6.
    const uint32_t firstSamples[] = {1, 3, 5, 6};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(track.chunks[i].firstSample, firstSamples[i]);
        EXPECT_EQ(track.chunks[i].offset, 10 * i);
        EXPECT_EQ(track.chunks[i].sampleDescriptionIndex, i < 2 ? 1u : 2u);
    }
}

TEST(XMp4BoxTree, AudioEntryAndItsDescriptor)
{
    XMp4BoxItem root;
    Parse(root, Mp4a());
    const auto* mp4a = root["mp4a"].BoxAs<XMp4Mp4aBox>();
    const auto* esds = root["mp4a"]["esds"].BoxAs<XMp4EsdsBox>();
    ASSERT_NE(mp4a, nullptr);
    ASSERT_NE(esds, nullptr);
    // The rate and the channel count appear twice, in the sample entry and in the decoder
    // configuration inside "esds". Both places are checked, since each is parsed on its own.
    EXPECT_EQ(mp4a->sampleRate, 16000u);
    EXPECT_EQ(mp4a->channelCount, 1);
    EXPECT_EQ(esds->esId, 1);
    // 0x40 is the object type of MPEG-4 audio and stream type 5 is audio. Audio object type 2, AAC
    // LC, comes from the decoder configuration and is a separate number space.
    EXPECT_EQ(esds->objectType, 0x40);
    EXPECT_EQ(esds->streamType, 5);
    EXPECT_EQ(esds->maxBitrate, 64000u);
    EXPECT_EQ(esds->audioObjectType, 2);
    EXPECT_EQ(esds->samplingFrequency, 16000u);
    EXPECT_EQ(esds->channelConfiguration, 1);
}
