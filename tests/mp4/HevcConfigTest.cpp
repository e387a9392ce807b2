/*
 * Checks the bytes of the "hvcC" box at three levels: through the NVMP4File writer, through the
 * track calls of Mp4File, and on HevcConfigBuilder alone. The first test compares the box with the
 * one ffmpeg writes for the same stream, the second with fixed bytes, and the third looks at the
 * header fields directly. Parameter sets come from the first frame of an encoded clip. In the file
 * tests the writer must be closed before the box is read back from disk. The second test also sets
 * the process-wide log hook and clears it afterwards.
 */
#include "mp4/HevcConfig.h"
#include "mp4/Mp4File.h"
#include "mp4/NVMP4File.h"

#include "MediaTool.h"
#include "Mp4Fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace YK::Utility;
using namespace Mp4Fixtures;

namespace {

// The header of a new track: Main profile, level 3.1, 4:2:0, 8 bits, 4-byte lengths.
const QByteArray kDefaultHeader = QByteArray::fromHex("0101600000" "00B0000000" "00005DF000FCFDF8F800000F03");

// The type is the six bits after the top bit of the first byte, so 0x46 gives 35. The cast avoids
// the sign of char, and the unit must not be empty.
int HevcType(const QByteArray& unit) { return (uint8_t(unit[0]) >> 1) & 0x3F; }

// The first VPS, SPS and PPS of a stream.
std::vector<QByteArray> ParameterSets(const Frame& keyFrame)
{
    // Index 0 is the VPS (type 32), 1 the SPS and 2 the PPS. A set the frame lacks stays empty, so
    // callers have to check before relying on it.
    std::vector<QByteArray> sets(3);
    for (const QByteArray& unit : NalUnits(keyFrame.data)) {
        const int type = HevcType(unit);
        if (type >= 32 && type <= 34 && sets[type - 32].isEmpty())
            sets[type - 32] = unit;
    }
    return sets;
}

// The pointer is good only while the array lives. A temporary may be passed within a single call,
// as the builder test does, but the result must not be kept.
const uint8_t* Bytes(const QByteArray& b) { return reinterpret_cast<const uint8_t*>(b.constData()); }

}  // namespace

TEST(HevcConfig, RecordEqualsTheOneFfmpegWritesForTheSameParameterSets)
{
    // Both records hold the VPS, SPS and PPS as the stream carries them, arrays not marked
    // complete (the track is "hev1"), lengthSizeMinusOne 3, avgFrameRate 0 and
    // constantFrameRate 0 (ISO/IEC 14496-15 8.3.3), so every byte must agree.
    for (const char* pixelFormat : {"yuv420p", "yuv420p10le"}) {
        SCOPED_TRACE(pixelFormat);
        QTemporaryDir dir;
        VideoOptions options;
        options.hevc = true;
        options.seconds = 1;
        // The 10-bit run gives the profile and bit depth fields values other than the defaults of
        // a new track, so a header left unfilled could not match.
        options.pixelFormat = pixelFormat;
        const std::vector<Frame> video = VideoFrames(dir.path(), options);
        ASSERT_FALSE(video.empty());

        const QString ours = dir.filePath("ours.mp4");
        {
            NVMP4File core;
            core.Init(2, kWidth, kHeight, 25, 90000, 0, 0, 0, 0, 1024, 2);
            ASSERT_EQ(core.Create(ours.toUtf8().constData()), 1);
            // The sets are not handed over separately: the writer has to find them in the frames
            // themselves.
            for (const Frame& f : video)
                ASSERT_EQ(core.WriteVideo(Bytes(f.data), f.data.size(), f.time), 1);
            ASSERT_TRUE(core.Close());
        }
        const QString reference = dir.filePath("ffmpeg.mp4");
        // Copying the stream without encoding keeps its parameter sets byte for byte, so a
        // difference can only come from how the record is built.
        ASSERT_TRUE(MediaTool::Ffmpeg({"-f", "hevc", "-i", dir.filePath("video.hevc"), "-c", "copy", "-tag:v", "hev1",
                                       reference}));
        const QByteArray expected = MoovBox(MediaTool::ReadFile(reference), "hvcC");
        // Otherwise a box missing from both files would compare as equal.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(MoovBox(MediaTool::ReadFile(ours), "hvcC").toHex(), expected.toHex());
    }
}

TEST(HevcConfig, HeaderKeepsItsDefaultsUntilARecordCanBeMade)
{
    QTemporaryDir dir;
    const std::vector<Frame> video = VideoFrames(dir.path(), VideoOptions{true, 0.2});
    ASSERT_FALSE(video.empty());
    const std::vector<QByteArray> sets = ParameterSets(video[0]);
    ASSERT_FALSE(sets[2].isEmpty());
    const QByteArray delimiter = QByteArray::fromHex("460150");  // NAL type 35

    const QString path = dir.filePath("defaults.mp4");
    std::vector<std::string> log;
    Mp4::Mp4File::SetLogoutFunc([&log](const std::string& line) { log.push_back(line); });
    Mp4::Mp4File file;
    ASSERT_TRUE(file.Create(path.toStdString()));
    const Mp4::TrackId track = file.AddH265VideoTrack(90000, 3600, kWidth, kHeight, 0, 0, 0, 3);
    ASSERT_NE(track, Mp4::kInvalidTrackId);
    file.AddH265VideoParameterSet(track, Bytes(sets[0]), static_cast<uint16_t>(sets[0].size()), false);
    file.AddH265SequenceParameterSet(track, Bytes(sets[1]), static_cast<uint16_t>(sets[1].size()), true);
    // The SPS is added twice on purpose: the box below must hold it once.
    file.AddH265SequenceParameterSet(track, Bytes(sets[1]), static_cast<uint16_t>(sets[1].size()), true);
    // Stored in the table, refused by the record builder.
    file.AddH265PictureParameterSet(track, Bytes(delimiter), static_cast<uint16_t>(delimiter.size()), true);
    file.AddH265PictureParameterSet(track, Bytes(delimiter), static_cast<uint16_t>(delimiter.size()), true);
    ASSERT_TRUE(file.Close());
    Mp4::Mp4File::SetLogoutFunc(nullptr);
    // The first delimiter is stored and the second is recognised as the same. Comparing the whole
    // log also shows that the VPS and SPS calls, and Close, write nothing to it.
    const std::vector<std::string> expectedLog = {path.toStdString() + ": new picture added 1",
                                                  path.toStdString() + ": picture matches 0"};
    EXPECT_EQ(log, expectedLog);

    const QByteArray hvcC = MoovBox(MediaTool::ReadFile(path), "hvcC");
    // The fixed part is 23 bytes long and ends with the number of arrays, 3. Its level byte 0x5D
    // is 93, which is 30 times 3.1. These stay at their defaults although a real SPS was added,
    // because the delimiter in place of the PPS keeps the record from being computed.
    EXPECT_EQ(hvcC.left(23).toHex(), kDefaultHeader.toHex());
    // Each array is its type, a 2-byte count of 1 and a 2-byte length before the unit. The high
    // length byte is fixed at 0, so this works only for sets shorter than 256 bytes.
    const QByteArray arrays = QByteArray::fromHex("20" "0001") + QByteArray::fromHex("00")
        + char(sets[0].size()) + sets[0] + QByteArray::fromHex("21" "0001" "00") + char(sets[1].size()) + sets[1]
        + QByteArray::fromHex("22" "0001" "0003") + delimiter;
    EXPECT_EQ(hvcC.mid(23).toHex(), arrays.toHex());
}

TEST(HevcConfig, BuilderTakesOnlyWholeParameterSetsAndSei)
{
    QTemporaryDir dir;
    const std::vector<Frame> video = VideoFrames(dir.path(), VideoOptions{true, 0.2});
    ASSERT_FALSE(video.empty());
    const std::vector<QByteArray> sets = ParameterSets(video[0]);

    Mp4::HevcConfigBuilder builder;
    Mp4::HvcCHeader header;
    EXPECT_FALSE(builder.AddNalUnit(Bytes(QByteArray::fromHex("460150")), 3));  // delimiter
    EXPECT_TRUE(builder.AddNalUnit(Bytes(QByteArray::fromHex("4e01050401")), 5));  // prefix SEI
    EXPECT_FALSE(builder.Compute(header));  // no parameter sets yet
    for (const QByteArray& set : sets) {
        // Every cut short of the whole unit is refused or read within its bounds.
        for (int length = 2; length < set.size(); ++length)
            builder.AddNalUnit(Bytes(set), static_cast<size_t>(length));
        // Drops what accepted cuts left behind, and the SEI added above, so that only the three
        // whole sets count below.
        builder.Reset();
    }
    for (const QByteArray& set : sets)
        ASSERT_TRUE(builder.AddNalUnit(Bytes(set), static_cast<size_t>(set.size())));
    ASSERT_TRUE(builder.Compute(header));
    EXPECT_EQ(header.m_hvcC_numOfArrays_1B, 3);
    EXPECT_EQ(header.AVCProfileIndication, 1);     // Main
    // Six reserved bits set to one (0xFC) plus chroma format 1.
    EXPECT_EQ(header.m_hvcC_chromaFormat_1B, 0xFD);  // 4:2:0
    EXPECT_EQ(header.lengthSizeMinusOne & 3, 3);
    EXPECT_FALSE(builder.Compute(header));  // the builder starts empty again
}
