/*
 * Writes an MP4 with MP4Writter and reads it back with Mp4SpliterSystem, to check that both agree
 * on the panorama values and the length. The pictures come from a raw H.265 stream made by ffmpeg,
 * which AccessUnits cuts into units. The writer is closed before the file is read.
 */
#include "LocalMedia.h"
#include "MediaTool.h"
#include "Mp4SpliterSystem.h"
#include "mp4/MP4Writter.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The access units of a raw H.265 stream, as libavformat splits them.
std::vector<QByteArray> AccessUnits(const QString& path)
{
    std::vector<QByteArray> units;
    AVFormatContext* format = nullptr;
    const QByteArray name = path.toUtf8();
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0)
        return units;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        // The bytes are copied because the next line releases the packet's buffer.
        units.emplace_back(reinterpret_cast<const char*>(packet->data), packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return units;
}

}  // namespace

TEST(Mp4SpliterInfo, GivesTheWritersPanoramaValuesAndDuration)
{
    const QString stream = LocalMedia::Folder() + "/info.hevc";
    // 3 s at 25 pictures a second give the 75 units expected below. Without B-frames, decoding
    // order is display order, so the timestamps can simply rise with the index.
    ASSERT_TRUE(MediaTool::Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "3", "-c:v", "libx265",
                                   "-x265-params", "log-level=error:bframes=0", "-pix_fmt", "yuv420p", stream}));
    const std::vector<QByteArray> units = AccessUnits(stream);
    ASSERT_EQ(units.size(), 75u);

    const QString path = LocalMedia::Folder() + "/info.mp4";
    const qint64 start = 1700000000000;
    {
        YK::Utility::MP4Writter writer(path.toUtf8().constData(), 0, 0, 0, 1, 1);
        writer.SetVideoType(2);
        writer.SetWidth(320);
        writer.SetHeight(240);
        writer.SetFrameRate(25);
        writer.SetPanoInfo(true, 2, 160, 120, 110, start);
        for (size_t i = 0; i < units.size(); ++i) {
            // The last unit, i = 74, is stamped start + 2960 ms, which counts as 2 whole seconds.
            ASSERT_EQ(writer.WriteVideo(reinterpret_cast<const unsigned char*>(units[i].constData()), units[i].size(),
                                        start + qint64(i) * 40),
                      0);
        }
        ASSERT_EQ(writer.Close(), 0);
    }

    Mp4SpliterSystem spliter;
    PanoInfo info;
    uint32_t seconds = 0;
    spliter.GetMp4Info(path, info, seconds);
    EXPECT_EQ(info.installMode, 2);
    EXPECT_EQ(info.panoX, 160);
    EXPECT_EQ(info.panoY, 120);
    EXPECT_EQ(info.panoR, 110);
    EXPECT_EQ(info.time, start);
    // The last picture is decoded 74 x 40 ms after the first.
    EXPECT_EQ(seconds, 2u);
    EXPECT_EQ(spliter.ReadPanoInfo(path).panoR, 110);

    // An unreadable file writes neither.
    PanoInfo untouched{9, 9, 9, 9, 9};
    uint32_t unchanged = 77;
    // The preset 9s and 77 would show a write of any other value. This differs from ReadPanoInfo,
    // which returns zeros for a missing file.
    spliter.GetMp4Info(LocalMedia::Folder() + "/missing.mp4", untouched, unchanged);
    EXPECT_EQ(untouched.installMode, 9);
    EXPECT_EQ(unchanged, 77u);
}
