/*
 * Compares VideoDecoder's pictures byte for byte with those ffmpeg decodes from the same stream.
 * The fixture encodes a test pattern once per process, splits it into packets and keeps ffmpeg's
 * raw pictures beside them. Tests wrap packets as device frames, queue them and gather the output
 * through a FrameCollector. Further tests cover input that must be dropped, and call PackPicture
 * directly on made-up planes to check row copying at odd sizes.
 */
#include "FrameCollector.h"
#include "MediaFixture.h"
#include "VideoDecoder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using YK::Protocol::Device::FrameData;
using namespace MediaFixture;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 50;
// For 320x240 in 4:2:0 this is 76800 luma bytes and twice 19200 chroma bytes, 115200 in all.
const int kPictureBytes = VideoDecoder::PictureSize(kWidth, kHeight);

struct Stream {
    std::vector<Packet> packets;
    std::vector<char> reference;  // ffmpeg's yuv420p pictures, one after another
};

// The device's frame types for one codec: key frame and other frame.
struct Codec {
    const char* name;
    QStringList encoder;
    // Used both as ffmpeg's output format and as the file's extension.
    const char* format;
    int keyType;
    int otherType;
};

// The zerolatency tune turns off B-frames and lookahead, so packets are in display order and each
// gives its picture at once. The HEVC encoder below has no such setting, and its stream needs
// reordering.
const Codec kH264{"h264", {"-c:v", "libx264", "-tune", "zerolatency"}, "h264", 0, 1};
const Codec kHevc{"hevc", {"-c:v", "libx265", "-x265-params", "log-level=error"}, "hevc", 40, 41};

class VideoDecoderTest : public ::testing::Test {
protected:
    // Each stream is made on first use: CTest runs every test in a process of its own.
    static const Stream& H264() { return Cached(s_h264, kH264); }
    static const Stream& Hevc() { return Cached(s_hevc, kHevc); }

    static void TearDownTestSuite()
    {
        // The streams are in memory by now; dropping the directory deletes the files they came
        // from.
        s_hevc.reset();
        s_h264.reset();
        s_dir.reset();
    }

    static const Stream& Cached(std::unique_ptr<Stream>& stream, const Codec& codec)
    {
        if (!s_dir)
            s_dir = std::make_unique<QTemporaryDir>();
        if (!stream)
            stream = std::make_unique<Stream>(Make(codec));
        return *stream;
    }

    static Stream Make(const Codec& codec)
    {
        const QString file = s_dir->filePath(QString("stream.") + codec.format);
        const QString yuv = s_dir->filePath(QString(codec.name) + ".yuv");
        RunFfmpeg(QStringList{"-f", "lavfi", "-i",
                              QString("testsrc2=size=%1x%2:rate=25").arg(kWidth).arg(kHeight),
                              "-frames:v", QString::number(kFrames), "-pix_fmt", "yuv420p"}
                  + codec.encoder + QStringList{"-f", codec.format, file});
        // Passthrough stops ffmpeg from repeating or dropping pictures to fit a frame rate, which
        // would shift every later position in the reference.
        RunFfmpeg({"-i", file, "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "yuv420p", yuv});
        return Stream{ReadPackets(file), ReadFile(yuv)};
    }

    static FrameData FrameOf(const Codec& codec, const Packet& packet, qint64 timestamp)
    {
        FrameData frame;
        frame.type = packet.key ? codec.keyType : codec.otherType;
        frame.data = packet.data;
        frame.timestamp = timestamp;
        frame.frameRate = 25;
        // Deliberately wrong: the picture's size must come from the decoder.
        frame.width = 1920;
        frame.height = 1;
        return frame;
    }

    // Every picture equals ffmpeg's picture at the same position, byte for byte, and
    // describes itself with the decoder's size.
    static void ExpectReferencePictures(const std::vector<FrameData>& pictures, const Stream& stream)
    {
        // The comparison below reads up to kFrames pictures from the reference, so its size has to
        // be settled first.
        ASSERT_EQ(stream.reference.size(), size_t(kFrames) * kPictureBytes);
        // Fewer pictures are accepted here, because a reordering decoder may keep the last ones.
        // Tests that need an exact number check it themselves.
        ASSERT_LE(pictures.size(), size_t(kFrames));
        for (size_t i = 0; i < pictures.size(); ++i) {
            const FrameData& picture = pictures[i];
            EXPECT_EQ(picture.width, kWidth) << "picture " << i;
            EXPECT_EQ(picture.height, kHeight) << "picture " << i;
            // Fatal, since memcmp would read past the end of a shorter picture.
            ASSERT_EQ(picture.data.size(), size_t(kPictureBytes)) << "picture " << i;
            EXPECT_EQ(0, std::memcmp(picture.data.data(), stream.reference.data() + i * kPictureBytes,
                                     kPictureBytes))
                << "picture " << i << " differs from ffmpeg's";
        }
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static std::unique_ptr<Stream> s_h264;
    static std::unique_ptr<Stream> s_hevc;
};

std::unique_ptr<QTemporaryDir> VideoDecoderTest::s_dir;
std::unique_ptr<Stream> VideoDecoderTest::s_h264;
std::unique_ptr<Stream> VideoDecoderTest::s_hevc;

TEST_F(VideoDecoderTest, LiveH264PicturesMatchFfmpegWithoutAFrameOfDelay)
{
    ASSERT_EQ(H264().packets.size(), size_t(kFrames));
    VideoDecoder decoder;
    FrameCollector collector(decoder);
    // An empty payload first: it must not put the codec into draining.
    FrameData empty = FrameOf(kH264, H264().packets[0], 1);
    empty.data.clear();
    decoder.Enqueue(empty);
    for (int i = 0; i < kFrames; ++i) {
        // Stamps advance by 40 ms, one picture at 25 per second, so frame 3 carries 1120.
        decoder.Enqueue(FrameOf(kH264, H264().packets[i], 1000 + 40 * i));
        // Each live picture comes out before the next frame is given.
        ASSERT_TRUE(collector.WaitForCount(i + 1, 10000)) << "no picture for frame " << i;
    }
    // All the pictures have arrived by now; the extra wait is there to show any surplus one.
    const std::vector<FrameData> pictures = collector.WaitUntilQuiet(100);
    ASSERT_EQ(pictures.size(), size_t(kFrames));
    ExpectReferencePictures(pictures, H264());
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(pictures[i].timestamp, 1000 + 40 * i);
        EXPECT_EQ(pictures[i].type, H264().packets[i].key ? 0 : 1);
        EXPECT_EQ(pictures[i].frameRate, 25);
    }
}

TEST_F(VideoDecoderTest, ReorderedHevcPicturesMatchFfmpeg)
{
    ASSERT_EQ(Hevc().packets.size(), size_t(kFrames));
    VideoDecoder decoder;
    FrameCollector collector(decoder);
    for (int i = 0; i < kFrames; ++i)
        decoder.Enqueue(FrameOf(kHevc, Hevc().packets[i], 1000 + 40 * i));
    // One receive per frame and no flush: the reorder delay's last pictures stay inside.
    ASSERT_TRUE(collector.WaitForCount(kFrames - 8, 30000));
    // At least 42 of the 50 pictures are in, and the quiet wait collects whatever else the decoder
    // lets go.
    const std::vector<FrameData> pictures = collector.WaitUntilQuiet(300);
    // Packets come in decoding order but the reference is in display order, so a match by position
    // proves the reordering too.
    ExpectReferencePictures(pictures, Hevc());
}

TEST_F(VideoDecoderTest, FramesItCannotUseAreDroppedAndDecodingGoesOn)
{
    VideoDecoder decoder;
    FrameCollector collector(decoder);
    FrameData audio = FrameOf(kH264, H264().packets[0], 1);
    audio.type = 21;
    decoder.Enqueue(audio);
    // H.264 data under an HEVC type, overwritten with one repeated byte, so no start code is left
    // in it.
    FrameData garbage = FrameOf(kHevc, H264().packets[1], 2);
    std::memset(garbage.data.data(), 0x5A, garbage.data.size());
    decoder.Enqueue(garbage);
    FrameData unknown = FrameOf(kH264, H264().packets[0], 3);
    unknown.type = 2;
    decoder.Enqueue(unknown);
    // The one usable frame comes last. A single picture stamped 4 then shows both that the three
    // before it gave nothing and that they did not stop the decoder.
    decoder.Enqueue(FrameOf(kH264, H264().packets[0], 4));

    ASSERT_TRUE(collector.WaitForCount(1, 10000));
    const std::vector<FrameData> pictures = collector.WaitUntilQuiet(200);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].timestamp, 4);
    ExpectReferencePictures(pictures, H264());
}

TEST(VideoDecoderFormat, PicturesThatAreNotPlanar420AreDropped)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("yuv444.h264");
    RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25", "-frames:v", "3", "-c:v", "libx264",
               "-tune", "zerolatency", "-pix_fmt", "yuv444p", "-f", "h264", file});
    VideoDecoder decoder;
    FrameCollector collector(decoder);
    // The first packet goes in as a key frame, the later ones as other frames.
    int type = 0;
    for (const Packet& packet : ReadPackets(file)) {
        FrameData frame;
        frame.type = type;
        frame.data = packet.data;
        decoder.Enqueue(frame);
        type = 1;
    }
    // An empty queue need not mean that the last frame is decoded, so the quiet wait after it
    // leaves time for a late picture.
    while (decoder.Length() > 0)
        QThread::msleep(10);
    EXPECT_TRUE(collector.WaitUntilQuiet(300).empty());
}

// Rows apart in the decoder's planes or back to back, packed into a new buffer or over a
// reused one that still holds an earlier picture.
TEST(VideoDecoderPacking, OddSizesKeepWholeRowsAndLeaveTheRestZero)
{
    // With both sides odd, halving rounds down: a packed chroma plane has 180 rows of 320 bytes,
    // although the decoder's own chroma rows are 321 wide.
    constexpr int width = 641;
    constexpr int height = 361;
    constexpr int chromaWidth = 321;
    struct Case {
        int lumaStride;
        int chromaStride;
        std::vector<char> payload;
    };
    // The first case has to grow its buffer, the second fits exactly and the third must shrink.
    // The old 'x' bytes would show up wherever the packing fails to overwrite them.
    const Case cases[] = {
        {704, chromaWidth + 31, std::vector<char>(10, 'x')},
        {704, chromaWidth + 31, std::vector<char>(347101, 'x')},
        {width, chromaWidth, std::vector<char>(400000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lumaStride);
        SCOPED_TRACE(c.payload.size());
        std::vector<uint8_t> planes[3];
        for (int p = 0; p < 3; ++p) {
            // Sized by the luma stride for all three planes, which is more than the chroma planes
            // need.
            planes[p].resize(size_t(c.lumaStride) * height);
            for (size_t i = 0; i < planes[p].size(); ++i)
                planes[p][i] = uint8_t(1 + (i * 7 + p * 13) % 250);  // never zero
        }
        DecodedPicture picture;
        for (int p = 0; p < 3; ++p) {
            picture.planes[p] = planes[p].data();
            picture.lineSizes[p] = p == 0 ? c.lumaStride : c.chromaStride;
        }
        picture.width = width;
        picture.height = height;

        FrameData frame;
        frame.data = c.payload;
        VideoDecoder::PackPicture(frame, picture);

        // 641 x 361 is 231401 luma bytes; one and a half times that, rounded down, is 347101.
        ASSERT_EQ(frame.data.size(), 347101u);
        EXPECT_EQ(frame.width, width);
        EXPECT_EQ(frame.height, height);
        const auto* out = reinterpret_cast<const uint8_t*>(frame.data.data());
        for (int row = 0; row < height; ++row)
            ASSERT_EQ(0, std::memcmp(out + row * width, planes[0].data() + row * c.lumaStride, width)) << "Y row " << row;
        // The chroma planes follow the luma plane directly, with no padding between them.
        out += width * height;
        for (int p = 1; p < 3; ++p) {
            for (int row = 0; row < 180; ++row)
                ASSERT_EQ(0, std::memcmp(out + row * 320, planes[p].data() + row * picture.lineSizes[p], 320))
                    << "plane " << p << " row " << row;
            out += 180 * 320;
        }
        // Rows copied: 231401 for luma and 2 x 57600 for chroma make 346601.
        EXPECT_EQ(size_t(out - reinterpret_cast<const uint8_t*>(frame.data.data())), 346601u);
        // The size counts 500 bytes more than the rows fill. They must be zero even in a reused
        // buffer, where an earlier picture's bytes would otherwise remain.
        EXPECT_EQ(std::vector<char>(frame.data.end() - 500, frame.data.end()), std::vector<char>(500, 0));
    }
}

}  // namespace
