// The reader on small recordings laid out by hand, and on every cut and damaged copy of one.
#include "mp4/MP4Spliter.h"

#include "mp4/Mp4File.h"

#include "AllocationMeter.h"
#include "BoxBytes.h"
#include "MediaTool.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace YK::Utility;
using namespace BoxBytes;

namespace {

// The length is given because the bytes start with zeros: a string built from the bare literal
// would stop at the first one and be empty.
const Bytes kStart("\0\0\0\1", 4);

// What the test varies of a recording; the defaults give a valid H.264 file with five
// video samples, the last one shorter than its length field, and moov after mdat.
struct Recording {
    std::string entry = "avc1";
    bool withConfig = true;
    std::vector<Bytes> vps{"\x40\x01\x0C"};
    std::vector<Bytes> sps{"\x67\x42\xC0\x1E"};
    std::vector<Bytes> pps{"\x68\xCE"};
    bool video = true;
    bool audio = false;
    bool audioFirst = false;
    bool otherTrackFirst = false;
    // Switches the fifth sample in the tables and in the media together, so the recording stays
    // consistent with either four or five samples.
    bool shortSample = true;
    // Added to every chunk offset. It is 64-bit so that it can pass 4 GiB, but such a shift
    // survives only with wideOffsets, since "stco" takes the low 32 bits.
    uint64_t chunkShift = 0;
    bool wideOffsets = false;  // "co64" in place of "stco"
    bool largeMdat = false;
    bool moovSizeZero = false;
    bool withMoov = true;
    Bytes tail;  // appended after everything
    Bytes videoTables;  // in place of the video track's sample tables when set
};

// Samples: a key slice, a slice, a key frame of two NAL units, a slice whose length field
// overstates it, and 3 bytes.
const std::vector<Bytes> kSamples{
    Bytes("\0\0\0\5\x65\1\2\3\4", 9),
    Bytes("\0\0\0\3\x41\5\6", 7),
    Bytes("\0\0\0\2\x06\7\0\0\0\3\x41\x08\x09", 13),
    Bytes("\0\0\0\x09\x41\x0A", 6),
    Bytes("\0\0\1", 3),
};

// Rate 0x10000 is 1.0 in 16.16 fixed point and volume 0x100 is 1.0 in 8.8. The movie duration
// stays 0, so a duration the reader reports cannot have come from here.
Bytes Mvhd()
{
    return FullBox("mvhd", U32(0) + U32(0) + U32(1000) + U32(0) + U32(0x10000) + U16(0x100) + Zeros(10)
                               + Zeros(36) + Zeros(24) + U32(3));
}

Bytes VideoTrak(const Recording& r, uint32_t base)
{
    Bytes config;
    if (r.withConfig && r.entry == "avc1")
        config = AvcC(r.sps, r.pps);
    // The default SPS and PPS bytes serve both codecs. Under "hev1" the SPS byte 0x67 would read
    // as NAL type 51, yet the tests expect the unit back unchanged, so it is the array type 0x21
    // that makes it an SPS.
    if (r.withConfig && r.entry == "hev1")
        config = HvcC({{0x20, r.vps}, {0x21, r.sps}, {0x22, r.pps}});
    const Bytes stsd = FullBox("stsd", U32(1) + VisualEntry(r.entry, 320, 240, config));
    const uint64_t at = base + r.chunkShift;
    // Times are sums of the earlier deltas: samples 1 to 3 start at 0, sample 4 at 3000 ticks and
    // sample 5 at 6000. The third "stsc" run exists only with five samples, when chunk 3 holds two
    // of them; otherwise the run from chunk 2 covers it too.
    const Bytes tables = r.shortSample
        ? Stts({{2, 0}, {3, 3000}}) + Stsc({{1, 2, 1}, {2, 1, 1}, {3, 2, 1}}) + Stsz(0, {9, 7, 13, 6, 3})
        : Stts({{2, 0}, {2, 3000}}) + Stsc({{1, 2, 1}, {2, 1, 1}}) + Stsz(0, {9, 7, 13, 6});
    // Chunk 1 holds 9 + 7 = 16 bytes and chunk 2 holds 13, so the chunks start 0, 16 and 29 bytes
    // into the media. Changing a sample's length means changing these and the "stsz" sizes.
    const std::vector<uint64_t> chunks{at, at + 16, at + 29};
    const Bytes offsets = r.wideOffsets
        ? Co64(chunks)
        : Stco({static_cast<uint32_t>(chunks[0]), static_cast<uint32_t>(chunks[1]), static_cast<uint32_t>(chunks[2])});
    // Only "stsd" is kept here. Given tables must bring their own chunk offsets, and chunkShift
    // and wideOffsets have no effect on them.
    if (!r.videoTables.empty())
        return Trak(Tkhd(1, 320, 240), "vide", 90000, stsd + r.videoTables);
    return Trak(Tkhd(1, 320, 240), "vide", 90000, stsd + tables + offsets + Stss({1, 3}));
}

// The single audio sample is the first 4 bytes of the media, shared with the first video sample,
// so adding audio moves no video offset.
Bytes AudioTrak(uint32_t base)
{
    const Bytes stsd = FullBox("stsd", U32(1) + Mp4a());
    return Trak(Tkhd(2, 0, 0), "soun", 16000,
                stsd + Stts({{1, 1024}}) + Stsc({{1, 1, 1}}) + Stsz(0, {4}) + Stco({base}));
}

Bytes Build(const Recording& r)
{
    const Bytes ftyp = Box("ftyp", "isom" + U32(0x200) + "isomavc1");
    Bytes media;
    for (size_t i = 0; i < kSamples.size() - (r.shortSample ? 0 : 1); ++i)
        media += kSamples[i];
    const Bytes mdat = r.largeMdat ? LargeBox("mdat", media) : Box("mdat", media);
    // File offset of the first media byte. The "ftyp" box takes 24 bytes, so this is 32 with the
    // 8-byte "mdat" header and 40 with the 16-byte one of a large size. It holds only while
    // nothing else comes before "mdat".
    const uint32_t base = static_cast<uint32_t>(ftyp.size() + mdat.size() - media.size());

    std::vector<Bytes> traks;
    if (r.otherTrackFirst)
        traks.push_back(Trak(Tkhd(3, 0, 0), "text", 1000, Stts({}) + Stsc({}) + Stsz(0, {}) + Stco({})));
    if (r.video)
        traks.push_back(VideoTrak(r, base));
    if (r.audio)
        traks.insert(r.audioFirst ? traks.begin() : traks.end(), AudioTrak(base));
    Bytes moovBody = Mvhd();
    for (const Bytes& trak : traks)
        moovBody += trak;
    // Size 0 means that the box runs to the end of the file, so a tail added in that case would
    // become part of "moov".
    Bytes moov = r.moovSizeZero ? BoxWithSize(0, "moov", moovBody) : Box("moov", moovBody);
    if (!r.withMoov)
        moov.clear();
    return ftyp + mdat + moov + r.tail;
}

// One reader and one path serve a whole test. Each Open overwrites the file and reopens the same
// reader, so tests that need default values assign a new reader first.
class HandMadeRecording : public ::testing::Test {
protected:
    // Writes the bytes to a file and opens it.
    bool Open(const Bytes& bytes)
    {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed write is recorded and the open still runs.
        EXPECT_TRUE(MediaTool::WriteFile(m_path, QByteArray(bytes.data(), static_cast<int>(bytes.size()))));
        return reader.Open(m_path.toStdString());
    }

    // Reads every frame and the duration, as a caller would after a successful open.
    void ReadEverything()
    {
        // Results are ignored: a damaged file may give any answer, as long as the calls return.
        MP4Spliter::FrameData frame;
        for (unsigned i = 0; i < reader.GetFrameCount(); ++i)
            reader.ReadFrame(i, &frame);
        reader.GetDuration();
    }

    QTemporaryDir m_dir;
    // Built from m_dir, so it must be declared after it.
    QString m_path = m_dir.filePath("recording.mp4");
    MP4Spliter reader;
};

Bytes Bytes_(const MP4Spliter::FrameData& frame)
{
    return Bytes(frame.data.begin(), frame.data.end());
}

}  // namespace

TEST_F(HandMadeRecording, FramesComeBackAsAnnexB)
{
    for (const std::string entry : {"avc1", "hev1"}) {
        Recording r;
        r.entry = entry;
        ASSERT_TRUE(Open(Build(r))) << entry;
        const bool h265 = entry == "hev1";
        // Key frames are expected to start with the parameter sets, each behind a start code, with
        // the VPS first for H.265 only.
        const Bytes sets = (h265 ? kStart + r.vps[0] : Bytes()) + kStart + r.sps[0] + kStart + r.pps[0];
        struct Expected {
            int type;
            int64_t time;
            Bytes data;
        };
        // Each 4-byte length turns into a start code, so the 13-byte third sample gives two units.
        // It is a key frame because "stss" lists it; neither of its units is an IDR slice. The
        // fourth sample claims 9 bytes but has 2, and those 2 are returned. Its time is 3000 /
        // 90000 s, cut to 33 ms.
        const Expected expected[] = {
            {1, 0, sets + kStart + Bytes("\x65\1\2\3\4", 5)},
            {2, 0, kStart + Bytes("\x41\5\6", 3)},
            {1, 0, sets + kStart + Bytes("\x06\7", 2) + kStart + Bytes("\x41\x08\x09", 3)},
            {2, 33, kStart + Bytes("\x41\x0A", 2)},
        };
        ASSERT_EQ(reader.GetFrameCount(), 5u);
        for (unsigned i = 0; i < 4; ++i) {
            MP4Spliter::FrameData frame;
            ASSERT_TRUE(reader.ReadFrame(i, &frame)) << entry << " " << i;
            EXPECT_EQ(frame.type, expected[i].type + (h265 ? 2 : 0)) << entry << " " << i;
            EXPECT_EQ(frame.time, expected[i].time) << entry << " " << i;
            EXPECT_EQ(Bytes_(frame), expected[i].data) << entry << " " << i;
            EXPECT_EQ(frame.width, 320);
            EXPECT_EQ(frame.height, 240);
        }
        // A sample shorter than its 4-byte length is refused, and so the duration is unknown.
        MP4Spliter::FrameData frame;
        EXPECT_FALSE(reader.ReadFrame(4, &frame));
        EXPECT_EQ(reader.GetDuration(), 0);

        // With the short sample gone, the last frame can be read, and its start time of 33 ms is
        // the duration.
        r.shortSample = false;
        ASSERT_TRUE(Open(Build(r)));
        EXPECT_EQ(reader.GetFrameCount(), 4u);
        EXPECT_EQ(reader.GetDuration(), 33);
    }
}

TEST_F(HandMadeRecording, WideChunkOffsetsReadLikeNarrowOnes)
{
    auto frames = [this](bool wideOffsets) {
        Recording r;
        r.shortSample = false;
        r.wideOffsets = wideOffsets;
        EXPECT_TRUE(Open(Build(r))) << wideOffsets;
        std::vector<std::tuple<int, int64_t, Bytes>> read;
        MP4Spliter::FrameData frame;
        for (unsigned i = 0; i < reader.GetFrameCount(); ++i) {
            EXPECT_TRUE(reader.ReadFrame(i, &frame)) << wideOffsets << " " << i;
            read.emplace_back(frame.type, frame.time, Bytes_(frame));
        }
        return read;
    };
    const auto narrow = frames(false);
    // Without this count, two empty lists would compare equal and the test would pass on files
    // that give no frames.
    EXPECT_EQ(narrow.size(), 4u);
    EXPECT_EQ(frames(true), narrow);
}

TEST_F(HandMadeRecording, WhichFilesOpen)
{
    struct Case {
        const char* name;
        std::function<void(Recording&)> change;
        bool opens;
        int panoX;
    };
    // The panorama values are little-endian while U32 writes big-endian: 0x10000000 is stored as
    // 10 00 00 00 and reads back as 16. The short box ends before all the values fit, so X stays 0
    // though the file opens. In the last case the low 32 bits of the offsets are valid positions,
    // so a reader that dropped the high half would wrongly open the file.
    const Case cases[] = {
        {"video only", [](Recording&) {}, true, 0},
        {"video and audio", [](Recording& r) { r.audio = true; }, true, 0},
        {"audio track first", [](Recording& r) { r.audio = r.audioFirst = true; r.entry = "hev1"; }, true, 0},
        {"moov of size 0 at the end", [](Recording& r) { r.moovSizeZero = true; }, true, 0},
        {"mdat with a large size", [](Recording& r) { r.largeMdat = true; }, true, 0},
        {"panorama box", [](Recording& r) { r.tail = U32(32) + Bytes("\xD9\x0E\0\0", 4) + U32(0) + U32(0x10000000) + Zeros(16); }, true, 16},
        {"short panorama box", [](Recording& r) { r.tail = U32(16) + Bytes("\xD9\x0E\0\0", 4) + U32(1) + U32(2); }, true, 0},
        {"unknown box at the end", [](Recording& r) { r.tail = Box("uuid", Zeros(20)); }, true, 0},
        {"trailing bytes shorter than a header", [](Recording& r) { r.tail = Zeros(5); }, true, 0},
        {"audio only", [](Recording& r) { r.video = false; r.audio = true; }, false, 0},
        {"no tracks", [](Recording& r) { r.video = false; }, false, 0},
        {"no movie box", [](Recording& r) { r.withMoov = false; }, false, 0},
        {"avcC without a PPS", [](Recording& r) { r.pps.clear(); }, false, 0},
        {"avcC without an SPS", [](Recording& r) { r.sps.clear(); }, false, 0},
        {"avc1 without avcC", [](Recording& r) { r.withConfig = false; }, false, 0},
        {"hev1 without a VPS", [](Recording& r) { r.entry = "hev1"; r.vps.clear(); }, false, 0},
        {"hev1 without hvcC", [](Recording& r) { r.entry = "hev1"; r.withConfig = false; }, false, 0},
        {"another sample entry", [](Recording& r) { r.entry = "mp4v"; }, false, 0},
        {"another handler first", [](Recording& r) { r.otherTrackFirst = true; }, false, 0},
        {"chunks beyond the file", [](Recording& r) { r.chunkShift = 100000; }, false, 0},
        {"64-bit chunk offsets", [](Recording& r) { r.wideOffsets = true; }, true, 0},
        {"64-bit chunks beyond the file", [](Recording& r) { r.wideOffsets = true; r.chunkShift = 100000; }, false, 0},
        {"64-bit chunks past 4 GiB", [](Recording& r) { r.wideOffsets = true; r.chunkShift = uint64_t{1} << 32; }, false, 0},
    };
    for (const Case& c : cases) {
        Recording r;
        c.change(r);
        // Panorama values outlive a failed open, so a reused reader could carry the 16 of one case
        // into the next.
        reader = MP4Spliter();
        EXPECT_EQ(Open(Build(r)), c.opens) << c.name;
        EXPECT_EQ(reader.GetPanoX(), c.panoX) << c.name;
        EXPECT_EQ(reader.GetFrameCount(), c.opens ? 5u : 0u) << c.name;
    }
}

TEST_F(HandMadeRecording, CutAndDamagedCopiesFailCleanly)
{
    Recording r;
    r.audio = true;
    r.tail = U32(32) + Bytes("\xD9\x0E\0\0", 4) + Zeros(24);
    const Bytes whole = Build(r);
    // The tail takes the last 32 bytes. Stopping before that point keeps every cut inside "moov"
    // or earlier; a cut exactly at the tail would leave a whole recording that opens.
    for (size_t length = 0; length + 32 < whole.size(); length += 7)
        EXPECT_FALSE(Open(whole.substr(0, length))) << "cut at " << length;

    // Every byte replaced: whatever opens must read back without harm.
    const char values[] = {'\0', '\xFF', '\x01'};
    for (size_t at = 0; at < whole.size(); ++at) {
        Bytes damaged = whole;
        // Each position gets one value, chosen by its index, so neighbouring bytes of a number get
        // different ones. Where the byte already had that value, the copy is undamaged and opens.
        damaged[at] = values[at % 3];
        if (Open(damaged))
            ReadEverything();
    }
}

TEST_F(HandMadeRecording, CraftedCountsCostNoMemory)
{
    // A 2 KiB file whose tables claim 200 million samples of one byte each.
    const uint32_t claimed = 200000000;
    Recording r;
    // The tables agree with each other: one chunk at offset 0 with 200 million one-byte samples.
    // Comparing counts cannot reject them; only the size of the file can.
    r.videoTables = Stts({{claimed, 1}}) + Stsc({{1, claimed, 1}}) + Stsz(1, {}, claimed) + Stco({0}) + Stss({1, claimed});
    Bytes file = Build(r);
    // Guards the subtraction below, which is unsigned and would wrap to a huge padding if the file
    // had already passed 2040 bytes. The 8 is the header of the "free" box.
    ASSERT_LT(file.size(), 2048u - 8);
    file += Box("free", Zeros(2048 - 8 - file.size()));
    ASSERT_EQ(file.size(), 2048u);
    ASSERT_TRUE(MediaTool::WriteFile(m_path, QByteArray(file.data(), static_cast<int>(file.size()))));

    // Created after the file is written, and the reader is opened directly rather than through the
    // fixture's Open, so the test's own file buffers are not built while it runs. The 2 MiB limit
    // is far below even one byte per claimed sample.
    AllocationMeter meter;
    EXPECT_FALSE(reader.Open(m_path.toStdString()));
    EXPECT_LT(meter.PeakBytes(), 2u << 20);
    EXPECT_EQ(reader.GetFrameCount(), 0u);
}

TEST_F(HandMadeRecording, SampleCountsMustAgreeWithTheTimeTable)
{
    const Bytes chunks = Stsc({{1, 2, 1}, {2, 1, 1}}) + Stsz(0, {9, 7, 13, 6});
    // In the last case 0xFFFFFFFF + 5 is 2^32 + 4. Summed in 32 bits it would be 4, the true
    // sample count, and the file would pass. No case has "stss", so the first one also shows that
    // a track opens without it.
    const struct {
        const char* name;
        Bytes stts;
        bool opens;
    } cases[] = {
        {"times for every sample", Stts({{2, 0}, {2, 3000}}), true},
        {"times for fewer samples", Stts({{2, 0}, {1, 3000}}), false},
        {"times for more samples", Stts({{2, 0}, {3, 3000}}), false},
        {"times for 2^32 + 4 samples", Stts({{0xFFFFFFFF, 1}, {5, 1}}), false},
    };
    Recording base;
    base.shortSample = false;
    // The type stands right before the media, so the position of "mdat" plus 4 is the first media
    // byte, here 28 + 4 = 32. It stays valid for the cases because "moov" comes after "mdat".
    const uint32_t mdatStart = static_cast<uint32_t>(Build(base).find("mdat")) + 4;
    for (const auto& c : cases) {
        Recording r = base;
        r.videoTables = c.stts + chunks + Stco({mdatStart, mdatStart + 16, mdatStart + 29});
        reader = MP4Spliter();
        EXPECT_EQ(Open(Build(r)), c.opens) << c.name;
    }
}

TEST_F(HandMadeRecording, DiagnosticsGoToTheLogHookWithoutTheFolder)
{
    std::vector<std::string> lines;
    // The hook is shared by the whole process and holds a reference to a local, so it has to be
    // cleared before the test returns. Only EXPECT checks stand between, so the clearing is
    // reached even when one fails.
    Mp4::Mp4File::SetLogoutFunc([&lines](const std::string& line) { lines.push_back(line); });
    Recording r;
    r.withMoov = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Open(Build(r)));
    EXPECT_TRUE(Open(Build(Recording())));
    const std::string printed = testing::internal::GetCapturedStdout();
    Mp4::Mp4File::SetLogoutFunc(nullptr);

    EXPECT_EQ(printed, "");
    // A refused and a successful open together give two lines. Each must name the file but not its
    // directory.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("recording.mp4"), std::string::npos) << line;
        EXPECT_EQ(line.find(m_dir.path().toStdString()), std::string::npos) << line;
    }
}
