/*
 * Drives Mp4File directly, without the recording writer on top. One test writes a real H.264
 * stream with a gap of more than 4 GiB in its media data, then checks the box layout and decodes
 * the result against the source stream. The other checks which calls are refused without a file,
 * without a known track or with a decode time that goes back, and that the object stays usable
 * afterwards.
 */
#include "mp4/Mp4File.h"

#include "MediaTool.h"
#include "Mp4Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace YK::Utility::Mp4;
using namespace Mp4Fixtures;

namespace {

// The type is in the low five bits of the first byte: 0x67 gives 7, 0x65 gives 5. The unit must
// not be empty.
int H264Type(const QByteArray& unit) { return uint8_t(unit[0]) & 0x1F; }

// The frame's slices, each behind its 4-byte length.
QByteArray Sample(const QByteArray& frame, bool* sync)
{
    QByteArray sample;
    *sync = false;
    for (const QByteArray& unit : NalUnits(frame)) {
        const int type = H264Type(unit);
        // Types 1 to 5 carry slice data. Parameter sets are skipped because they are handed to the
        // track separately.
        if (type < 1 || type > 5)
            continue;
        const uint32_t n = static_cast<uint32_t>(unit.size());
        // Big-endian, so a unit of 300 bytes gets 00 00 01 2C.
        sample.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        sample.append(unit);
        *sync = *sync || type == 5;
    }
    return sample;
}

}  // namespace

TEST(Mp4File, MediaPast4GiBGetsWideOffsetsAndReadsBack)
{
    QTemporaryDir dir;
    const std::vector<Frame> video = VideoFrames(dir.path(), VideoOptions{false, 1});
    ASSERT_EQ(video.size(), 25u);
    const QString path = dir.filePath("wide.mp4");

    Mp4File file;
    ASSERT_TRUE(file.Create(path.toStdString()));
    ASSERT_TRUE(file.SetTimeScale(90000));
    TrackId track = kInvalidTrackId;
    // The first frame is a key frame with its parameter sets. The SPS comes before the PPS, which
    // needs the track the SPS creates.
    for (const QByteArray& unit : NalUnits(video[0].data)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(unit.constData());
        if (H264Type(unit) == 7) {
            // 3600 ticks are one picture at 25 fps. Bytes 1 to 3 of the SPS are profile,
            // compatibility flags and level; the final 3 stands for 4-byte lengths, as Sample
            // writes them.
            track = file.AddH264VideoTrack(90000, 3600, kWidth, kHeight, bytes[1], bytes[2], bytes[3], 3);
            file.AddH264SequenceParameterSet(track, bytes, static_cast<uint16_t>(unit.size()));
        } else if (H264Type(unit) == 8) {
            file.AddH264PictureParameterSet(track, bytes, static_cast<uint16_t>(unit.size()));
        }
    }
    ASSERT_NE(track, kInvalidTrackId);
    for (size_t i = 0; i < video.size(); ++i) {
        if (i == 12) {
            // 4500 MiB exceed the 4096 MiB a 32-bit offset can reach, and the ull suffix keeps the
            // shift in 64 bits. Samples 0 to 11 lie before the gap and the rest behind it.
            ASSERT_TRUE(file.SkipMediaData(4500ull << 20));  // a sparse hole of 4.5 GiB
        }
        bool sync = false;
        const QByteArray sample = Sample(video[i].data, &sync);
        ASSERT_TRUE(file.WriteSample(track, reinterpret_cast<const uint8_t*>(sample.constData()),
                                     static_cast<uint32_t>(sample.size()), 3600 * i, sync));
    }
    EXPECT_FALSE(file.WriteSample(track, nullptr, 0, 0, false));  // before the last sample
    ASSERT_TRUE(file.Close());

    // "mdat" took the 64-bit size over the "free" box kept for it.
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray head = written.read(64);
    const int mdatAt = static_cast<int>(Be32(head, 0));  // right after "ftyp"
    EXPECT_EQ(head.mid(mdatAt + 4, 4), "mdat");
    // A size field of 1 means that the real size follows the type as a 64-bit number.
    EXPECT_EQ(Be32(head, mdatAt), 1u);
    // ReadMoov seeks over the media data, which is too large to load as a whole.
    const QByteArray moov = ReadMoov(path);
    EXPECT_FALSE(MoovBox(moov, "co64").isEmpty());
    EXPECT_TRUE(MoovBox(moov, "stco").isEmpty());

    QByteArray errors;
    EXPECT_TRUE(DecodesCleanly(path, &errors)) << errors.constData();
    EXPECT_EQ(PictureDigests(path), PictureDigests(dir.filePath("video.h264"), {"-f", "h264"}));
}

TEST(Mp4File, RefusesWorkWithoutAFileOrTrack)
{
    Mp4File file;
    const uint8_t byte = 0;
    EXPECT_EQ(file.AddAudioTrack(8000, 1024, 0x40), kInvalidTrackId);
    EXPECT_FALSE(file.WriteSample(1, &byte, 1, 0, true));
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.Create("/nonexistent-folder/x.mp4"));

    QTemporaryDir dir;
    // The failed Create above must not keep the same object from making a file now.
    ASSERT_TRUE(file.Create(dir.filePath("empty.mp4").toStdString()));
    EXPECT_FALSE(file.WriteSample(7, &byte, 1, 0, true));
    EXPECT_FALSE(file.SetTrackESConfiguration(7, &byte, 1));
    const TrackId audio = file.AddAudioTrack(8000, 1024, 0x40);
    EXPECT_EQ(audio, 1u);
    EXPECT_TRUE(file.WriteSample(audio, &byte, 1, 1024, false));
    EXPECT_FALSE(file.WriteSample(audio, &byte, 1, 0, false));  // decode times never go back
    EXPECT_TRUE(file.Close());
}
