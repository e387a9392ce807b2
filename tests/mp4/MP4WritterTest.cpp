/*
 * Records generated streams through MP4Writter and checks the finished files with ffprobe, ffmpeg
 * and direct reads of their boxes. The parameterized tests build frames in a temporary folder,
 * merge them by time stamp and hand them to Record, which sets the writer up, feeds it and closes
 * it before the file is examined. The plain tests call the writer directly and pin its return
 * codes, its gathering of PCM and the moments at which its setters stop taking values. Order
 * matters: the first video frame makes the file, the audio type can be set only after that, and a
 * successful Close leaves a 32-byte panorama box at the end.
 */
#include "mp4/MP4Writter.h"
#include "mp4/PanoInfo.h"

#include "MediaTool.h"
#include "Mp4Fixtures.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using YK::Utility::MP4Writter;
using namespace Mp4Fixtures;

namespace {

// The panorama box of the example values installMode 1, centre (960, 540), radius 500,
// start 1600000000000 ms.
const QByteArray kExamplePanoBox = QByteArray::fromHex(
    "00000020D90E0000" "01000000" "C0030000" "1C020000" "F4010000" "00806E8774010000");
// The same 8-byte header with 24 zero bytes for the values, so a recording without panorama data
// also ends in 32 bytes of box.
const QByteArray kEmptyPanoBox = QByteArray::fromHex("00000020D90E0000") + QByteArray(24, '\0');

// A picture NAL unit without parameter sets: the writer makes the file and drops it.
const QByteArray kLoneIdr = QByteArray::fromHex("0000000165888400");

struct RecordingCase {
    const char* name;
    bool hevc;
    // With 2, each picture arrives as several slice NAL units that must still end up as one frame
    // in the file.
    int slices;
    int audioType;  // 0: no audio
    bool pano;
};

// GoogleTest prints a failing parameter through this operator instead of dumping its bytes. It
// must stay in the namespace of the struct to be found.
std::ostream& operator<<(std::ostream& out, const RecordingCase& c) { return out << c.name; }

// Writes the frames through one writer the way the recording worker does.
void Record(const QString& path, const std::vector<Frame>& frames, bool hevc, int audioType, bool pano,
            bool audio16k = false)
{
    // Size and frame rate start at 0 and the codecs at fixed values; the setters below replace
    // them at the first frame of each kind.
    MP4Writter writer(path.toUtf8().constData(), 0, 0, 0, MP4Writter::VideoH264, MP4Writter::AudioAac);
    if (pano)
        writer.SetPanoInfo(true, 1, 960, 540, 500, kFirstStamp);
    bool firstVideo = true;
    bool firstAudio = true;
    for (const Frame& f : frames) {
        const auto* data = reinterpret_cast<const unsigned char*>(f.data.constData());
        if (f.video) {
            // The video setters are refused once the first WriteVideo has made the file, so they
            // have to run before it.
            if (firstVideo) {
                ASSERT_TRUE(writer.SetFrameRate(25));
                ASSERT_TRUE(writer.SetVideoType(hevc ? MP4Writter::VideoH265 : MP4Writter::VideoH264));
                ASSERT_TRUE(writer.SetWidth(kWidth));
                ASSERT_TRUE(writer.SetHeight(kHeight));
                firstVideo = false;
            }
            ASSERT_EQ(writer.WriteVideo(data, f.data.size(), f.time), 0);
        } else {
            // SetAudioType is refused while there is no file, so it waits for the first audio
            // frame, which must follow a video frame. Interleave provides that: both streams start
            // at kFirstStamp and video wins the tie.
            if (firstAudio) {
                ASSERT_TRUE(writer.SetAudioType(audioType));
                ASSERT_TRUE(writer.SetAudioRateSelector(audio16k));
                firstAudio = false;
            }
            ASSERT_EQ(writer.WriteAudio(data, f.data.size(), f.time), 0);
        }
    }
    ASSERT_EQ(writer.Close(), 0);
}

class RecordingTest : public ::testing::TestWithParam<RecordingCase> {
protected:
    // Each test case gets its own folder, removed with the fixture, so the fixed file names inside
    // it never collide.
    QTemporaryDir m_dir;
};

}  // namespace

TEST_P(RecordingTest, FileIsReadAsWrittenByFfmpeg)
{
    const RecordingCase& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    VideoOptions options;
    options.hevc = c.hevc;
    options.slices = c.slices;
    const std::vector<Frame> video = VideoFrames(m_dir.path(), options);
    // Two seconds at 25 fps are 50 pictures, enough to hold a second key frame at index 25.
    ASSERT_GE(video.size(), 50u);
    std::vector<Frame> audio;
    int audioRate = 0;
    int pcmBytes = 0;
    switch (c.audioType) {
    case MP4Writter::AudioAac:
        audio = AdtsFrames(m_dir.path(), 16000, 2);
        audioRate = 16000;
        break;
    case MP4Writter::AudioPcm:
        audio = PcmFrames(8000, 2, 640);
        audioRate = 8000;
        pcmBytes = static_cast<int>(audio.size()) * 640;
        break;
    case MP4Writter::AudioAdpcm:
        audio = AdpcmFrames(m_dir.path(), 8000, 2);
        audioRate = 8000;
        // A 256-byte block decodes to 505 samples of 2 bytes, which is 1010 bytes of PCM.
        pcmBytes = static_cast<int>(audio.size()) * 1010;
        break;
    }
    // Stops the test if ffmpeg produced no audio, or if a case names an audio type the switch does
    // not build.
    ASSERT_EQ(audio.empty(), c.audioType == 0);

    const QString path = m_dir.filePath("record.mp4");
    Record(path, Interleave(video, audio), c.hevc, c.audioType, c.pano);
    // An ASSERT that fails inside Record returns from Record only, so the test has to stop here
    // itself before it reads an incomplete file.
    if (HasFatalFailure())
        return;

    // Codecs, picture size, sample rate and frame counts as ffprobe counts them.
    const QJsonArray streams = Streams(path);
    ASSERT_EQ(streams.size(), audio.empty() ? 1 : 2);
    const QJsonObject v = streams[0].toObject();
    EXPECT_EQ(v["codec_name"].toString(), c.hevc ? "hevc" : "h264");
    EXPECT_EQ(v["width"].toInt(), kWidth);
    EXPECT_EQ(v["height"].toInt(), kHeight);
    // ffprobe gives this count as a JSON string, hence toString before toInt; toInt on the value
    // itself would yield 0.
    EXPECT_EQ(v["nb_read_frames"].toString().toInt(), static_cast<int>(video.size()));
    if (!audio.empty()) {
        const QJsonObject a = streams[1].toObject();
        EXPECT_EQ(a["codec_name"].toString(), "aac");
        EXPECT_EQ(a["sample_rate"].toString().toInt(), audioRate);
        EXPECT_EQ(a["channels"].toInt(), 1);
    }

    QByteArray errors;
    EXPECT_TRUE(DecodesCleanly(path, &errors)) << errors.constData();
    // Every picture decodes as it does from the stream itself: no slice was lost.
    const QStringList digests = PictureDigests(path);
    EXPECT_EQ(digests.size(), static_cast<int>(video.size()));
    // A raw stream has no container to tell its format, so it is named explicitly as an input
    // option.
    EXPECT_EQ(digests, PictureDigests(m_dir.filePath(c.hevc ? "video.hevc" : "video.h264"),
                                      {"-f", c.hevc ? "hevc" : "h264"}));

    // Each frame sits at its own time stamp minus the first one's; key frames are sync samples.
    const QJsonArray packets = Packets(path, "v:0");
    // Must be an ASSERT, because the loop uses the packet index on video as well.
    ASSERT_EQ(packets.size(), static_cast<int>(video.size()));
    for (int i = 0; i < packets.size(); ++i) {
        const QJsonObject p = packets[i].toObject();
        // Stamps are in ms and pts_time in seconds: the frame at index 3 is 120 ms after the first
        // and must read 0.12, within 1 ms.
        EXPECT_NEAR(p["pts_time"].toString().toDouble(), (video[i].time - video[0].time) / 1000.0, 0.001) << i;
        // The encoders are told to place a key frame every 25 pictures, so indexes 0 and 25 carry
        // the K flag and the others must not.
        EXPECT_EQ(p["flags"].toString().startsWith('K'), i % 25 == 0) << i;
    }
    if (c.audioType == MP4Writter::AudioAac) {
        const QJsonArray audioPackets = Packets(path, "a:0");
        // AAC input is not encoded again: one ADTS frame becomes one packet, and at 16000 Hz the
        // packets are 1024 samples or 64 ms apart.
        ASSERT_EQ(audioPackets.size(), static_cast<int>(audio.size()));
        for (int i = 0; i < audioPackets.size(); ++i) {
            const double time = audioPackets[i].toObject()["pts_time"].toString().toDouble();
            EXPECT_NEAR(time, (audio[i].time - audio[0].time) / 1000.0, 0.001) << i;
        }
    } else if (pcmBytes > 0) {
        // One AAC frame per 2048 PCM bytes; the encoder keeps the last one back.
        EXPECT_EQ(Packets(path, "a:0").size(), pcmBytes / 2048 - 1);
    }

    const QByteArray file = MediaTool::ReadFile(path);
    // Compared as hex so that a mismatch prints readable bytes.
    EXPECT_EQ(file.right(32).toHex(), (c.pano ? kExamplePanoBox : kEmptyPanoBox).toHex());

    // Movie time scale 90000, except H.265 without audio which keeps 1000.
    const QByteArray mvhd = MoovBox(file, "mvhd");
    ASSERT_FALSE(mvhd.isEmpty());
    // Offset 12 of the payload skips version and flags, creation time and modification time, 4
    // bytes each in the version 0 layout; "mdhd" below starts the same way.
    EXPECT_EQ(Be32(mvhd, 12), c.hevc && audio.empty() ? 1000u : 90000u);
    // Initial object descriptor: audio profile level 2 with audio, video 0x7F.
    const QByteArray iods = MoovBox(file, "iods");
    ASSERT_GE(iods.size(), 5);
    EXPECT_EQ(uint8_t(iods[4]), 0x10);
    int at = 5;
    // The descriptor length takes one or more bytes, and the high bit says that another follows.
    // The loop stops on the last of them, so the fixed fields are addressed from there: with a
    // one-byte length at stays 5 and the payload is 13 bytes.
    while (uint8_t(iods[at]) & 0x80)
        ++at;
    ASSERT_EQ(iods.size(), at + 8);
    EXPECT_EQ(Be16(iods, at + 1), 0x004F);
    EXPECT_EQ(uint8_t(iods[at + 5]), audio.empty() ? 0xFF : 0x02);
    EXPECT_EQ(uint8_t(iods[at + 6]), 0x7F);
    // Box 0 belongs to the video track and box 1 to the audio track. The video track counts in
    // 90000 even where the movie header keeps 1000.
    EXPECT_EQ(Be32(MoovBox(file, "mdhd", 0), 12), 90000u);
    if (!audio.empty()) {
        EXPECT_EQ(Be32(MoovBox(file, "mdhd", 1), 12), static_cast<uint32_t>(audioRate));
    }
}

// The four cases together cover both video codecs, one and two slices, three audio types and no
// audio, and a filled and an empty panorama box. The names become part of the test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Writer, RecordingTest,
                         ::testing::Values(RecordingCase{"H264_Aac", false, 2, MP4Writter::AudioAac, true},
                                           RecordingCase{"H265_Pcm", true, 2, MP4Writter::AudioPcm, false},
                                           RecordingCase{"H264_Adpcm", false, 1, MP4Writter::AudioAdpcm, false},
                                           RecordingCase{"H265_VideoOnly", true, 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct RateCase {
    const char* name;
    int audioType;
    // Also the rate the finished AAC track must be labelled with.
    int sampleRate;  // of the device stream under the high rate selector
};

std::ostream& operator<<(std::ostream& out, const RateCase& c) { return out << c.name; }

class AudioRateTest : public ::testing::TestWithParam<RateCase> {
protected:
    QTemporaryDir m_dir;
};

}  // namespace

// A high-rate device stream keeps its rate through the AAC track: labelled with it, and
// as long when played as the audio that went in.
TEST_P(AudioRateTest, TrackPlaysAtTheStreamRate)
{
    const RateCase& c = GetParam();
    ASSERT_TRUE(m_dir.isValid());
    constexpr double kSeconds = 4;
    const std::vector<Frame> video = VideoFrames(m_dir.path(), VideoOptions{});
    ASSERT_FALSE(video.empty());
    std::vector<Frame> audio;
    // The PCM and A-law block sizes both hold 320 samples, 20 ms at 16000 Hz: 640 bytes at 2 bytes
    // a sample and 320 bytes at 1.
    switch (c.audioType) {
    case MP4Writter::AudioAac:
        audio = AdtsFrames(m_dir.path(), c.sampleRate, kSeconds);
        break;
    case MP4Writter::AudioPcm:
        audio = PcmFrames(c.sampleRate, kSeconds, 640);
        break;
    case MP4Writter::AudioAdpcm:
        audio = AdpcmFrames(m_dir.path(), c.sampleRate, kSeconds);
        break;
    case MP4Writter::AudioG711A:
        audio = G711AFrames(c.sampleRate, kSeconds, 320);
        break;
    }
    ASSERT_FALSE(audio.empty());

    const QString path = m_dir.filePath("record.mp4");
    // The last argument turns the high rate selector on; the recording test leaves it at false and
    // uses 8000 Hz for PCM and ADPCM.
    Record(path, Interleave(video, audio), false, c.audioType, false, true);
    if (HasFatalFailure())
        return;

    const QJsonArray streams = Streams(path);
    ASSERT_EQ(streams.size(), 2);
    const QJsonObject a = streams[1].toObject();
    EXPECT_EQ(a["codec_name"].toString(), "aac");
    const int rate = a["sample_rate"].toString().toInt();
    EXPECT_EQ(rate, c.sampleRate);
    // The 5 percent margin is 0.2 s, room for the audio that stays in the encoder or in an
    // unfilled frame at the end.
    EXPECT_NEAR(a["duration"].toString().toDouble(), kSeconds, kSeconds * 0.05);
    // The encoder keeps the last whole frame back and a partial one never completes.
    ASSERT_GT(rate, 0);
    // The number of decoded samples over the labelled rate is the real playing time. Some 64000
    // samples labelled 8000 instead of 16000 would play for 8 s and fail here.
    const double played = static_cast<double>(MediaTool::DecodeAudio(path).size()) / rate;
    EXPECT_NEAR(played, kSeconds, kSeconds * 0.05);
}

INSTANTIATE_TEST_SUITE_P(Writer, AudioRateTest,
                         ::testing::Values(RateCase{"Pcm16k", MP4Writter::AudioPcm, 16000},
                                           RateCase{"Adpcm16k", MP4Writter::AudioAdpcm, 16000},
                                           RateCase{"G711A16k", MP4Writter::AudioG711A, 16000},
                                           RateCase{"Aac32k", MP4Writter::AudioAac, 32000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Walks one writer through its states. Before the file exists the video setters work and the audio
// type is refused; the first video frame turns this round; the first audio write after it locks
// the audio settings too; Close works once.
TEST(MP4Writter, SettersFollowTheFileLifeCycle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("life.mp4");
    MP4Writter writer(path.toUtf8().constData(), 0, 0, 0, 1, 1);
    const auto* idr = reinterpret_cast<const unsigned char*>(kLoneIdr.constData());

    EXPECT_FALSE(writer.SetAudioType(MP4Writter::AudioPcm));
    // Unlike the audio type, the rate selector is accepted before there is a file.
    EXPECT_TRUE(writer.SetAudioRateSelector(true));
    // Audio that comes before any video is refused and does not make the file.
    EXPECT_EQ(writer.WriteAudio(idr, kLoneIdr.size(), kFirstStamp), -1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(writer.SetVideoType(1));
    EXPECT_TRUE(writer.SetWidth(kWidth));
    EXPECT_TRUE(writer.SetHeight(kHeight));
    EXPECT_TRUE(writer.SetFrameRate(25));

    EXPECT_EQ(writer.WriteVideo(idr, kLoneIdr.size(), kFirstStamp), 0);  // no SPS yet: dropped, file made
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(writer.SetVideoType(2));
    EXPECT_FALSE(writer.SetWidth(1));
    EXPECT_FALSE(writer.SetHeight(1));
    EXPECT_FALSE(writer.SetFrameRate(1));
    EXPECT_TRUE(writer.SetAudioType(MP4Writter::AudioPcm));
    EXPECT_TRUE(writer.SetAudioRateSelector(false));
    // An unknown type is accepted by the setter and shows up only as -13 from WriteAudio. That
    // failed write still locks the audio settings, as the next two checks show.
    EXPECT_TRUE(writer.SetAudioType(9));
    EXPECT_EQ(writer.WriteAudio(idr, kLoneIdr.size(), kFirstStamp), -13);
    EXPECT_FALSE(writer.SetAudioType(MP4Writter::AudioPcm));
    EXPECT_FALSE(writer.SetAudioRateSelector(true));

    // Values given with enable false still leave a zero payload.
    writer.SetPanoInfo(false, 1, 960, 540, 500, kFirstStamp);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(MediaTool::ReadFile(path).right(32).toHex(), kEmptyPanoBox.toHex());
    // After a successful Close the writer has no file any more, so a second call answers as if
    // none had been made.
    EXPECT_EQ(writer.Close(), -1);
}

TEST(MP4Writter, NothingIsWrittenWithoutAFile)
{
    QTemporaryDir dir;
    const auto* idr = reinterpret_cast<const unsigned char*>(kLoneIdr.constData());
    {
        // Close without any video frame.
        const QString path = dir.filePath("never.mp4");
        MP4Writter writer(path.toUtf8().constData(), 0, 0, 0, 1, 1);
        writer.SetPanoInfo(true, 1, 960, 540, 500, kFirstStamp);
        EXPECT_EQ(writer.Close(), -1);
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        // A file that cannot be created: later calls fail and Close leaves no stray box behind.
        const QString path = dir.filePath("missing/folder.mp4");
        // The folder "missing" does not exist, so creation fails. The first WriteVideo reports
        // that as -2 and the next one as -3, so callers should test for nonzero rather than for
        // one code.
        MP4Writter writer(path.toUtf8().constData(), 0, 0, 0, 1, 1);
        EXPECT_EQ(writer.WriteVideo(idr, kLoneIdr.size(), kFirstStamp), -2);
        EXPECT_EQ(writer.WriteVideo(idr, kLoneIdr.size(), kFirstStamp + 40), -3);
        EXPECT_EQ(writer.WriteAudio(idr, kLoneIdr.size(), kFirstStamp + 40), -2);
        EXPECT_EQ(writer.Close(), -1);
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        // A null path is reported by WriteVideo like a file that cannot be created.
        MP4Writter writer(nullptr, 0, 0, 0, 1, 1);
        EXPECT_EQ(writer.WriteVideo(idr, kLoneIdr.size(), kFirstStamp), -2);
        EXPECT_EQ(writer.Close(), -1);
    }
}

TEST(MP4Writter, PcmGathersIntoAacFramesWithoutOverrunningItsBuffer)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pcm.mp4");
    MP4Writter writer(path.toUtf8().constData(), 0, 0, 0, 1, 1);
    const auto* idr = reinterpret_cast<const unsigned char*>(kLoneIdr.constData());
    // The lone picture is dropped but makes the file, without which SetAudioType would fail.
    ASSERT_EQ(writer.WriteVideo(idr, kLoneIdr.size(), kFirstStamp), 0);
    ASSERT_TRUE(writer.SetAudioType(MP4Writter::AudioPcm));
    // 2 MiB, more than the largest write below, so the writer never reads past the end of the
    // source.
    const QByteArray pcm(2 << 20, '\0');
    const auto* samples = reinterpret_cast<const unsigned char*>(pcm.constData());
    int64_t time = kFirstStamp;
    // Each call moves the clock on by 100 ms, refused calls included, so stamps keep rising.
    auto write = [&](int bytes) { return writer.WriteAudio(samples, bytes, time += 100); };

    // Blocks below one AAC frame (2048 bytes) wait; at most one frame is encoded a call.
    EXPECT_EQ(write(1000), 0);
    EXPECT_EQ(write(1000), 0);
    EXPECT_EQ(write(1000), 0);  // frame 1 (the encoder keeps it back)
    EXPECT_EQ(write(4096), 0);  // frame 2: frame 1 written; 3000 bytes wait
    EXPECT_EQ(write(2), 0);     // frame 3: frame 2 written; 954 bytes wait
    // More than the 1 MiB buffer holds, even after encoding what is ready: refused whole.
    EXPECT_EQ(write((1 << 20) - 900), -7);
    EXPECT_EQ(write(8192), 0);  // frame 4: 7098 bytes wait
    // Room is made by encoding the waiting frames (5 and 6) first, then frame 7 as usual.
    EXPECT_EQ(write((1 << 20) - 5000), 0);
    EXPECT_EQ(writer.Close(), 0);

    const QJsonArray packets = Packets(path, "a:0");
    // Seven frames were encoded and the last one stays in the encoder.
    ASSERT_EQ(packets.size(), 6);
    double last = -1;
    for (const auto& p : packets) {
        const double t = p.toObject()["pts_time"].toString().toDouble();
        EXPECT_GT(t, last);
        last = t;
    }
}

TEST(MP4Writter, FrameRateBelowOneIsTakenAsTwelve)
{
    QTemporaryDir dir;
    const std::vector<Frame> video = VideoFrames(dir.path(), VideoOptions{false, 0.2});
    ASSERT_FALSE(video.empty());
    const QString path = dir.filePath("rate.mp4");
    {
        // Size comes through the constructor here, and the frame rate stays 0 to reach the
        // fallback.
        MP4Writter writer(path.toUtf8().constData(), kWidth, kHeight, 0, 1, 1);
        ASSERT_EQ(writer.WriteVideo(reinterpret_cast<const unsigned char*>(video[0].data.constData()),
                                    video[0].data.size(), video[0].time), 0);
    }  // the destructor finishes the file
    const QJsonArray packets = Packets(path, "v:0");
    ASSERT_EQ(packets.size(), 1);
    // A single frame has no successor to measure its duration against, so it follows from the
    // frame rate: 90000 / 12 = 7500 ticks.
    EXPECT_EQ(packets[0].toObject()["duration"].toInt(), 90000 / 12);
    EXPECT_EQ(MediaTool::ReadFile(path).right(32).toHex(), kEmptyPanoBox.toHex());
}

TEST(MP4Writter, AFileThatCannotBeFinishedIsReported)
{
    QTemporaryDir dir;
    const std::vector<Frame> video = VideoFrames(dir.path(), VideoOptions{true, 1});
    ASSERT_FALSE(video.empty());
    // /dev/full takes the file but refuses every byte once the write buffer flushes.
    MP4Writter writer("/dev/full", kWidth, kHeight, 25, MP4Writter::VideoH265, 1);
    int result = 0;
    int64_t time = kFirstStamp;
    // Buffered writes succeed at first, so the same second of video is repeated, up to 400 times,
    // until a flush fails and the error surfaces.
    for (int round = 0; round < 400 && result == 0; ++round) {
        for (const Frame& f : video) {
            result = writer.WriteVideo(reinterpret_cast<const unsigned char*>(f.data.constData()), f.data.size(),
                                       time += 40);
            if (result != 0)
                break;
        }
    }
    EXPECT_EQ(result, -3);
    // -2 tells a file that was opened but could not be finished from -1, where there was no file
    // to close.
    EXPECT_EQ(writer.Close(), -2);
}

TEST(PanoInfoBox, ReadsBackWhatItWrites)
{
    const YK::Utility::PanoInfo info{1, 960, 540, 500, kFirstStamp};
    const auto box = YK::Utility::PanoInfoBox::Encode(&info);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(box.data()), 32).toHex(), kExamplePanoBox.toHex());
    YK::Utility::PanoInfo read;
    ASSERT_TRUE(YK::Utility::PanoInfoBox::Decode(box.data(), read));
    EXPECT_EQ(read.installMode, 1);
    EXPECT_EQ(read.panoX, 960);
    EXPECT_EQ(read.panoY, 540);
    EXPECT_EQ(read.panoR, 500);
    EXPECT_EQ(read.time, kFirstStamp);
    // The last 32 bytes of a file of another origin: no panorama data, all values 0.
    const QByteArray other(32, '\x11');
    // read still holds the values decoded above, so the zeros below prove that a failed Decode
    // clears it.
    EXPECT_FALSE(YK::Utility::PanoInfoBox::Decode(reinterpret_cast<const uint8_t*>(other.constData()), read));
    EXPECT_EQ(read.time, 0);
    EXPECT_EQ(read.installMode, 0);
}
