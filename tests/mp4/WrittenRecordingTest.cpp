// The reader on recordings made by our writer, checked against ffprobe and ffmpeg.
#include "mp4/MP4Spliter.h"
#include "mp4/MP4Writter.h"

#include "MediaTool.h"
#include "Mp4Fixtures.h"
#include "ReaderMedia.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace YK::Utility;
using Mp4Fixtures::Frame;
using Mp4Fixtures::kFirstStamp;

namespace {

struct WrittenCase {
    const char* name;
    bool hevc;
    bool audio;
    bool panorama;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const WrittenCase& c, std::ostream* out)
{
    *out << c.name;
}

// Writes and closes one recording. The function is void because ASSERT needs that; a failure ends
// only this function, and the caller goes on.
void Record(const QString& path, const std::vector<Frame>& frames, const WrittenCase& c)
{
    MP4Writter writer(path.toUtf8().constData(), Mp4Fixtures::kWidth, Mp4Fixtures::kHeight, 25,
                      c.hevc ? MP4Writter::VideoH265 : MP4Writter::VideoH264, MP4Writter::AudioAac);
    // Called with the same values in each case. With the flag off the reader must report 0 for all
    // of them.
    writer.SetPanoInfo(c.panorama, 2, 960, 540, 500, kFirstStamp);
    for (const Frame& frame : frames) {
        const auto* data = reinterpret_cast<const unsigned char*>(frame.data.constData());
        if (frame.video)
            ASSERT_EQ(writer.WriteVideo(data, frame.data.size(), frame.time), 0);
        else
            ASSERT_EQ(writer.WriteAudio(data, frame.data.size(), frame.time), 0);
    }
    // Closing here completes the file before a reader opens it. Success is 0 in this class,
    // whereas NVMP4File returns 1 for a written frame.
    ASSERT_EQ(writer.Close(), 0);
}

class ReaderOnWrittenFiles : public ::testing::TestWithParam<WrittenCase> {};

}  // namespace

TEST_P(ReaderOnWrittenFiles, OpenGivesBackWhatWasWritten)
{
    const WrittenCase& c = GetParam();
    QTemporaryDir dir;
    Mp4Fixtures::VideoOptions options;
    options.hevc = c.hevc;
    const std::vector<Frame> video = Mp4Fixtures::VideoFrames(dir.path(), options);
    ASSERT_GT(video.size(), 25u);
    // Without audio the writer is still set up for AAC but never gets an audio frame, so such a
    // file must open as well.
    const std::vector<Frame> audio = c.audio ? Mp4Fixtures::AdtsFrames(dir.path(), 16000, 2) : std::vector<Frame>{};
    // The space and the non-ASCII characters take the UTF-8 path through the writer, the reader
    // and ffprobe.
    const QString path = dir.filePath("录像 1.mp4");
    Record(path, Mp4Fixtures::Interleave(video, audio), c);

    MP4Spliter reader;
    ASSERT_TRUE(reader.Open(path.toStdString()));
    EXPECT_EQ(reader.GetInstallMode(), c.panorama ? 2 : 0);
    EXPECT_EQ(reader.GetPanoX(), c.panorama ? 960 : 0);
    EXPECT_EQ(reader.GetPanoY(), c.panorama ? 540 : 0);
    EXPECT_EQ(reader.GetPanoR(), c.panorama ? 500 : 0);
    EXPECT_EQ(reader.GetPanoTime(), c.panorama ? kFirstStamp : 0);

    // The duration is the decoding time of the last sample.
    const ReaderMedia::VideoProbe probe = ReaderMedia::ProbeVideo(path);
    // Has to be fatal, because back() and the index in the loop below rely on the packets being
    // there.
    ASSERT_EQ(probe.packets.size(), video.size());
    EXPECT_EQ(reader.GetDuration(), probe.Milliseconds(probe.packets.back()));

    // Every frame read back decodes to the pictures of the stream that was written.
    ASSERT_EQ(reader.GetFrameCount(), video.size());
    QByteArray stream;
    for (unsigned i = 0; i < reader.GetFrameCount(); ++i) {
        MP4Spliter::FrameData frame;
        ASSERT_TRUE(reader.ReadFrame(i, &frame)) << i;
        // Types are 1 for a key frame and 2 for another in H.264, 3 and 4 in H.265. ffprobe's key
        // flag decides which is expected.
        EXPECT_EQ(frame.type, (c.hevc ? 3 : 1) + (probe.packets[i].key ? 0 : 1)) << i;
        EXPECT_EQ(frame.time, probe.Milliseconds(probe.packets[i])) << i;
        EXPECT_EQ(frame.width, Mp4Fixtures::kWidth);
        EXPECT_EQ(frame.height, Mp4Fixtures::kHeight);
        // The frames are joined with nothing in between, so each must bring its own start codes
        // for ffmpeg to read the result as a raw stream.
        stream.append(frame.data.data(), static_cast<int>(frame.data.size()));
    }
    const QString format = c.hevc ? "hevc" : "h264";
    // Hashes the raw stream that lies in the directory given to VideoFrames. Decoded pictures are
    // compared instead of bytes, so units that do not alter a picture may differ.
    const std::vector<std::string> written =
        ReaderMedia::PictureHashes({"-f", format, "-i", dir.filePath(c.hevc ? "video.hevc" : "video.h264")});
    ASSERT_EQ(written.size(), video.size());
    ASSERT_TRUE(MediaTool::WriteFile(dir.filePath("frames"), stream));
    EXPECT_EQ(ReaderMedia::PictureHashes({"-f", format, "-i", dir.filePath("frames")}), written);

    // The first key frame decodes on its own.
    MP4Spliter::FrameData key;
    ASSERT_TRUE(reader.ReadFrame(0, &key));
    // Reuses the name of the joined stream, which has already been hashed. The key frame can only
    // decode alone if ReadFrame delivers the parameter sets with it.
    ASSERT_TRUE(MediaTool::WriteFile(dir.filePath("frames"), QByteArray(key.data.data(), static_cast<int>(key.data.size()))));
    EXPECT_EQ(ReaderMedia::PictureHashes({"-f", format, "-i", dir.filePath("frames")}),
              std::vector<std::string>{written.front()});
}

// The last argument names each test after its case; GoogleTest allows only letters, digits and
// underscores there, so the names have no spaces.
INSTANTIATE_TEST_SUITE_P(Recordings, ReaderOnWrittenFiles,
                         ::testing::Values(WrittenCase{"H264AacPanorama", false, true, true},
                                           WrittenCase{"H265AacPanorama", true, true, true},
                                           WrittenCase{"H264VideoOnly", false, false, false},
                                           WrittenCase{"H265VideoOnly", true, false, false}),
                         [](const ::testing::TestParamInfo<WrittenCase>& info) { return std::string(info.param.name); });
