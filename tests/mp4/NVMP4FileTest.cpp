/*
 * Runs the MP4 file writer and the ADTS header parser on H.264, H.265 and AAC frames, then reads
 * the finished file back through packet and stream listings and raw box bytes. OpenCore prepares a
 * writer and Write hands it one frame, while Picture works out from the same frame what its sample
 * should be, so the expected values come from the input and not from the writer. Files are
 * inspected only after Close. The failure cases pin exact return codes, which differ between the
 * video and the audio call.
 */
#include "mp4/AdtsHeader.h"
#include "mp4/NVMP4File.h"

#include "MediaTool.h"
#include "Mp4Fixtures.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace YK::Utility;
using namespace Mp4Fixtures;

namespace {

// NAL units of an Annex B frame: (type, size) for each.
std::vector<std::pair<int, int>> Units(const QByteArray& frame, bool hevc)
{
    std::vector<std::pair<int, int>> units;
    for (const QByteArray& unit : NalUnits(frame)) {
        // The first byte must exist. H.265 keeps the type in the six bits above the lowest one, so
        // 0x40 gives 32; H.264 keeps it in the low five, so 0x67 gives 7.
        const auto first = static_cast<uint8_t>(unit[0]);
        units.emplace_back(hevc ? (first >> 1) & 0x3F : first & 0x1F, unit.size());
    }
    return units;
}

struct Expected {
    int size = 0;   // every picture unit behind a 4-byte length
    bool sync = false;
    int slices = 0;
    bool others = false;  // the frame also carries units that are not pictures
};

// Works out the sample that one frame should become, by adding up its picture units and leaving
// out delimiters, parameter sets and SEI.
Expected Picture(const QByteArray& frame, bool hevc)
{
    Expected e;
    for (const auto& [type, size] : Units(frame, hevc)) {
        // Picture types are 0 to 31 in H.265 and 1 to 5 in H.264.
        const bool vcl = hevc ? type <= 31 : type >= 1 && type <= 5;
        if (!vcl) {
            e.others = true;
            continue;
        }
        // Two slices of 500 and 300 bytes make a sample of 4 + 500 + 4 + 300 = 808 bytes.
        e.size += 4 + size;
        ++e.slices;
        // One random access unit is enough to make the frame a sync sample: types 16 to 21 in
        // H.265, the IDR slice 5 in H.264.
        e.sync = e.sync || (hevc ? type >= 16 && type <= 21 : type == 5);
    }
    return e;
}

// The start time is set before Create. EXPECT is used because ASSERT needs a void function, so the
// writer is returned even when Create fails.
std::unique_ptr<NVMP4File> OpenCore(const QString& path, int videoType)
{
    auto core = std::make_unique<NVMP4File>();
    core->Init(videoType, kWidth, kHeight, 25, 90000, 0, 0, 0, 0, 1024, 2);
    core->SetVideoStartTime(kFirstStamp);
    EXPECT_EQ(core->Create(path.toUtf8().constData()), 1);
    return core;
}

int Write(NVMP4File& core, const Frame& f)
{
    const auto* data = reinterpret_cast<const uint8_t*>(f.data.constData());
    return f.video ? core.WriteVideo(data, f.data.size(), f.time) : core.WriteAudio(data, f.data.size(), f.time);
}

}  // namespace

TEST(NVMP4File, EachFrameBecomesOneSampleOfAllItsPictureUnits)
{
    for (const bool hevc : {false, true}) {
        SCOPED_TRACE(hevc ? "H.265" : "H.264");
        QTemporaryDir dir;
        VideoOptions options;
        options.hevc = hevc;
        options.slices = 2;
        // Delimiters give non-key frames a unit that is not a picture as well, which the check of
        // e.others relies on.
        options.keepDelimiters = true;
        const std::vector<Frame> video = VideoFrames(dir.path(), options);
        ASSERT_GE(video.size(), 50u);
        const QString path = dir.filePath("core.mp4");
        auto core = OpenCore(path, hevc ? 2 : 1);

        // A frame before the first parameter sets is dropped and still counts as written.
        EXPECT_EQ(Write(*core, video[1]), 1);
        for (const Frame& f : video)
            ASSERT_EQ(Write(*core, f), 1);
        EXPECT_TRUE(core->Close());

        const QJsonArray packets = Packets(path, "v:0");
        // Equal counts also prove that the frame written early left no sample, since it would be
        // one packet more.
        ASSERT_EQ(packets.size(), static_cast<int>(video.size()));
        for (int i = 0; i < packets.size(); ++i) {
            const Expected e = Picture(video[i].data, hevc);
            ASSERT_EQ(e.slices, 2) << i;
            ASSERT_TRUE(e.others) << i;  // delimiters, and parameter sets or SEI on key frames
            const QJsonObject p = packets[i].toObject();
            EXPECT_EQ(p["size"].toString().toInt(), e.size) << i;
            EXPECT_EQ(p["flags"].toString().startsWith('K'), e.sync) << i;
            // Times start at 0 although the stamps start at kFirstStamp; 3600 ticks of a 90000
            // clock are 40 ms.
            EXPECT_EQ(p["dts"].toInt(), 3600 * i) << i;
        }
        // Two key frames brought their parameter sets; the track took the first ones only.
        const QByteArray file = MediaTool::ReadFile(path);
        if (hevc) {
            const QByteArray hvcC = MoovBox(file, "hvcC");
            ASSERT_GT(hvcC.size(), 26);
            EXPECT_EQ(uint8_t(hvcC[22]), 3);  // numOfArrays
            int at = 23;
            // Each array is a type byte, a 16-bit unit count, then a 16-bit length before each
            // unit. With one unit of 24 bytes the next array starts at 23 + 3 + 2 + 24 = 52.
            // Comparing the whole byte also requires the completeness bit above the type to be
            // clear.
            for (int type : {32, 33, 34}) {
                EXPECT_EQ(uint8_t(hvcC[at]), type);
                EXPECT_EQ(Be16(hvcC, at + 1), 1);
                at += 3 + 2 + Be16(hvcC, at + 3);
            }
        } else {
            const QByteArray avcC = MoovBox(file, "avcC");
            ASSERT_GT(avcC.size(), 8);
            // The upper three bits are reserved ones and the lower five hold the count; a second
            // SPS would make this 0xE2.
            EXPECT_EQ(uint8_t(avcC[5]), 0xE1);  // one SPS
        }
    }
}

TEST(NVMP4File, AdtsFramesBecomeRawSamplesOnTheirTimeStamps)
{
    QTemporaryDir dir;
    std::vector<Frame> audio = AdtsFrames(dir.path(), 8000, 1);
    ASSERT_GE(audio.size(), 6u);
    const QString path = dir.filePath("audio.mp4");
    auto core = OpenCore(path, 1);
    core->SetAudioStartTime(audio[0].time);

    auto bytes = [](const QByteArray& b) { return std::make_unique<std::vector<uint8_t>>(b.begin(), b.end()); };
    // The first frame must carry a usable header: none, or sampling index 13, is refused.
    QByteArray badIndex = audio[0].data;
    // The index fills bits 2 to 5 of this byte. The mask 0xC3 keeps the profile and the bits below
    // the index.
    badIndex[2] = static_cast<char>((badIndex[2] & 0xC3) | (13 << 2));
    for (const QByteArray& bad : {QByteArray("hello"), badIndex}) {
        const auto copy = bytes(bad);  // exact-size heap copies: a read past the end trips ASan
        // The refusal must not spoil the track: the loop below starts again with audio[0] and
        // expects it to be accepted.
        EXPECT_EQ(core->WriteAudio(copy->data(), static_cast<int>(copy->size()), audio[0].time), -1);
    }
    // One frame with a CRC: protection_absent 0, two more header bytes.
    QByteArray crc = audio[3].data;
    const int length = crc.size() + 2;
    crc[1] = static_cast<char>(crc[1] & ~1);
    // The CRC goes right after the 7-byte header. Its value is made up, so the frame is accepted
    // only as long as the checksum is not verified.
    crc.insert(7, "\x12\x34", 2);
    // The 13-bit frame length spans three bytes and has to count the CRC too. A length of 300 puts
    // 0 into byte 3, 37 into byte 4 and 4 into the top three bits of byte 5.
    crc[3] = static_cast<char>((crc[3] & 0xFC) | (length >> 11));
    crc[4] = static_cast<char>((length >> 3) & 0xFF);
    crc[5] = static_cast<char>(((length & 7) << 5) | (crc[5] & 0x1F));
    audio[3].data = crc;

    std::vector<int> sizes;
    for (size_t i = 0; i < audio.size(); ++i) {
        ASSERT_EQ(Write(*core, audio[i]), 1) << i;
        // The sample is the frame without its header, 9 bytes with the CRC and 7 without.
        sizes.push_back(audio[i].data.size() - (i == 3 ? 9 : 7));
        // Two good frames have already set up the track, so a broken frame now gets -4 and not the
        // -1 of a refused first frame. The packet count and times below also show that the
        // refusals add no sample and do not move the clock.
        if (i == 1) {
            // Frames that are not whole are refused; nothing past them is read.
            const QByteArray& f = audio[2].data;
            // One byte short of the stated length, shorter than a header, a header with a single
            // payload byte, and nothing at all.
            for (const QByteArray& cut : {f.left(f.size() - 1), f.left(6), f.left(8), QByteArray()}) {
                const auto copy = bytes(cut);
                EXPECT_EQ(core->WriteAudio(copy->data(), static_cast<int>(copy->size()), audio[2].time), -4);
            }
        }
    }
    EXPECT_TRUE(core->Close());

    const QJsonArray packets = Packets(path, "a:0");
    ASSERT_EQ(packets.size(), static_cast<int>(audio.size()));
    for (int i = 0; i < packets.size(); ++i) {
        const QJsonObject p = packets[i].toObject();
        EXPECT_EQ(p["size"].toString().toInt(), sizes[i]) << i;
        EXPECT_EQ(p["dts"].toInt(), 1024 * i) << i;  // 128 ms apart at 8000 Hz
    }
    const QJsonObject stream = Streams(path)[0].toObject();
    EXPECT_EQ(stream["sample_rate"].toString(), "8000");
    EXPECT_EQ(stream["channels"].toInt(), 1);
}

TEST(NVMP4File, AFailedSampleWriteIsReportedByItsStartCode)
{
    QTemporaryDir dir;
    std::vector<Frame> video = VideoFrames(dir.path(), VideoOptions{true, 1});
    ASSERT_FALSE(video.empty());
    NVMP4File core;
    core.Init(2, kWidth, kHeight, 25, 90000, 0, 0, 0, 0, 1024, 2);
    ASSERT_EQ(core.Create("/dev/full"), 1);  // refuses every byte once the write buffer flushes
    int result = 1;
    int64_t time = kFirstStamp;
    // Writes succeed until buffered data reaches the device, so the clip is repeated until one
    // fails. The bound keeps the test finite if none does.
    for (int round = 0; round < 400 && result == 1; ++round) {
        // Taken by value, because the start code is cut and the stamp replaced; later rounds need
        // the frames as they were.
        for (Frame f : video) {
            if (round % 2)
                f.data.remove(0, 1);  // a three-byte start code
            // Stamps keep rising across rounds; the clip's own stamps would jump back at each
            // repeat.
            f.time = time += 40;
            if ((result = Write(core, f)) != 1) {
                EXPECT_EQ(result, round % 2 ? -3 : -2);
                break;
            }
        }
    }
    // Catches the loop running out without a failed write, in which case the check inside it never
    // ran.
    EXPECT_NE(result, 1);
    EXPECT_FALSE(core.Close());
    EXPECT_EQ(core.WriteVideo(reinterpret_cast<const uint8_t*>(video[0].data.constData()), video[0].data.size(),
                              time),
              -1);
    EXPECT_EQ(core.WriteAudio(reinterpret_cast<const uint8_t*>("x"), 1, time), -2);
}

TEST(NVMP4File, VideoFramesWithoutStartCodeOrTypeAreRefused)
{
    QTemporaryDir dir;
    for (int type : {1, 2, 3}) {
        auto core = OpenCore(dir.filePath("refused.mp4"), type);
        // A single zero before the 1 is not a start code, which needs at least two.
        const uint8_t noStartCode[] = {0x00, 0x01, 0x65, 0x88};
        // An unknown video type is reported ahead of anything about the data, so type 3 gives -101
        // for both calls.
        EXPECT_EQ(core->WriteVideo(noStartCode, sizeof noStartCode, kFirstStamp), type == 3 ? -101 : -4);
        EXPECT_EQ(core->WriteVideo(nullptr, 0, kFirstStamp), type == 3 ? -101 : -1);
    }
}

TEST(AdtsHeader, SampleRatesAndRefusedHeaders)
{
    struct RateCase { int rate; int index; };
    // Rates between the standard ones still get an index. The pairs 9391 and 9390, and 7900 and
    // 7899, pin the exact borders.
    for (const auto& c : {RateCase{96000, 0}, RateCase{48000, 3}, RateCase{44100, 4}, RateCase{16000, 8},
                          RateCase{9391, 10}, RateCase{9390, 11}, RateCase{8000, 11}, RateCase{7900, 11},
                          RateCase{7899, 12}, RateCase{7500, 12}})
        EXPECT_EQ(FrequencyIndexForRate(c.rate), c.index) << c.rate;
    EXPECT_EQ(AdtsSampleRate(11), 8000);
    // Index 13 has no rate, and 0 says so.
    EXPECT_EQ(AdtsSampleRate(13), 0);

    // A mono 16000 Hz frame of 10 bytes without CRC.
    const uint8_t good[10] = {0xFF, 0xF1, 0x60, 0x40, 0x01, 0x5F, 0xFC, 1, 2, 3};
    AdtsHeader h;
    ASSERT_TRUE(AdtsHeader::Parse(good, sizeof good, h));
    // Byte 0x60 holds profile 1 and index 8, which is 16000 Hz; the top bits of 0x40 give channel
    // 1. The length is (0x01 << 3) + (0x5F >> 5) = 8 + 2 = 10.
    EXPECT_EQ(h.SampleRate(), 16000);
    EXPECT_EQ(h.channel_configuration, 1);
    EXPECT_EQ(h.profile, 1);
    EXPECT_EQ(h.aac_frame_length, 10);
    EXPECT_EQ(h.HeaderLength(), 7);
    EXPECT_FALSE(AdtsHeader::Parse(good, 9, h));   // shorter than its stated length
    EXPECT_FALSE(AdtsHeader::Parse(good, 6, h));   // shorter than a header
    uint8_t bad[10];
    std::copy(good, good + 10, bad);
    bad[2] = 0x74;  // sampling index 13
    EXPECT_FALSE(AdtsHeader::Parse(bad, sizeof bad, h));
    std::copy(good, good + 10, bad);
    bad[4] = 0x00;
    bad[5] = 0xDF;  // stated length 6, below the header
    EXPECT_FALSE(AdtsHeader::Parse(bad, sizeof bad, h));
    std::copy(good, good + 10, bad);
    bad[1] = 0xF0;  // CRC present: a 9-byte header that the 10 bytes still hold
    EXPECT_TRUE(AdtsHeader::Parse(bad, sizeof bad, h));
    EXPECT_EQ(h.HeaderLength(), 9);
    // The header must start with twelve one bits, and this clears one of them.
    bad[0] = 0xFE;
    EXPECT_FALSE(AdtsHeader::Parse(bad, sizeof bad, h));
}
