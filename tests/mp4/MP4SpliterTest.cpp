// The reader on files made by ffmpeg, on hand-made recordings and on broken files.
#include "mp4/MP4Spliter.h"

#include "BoxBytes.h"
#include "MediaTool.h"
#include "ReaderMedia.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace YK::Utility;
using namespace BoxBytes;
using namespace ReaderMedia;

namespace {

// 1.2 seconds at 25 frames a second give 30 pictures, 40 ms apart. With a key frame at least every
// 10 pictures there are enough groups for the test that decodes a later one alone.
const QStringList kVideoInput{"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1.2"};
const QStringList kAudioInput{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000:duration=1.2"};
// Without B-frames the pictures are stored in the order they are shown, so frame times, packets
// and decoded pictures can be matched by index.
const QStringList kH264{"-c:v", "libx264", "-bf", "0", "-g", "10", "-pix_fmt", "yuv420p"};
const QStringList kH265{"-c:v", "libx265", "-pix_fmt", "yuv420p", "-x265-params",
                        "log-level=error:bframes=0:keyint=10:min-keyint=10"};
const QStringList kAac{"-c:a", "aac"};

// A failed ASSERT here leaves only this helper. The calling test runs on and fails at its next use
// of the missing file.
void RunFfmpeg(const QStringList& arguments)
{
    QByteArray errors;
    ASSERT_TRUE(MediaTool::Ffmpeg(arguments, nullptr, &errors)) << errors.toStdString();
}

// toStdString gives UTF-8, which is how the file name with Chinese and accented letters reaches
// the reader.
std::string Local(const QString& path)
{
    return path.toStdString();
}

QByteArray ToBytes(const Bytes& bytes)
{
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

// The panorama box: size 32, type D9 0E 00 00, then five little-endian values.
Bytes PanoramaBox(int32_t installMode, int32_t x, int32_t y, int32_t r, int64_t time)
{
    // The size is big-endian as in other boxes, while the values after the type are not. 32 is the
    // 8-byte header, four 4-byte values and an 8-byte time.
    Bytes box = U32(32) + Bytes("\xD9\x0E\x00\x00", 4);
    // Lowest byte first: 960 is 0x3C0 and becomes C0 03 00 00.
    auto little = [&box](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            box += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    for (int32_t value : {installMode, x, y, r})
        little(static_cast<uint32_t>(value), 4);
    little(static_cast<uint64_t>(time), 8);
    return box;
}

struct FfmpegCase {
    // Also used as the suffix of the test's name, so it must be unique and hold only characters
    // that gtest accepts there.
    const char* name;
    QStringList arguments;  // inputs, codecs, maps and muxer flags
    bool h265;
};

// Found by gtest through the type's namespace. Without it a failure would print the raw bytes of
// the struct.
void PrintTo(const FfmpegCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReaderOnFfmpegFiles : public ::testing::TestWithParam<FfmpegCase> {};

}  // namespace

TEST_P(ReaderOnFfmpegFiles, FramesMatchWhatFfmpegDecodes)
{
    const FfmpegCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4");
    RunFfmpeg(c.arguments + QStringList{path});

    MP4Spliter reader;
    ASSERT_TRUE(reader.Open(Local(path)));
    EXPECT_EQ(reader.GetInstallMode(), 0);
    EXPECT_EQ(reader.GetPanoX(), 0);
    EXPECT_EQ(reader.GetPanoY(), 0);
    EXPECT_EQ(reader.GetPanoR(), 0);
    EXPECT_EQ(reader.GetPanoTime(), 0);

    const VideoProbe probe = ProbeVideo(path);
    // Audio samples must not count, so the number is compared with the video packets alone.
    ASSERT_EQ(reader.GetFrameCount(), probe.packets.size());
    ASSERT_GT(probe.packets.size(), 20u);
    QByteArray stream;
    std::vector<unsigned> keyFrames;
    for (unsigned i = 0; i < reader.GetFrameCount(); ++i) {
        MP4Spliter::FrameData frame;
        ASSERT_TRUE(reader.ReadFrame(i, &frame)) << i;
        const bool key = probe.packets[i].key;
        // 1 and 2 are a key frame and another frame of H.264, 3 and 4 the same for H.265.
        EXPECT_EQ(frame.type, (c.h265 ? 3 : 1) + (key ? 0 : 1)) << i;
        EXPECT_EQ(frame.time, probe.Milliseconds(probe.packets[i])) << i;
        EXPECT_EQ(frame.width, 320);
        EXPECT_EQ(frame.height, 240);
        stream.append(frame.data.data(), static_cast<int>(frame.data.size()));
        if (key)
            keyFrames.push_back(i);
    }
    // The duration is the start time of the last frame and leaves out the time it is shown: 30
    // frames from 0 give 1160 ms, not 1200.
    EXPECT_EQ(reader.GetDuration(), probe.Milliseconds(probe.packets.back()));
    MP4Spliter::FrameData beyond;
    EXPECT_FALSE(reader.ReadFrame(reader.GetFrameCount(), &beyond));

    // The file has no extension and holds a bare stream, so the format has to be named. The same
    // arguments are used twice, each time after the file is written anew.
    const QStringList annexB{"-f", c.h265 ? "hevc" : "h264", "-i", dir.filePath("frames")};
    const std::vector<std::string> reference = PictureHashes({"-i", path, "-map", "0:v:0"});
    ASSERT_EQ(reference.size(), probe.packets.size());
    ASSERT_TRUE(MediaTool::WriteFile(dir.filePath("frames"), stream));
    // Equal hashes for every picture show that the joined frames form a valid stream, with start
    // codes and parameter sets in the right places.
    EXPECT_EQ(PictureHashes(annexB), reference);

    // A key frame of a later group decodes on its own.
    ASSERT_GE(keyFrames.size(), 2u);
    // This works only because the reader puts the parameter sets in front of each key frame. The
    // frame's index also picks its picture in the reference, as nothing is reordered.
    MP4Spliter::FrameData key;
    ASSERT_TRUE(reader.ReadFrame(keyFrames[1], &key));
    ASSERT_TRUE(MediaTool::WriteFile(dir.filePath("frames"), QByteArray(key.data.data(), static_cast<int>(key.data.size()))));
    EXPECT_EQ(PictureHashes(annexB), std::vector<std::string>{reference[keyFrames[1]]});
}

// The cases vary where "moov" lies, whether there is an audio track and which track comes first.
// "+faststart" moves "moov" ahead of the media, which shifts the chunk offsets, and the two "-map"
// options put audio before video.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReaderOnFfmpegFiles,
    ::testing::Values(FfmpegCase{"H264AacMoovAtEnd", kVideoInput + kAudioInput + kH264 + kAac, false},
                      FfmpegCase{"H264AacMoovFirst", kVideoInput + kAudioInput + kH264 + kAac
                                                         + QStringList{"-movflags", "+faststart"}, false},
                      FfmpegCase{"H264VideoOnly", kVideoInput + kH264, false},
                      FfmpegCase{"H265VideoOnly", kVideoInput + kH265, true},
                      FfmpegCase{"H265AacAudioTrackFirst", kVideoInput + kAudioInput + kH265 + kAac
                                                               + QStringList{"-map", "1:a", "-map", "0:v"}, true}),
    [](const ::testing::TestParamInfo<FfmpegCase>& info) { return std::string(info.param.name); });

TEST(ReaderOnFfmpegFile, PanoramaBoxAtTheEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("录像 é.mp4");
    RunFfmpeg(kVideoInput + kH264 + QStringList{path});
    const VideoProbe probe = ProbeVideo(path);
    ASSERT_FALSE(probe.packets.empty());
    // Taken before the panorama box is appended, so the later check shows that the extra box
    // leaves the duration alone.
    const int64_t duration = probe.Milliseconds(probe.packets.back());
    // The time needs more than 32 bits, so the check below would fail if only half of its 8 bytes
    // were written or read.
    ASSERT_TRUE(MediaTool::WriteFile(path, MediaTool::ReadFile(path) + ToBytes(PanoramaBox(1, 960, 540, 500, 1600000000000))));
    // The layout of the box as recordings carry it.
    EXPECT_EQ(MediaTool::ReadFile(path).right(32).toHex().toStdString(),
              "00000020d90e000001000000c00300001c020000f401000000806e8774010000");

    MP4Spliter reader;
    ASSERT_TRUE(reader.Open(Local(path)));
    EXPECT_EQ(reader.GetInstallMode(), 1);
    EXPECT_EQ(reader.GetPanoX(), 960);
    EXPECT_EQ(reader.GetPanoY(), 540);
    EXPECT_EQ(reader.GetPanoR(), 500);
    EXPECT_EQ(reader.GetPanoTime(), 1600000000000);
    EXPECT_EQ(reader.GetDuration(), duration);

    // A failed open keeps the values read before and lets the old file go.
    EXPECT_FALSE(reader.Open(Local(dir.filePath("missing.mp4"))));
    EXPECT_EQ(reader.GetPanoX(), 960);
    EXPECT_EQ(reader.GetPanoTime(), 1600000000000);
    EXPECT_EQ(reader.GetFrameCount(), 0u);
    EXPECT_EQ(reader.GetDuration(), 0);
}

TEST(ReaderOnFfmpegFile, AudioOnlyIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.mp4");
    RunFfmpeg(kAudioInput + kAac + QStringList{path});
    MP4Spliter reader;
    EXPECT_FALSE(reader.Open(Local(path)));
    EXPECT_EQ(reader.GetDuration(), 0);
}

TEST(ReaderOnFfmpegFile, EveryTruncationFailsCleanly)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.mp4");
    const QString cut = dir.filePath("cut.mp4");
    // By default "moov" comes last, so even a small cut damages it. With "+faststart" it stays
    // whole and the media loses its end, so the reader has to compare the sample positions with
    // the file size.
    for (const QStringList& layout : {QStringList{}, QStringList{"-movflags", "+faststart"}}) {
        RunFfmpeg(kVideoInput + kH264 + layout + QStringList{whole});
        const QByteArray bytes = MediaTool::ReadFile(whole);
        // Cuts within the first headers and close to the end, where even one missing byte must be
        // noticed. The loop below covers the middle in steps of 97.
        for (int length : {0, 1, 8, 31, bytes.size() - 33, bytes.size() - 8, bytes.size() - 1}) {
            ASSERT_TRUE(MediaTool::WriteFile(cut, bytes.left(length)));
            MP4Spliter reader;
            EXPECT_FALSE(reader.Open(Local(cut))) << layout.join(' ').toStdString() << " cut at " << length;
        }
        for (int length = 0; length < bytes.size(); length += 97) {
            ASSERT_TRUE(MediaTool::WriteFile(cut, bytes.left(length)));
            MP4Spliter reader;
            EXPECT_FALSE(reader.Open(Local(cut))) << layout.join(' ').toStdString() << " cut at " << length;
        }
    }
}
