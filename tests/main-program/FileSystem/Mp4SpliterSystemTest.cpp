/*
 * Runs Mp4SpliterSystem and Mp4Reader on files from LocalMedia and checks the values they return
 * and the signals they emit. The play tests share one path: attach a SpliterProbe, queue
 * StartSpliter, then wait until the probe has seen what is expected. The probe is attached before
 * the play request, so that no early signal is missed. Tests that need a whole file turn pacing
 * off, so it need not run at playing speed.
 */
#include "LocalMedia.h"
#include "MediaTool.h"
#include "Mp4Reader.h"
#include "Mp4SpliterSystem.h"
#include "SpliterProbe.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonObject>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <libavutil/rational.h>
}

using YK::Utility::PanoInfo;

namespace {

// Several calls share one file, since Make returns an existing name at once.
QString PlainFile()
{
    return LocalMedia::Make("plain.mp4", 3, 16000);
}

// Returns before the file is opened, because the slot runs in the event loop of the splitter's
// thread. A test must therefore wait on the probe before checking any result.
void Play(Mp4SpliterSystem& spliter, const QString& path)
{
    QMetaObject::invokeMethod(&spliter, "StartSpliter", Qt::QueuedConnection, Q_ARG(QString, path));
}

void ReStart(Mp4SpliterSystem& spliter)
{
    QMetaObject::invokeMethod(&spliter, "ReStart", Qt::QueuedConnection);
}

QByteArray Md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

}  // namespace

TEST(Mp4SpliterPanoInfo, ReadsTheTrailingBoxOrGivesZeros)
{
    // The time does not fit in 32 bits, so both stored halves must be read back correctly.
    const PanoInfo stored{2, 1280, 960, 900, 1700000000123};
    const QString withBox = LocalMedia::WithPanoBox(PlainFile(), "pano.mp4", stored);
    const QString shortFile = LocalMedia::Folder() + "/short.mp4";
    // d90e0000 is 3801 in little-endian, the number WithPanoBox writes after the box size. With
    // the 20 bytes after it the file has 24, fewer than the 32 of a whole box.
    ASSERT_TRUE(MediaTool::WriteFile(shortFile, QByteArray::fromHex("d90e0000") + QByteArray(20, '\1')));

    Mp4SpliterSystem spliter;
    const PanoInfo read = spliter.ReadPanoInfo(withBox);
    EXPECT_EQ(read.installMode, 2);
    EXPECT_EQ(read.panoX, 1280);
    EXPECT_EQ(read.panoY, 960);
    EXPECT_EQ(read.panoR, 900);
    EXPECT_EQ(read.time, 1700000000123);

    // A recording without the box, a file too short for it and a missing file all give zeros, so a
    // caller cannot tell these cases apart.
    for (const QString& path : {PlainFile(), shortFile, LocalMedia::Folder() + "/missing.mp4"}) {
        const PanoInfo none = spliter.ReadPanoInfo(path);
        EXPECT_EQ(none.installMode, 0) << path.toStdString();
        // The combined bits are 0 only when all three values are 0.
        EXPECT_EQ(none.panoX | none.panoY | none.panoR, 0) << path.toStdString();
        EXPECT_EQ(none.time, 0) << path.toStdString();
    }
}

TEST(Mp4SpliterDuration, IsTheWholeSecondsFfprobeReports)
{
    // The extra -t overrides the 7, so the length has a fraction: about 7.6 s must give 7, where
    // rounding would give 8.
    const QString path = LocalMedia::Make("long.mp4", 7, 16000, {"-t", "7.6"});
    const QJsonObject probe = MediaTool::Ffprobe({"-show_format", path});
    const double seconds = probe["format"].toObject()["duration"].toString().toDouble();
    ASSERT_GT(seconds, 7.0);

    Mp4SpliterSystem spliter;
    EXPECT_EQ(spliter.GetDuration(path), unsigned(std::floor(seconds)));
    // A missing file gives the largest 32-bit unsigned value, not 0, so a caller has to test for
    // it before using the result as a length.
    EXPECT_EQ(spliter.GetDuration(LocalMedia::Folder() + "/missing.mp4"), 4294967295u);
}

TEST(Mp4SpliterTimes, FollowTheWholeTimeBase)
{
    struct Case {
        qint64 value;
        AVRational timeBase;
        qint64 ms;
    };
    const Case cases[] = {
        {1080000, {1, 90000}, 12000},
        {30, {1001, 30000}, 1001},  // 30 ticks of 1001/30000 s; the denominator alone gives 1 ms
        {25, {1, 25}, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mp4Reader::ToMs(c.value, c.timeBase), c.ms);
        // The way back must be exact too: 1001 ms at 1001/30000 s a tick is 30 ticks again.
        EXPECT_EQ(Mp4Reader::FromMs(c.ms, c.timeBase), c.value);
    }
}

TEST(Mp4SpliterPacing, HoldsUnitsBelowFourSecondsAfterTheAnchor)
{
    struct Case {
        qint64 anchor;
        bool firstPassed;
        qint64 unit;
        qint64 delay;
    };
    // The delay is the unit's time less the anchor while that is under 4000: 4999 - 1000 = 3999 is
    // held, but 5000 - 1000 = 4000 is not. A unit at or before the anchor, an anchor of 0, or a
    // first unit not yet passed gives no delay.
    const Case cases[] = {
        {1000, true, 4999, 3999},
        {1000, true, 5000, 0},
        {1000, true, 1040, 40},
        {1000, true, 1000, 0},
        {1000, true, 960, 0},
        {0, true, 40, 0},
        {1000, false, 1040, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mp4SpliterSystem::PacingDelayMs(c.anchor, c.firstPassed, c.unit), c.delay) << c.unit;
}

TEST(Mp4SpliterPlay, PicturesEqualFfmpegsAndTheEndIsReported)
{
    // B-frames: the decoder holds pictures back, and the last ones come out at the end.
    const QString path = LocalMedia::Make("bframes.mp4", 2, 16000, {"-bf", "2"});
    const QByteArray reference = LocalMedia::FfmpegPictures(path);
    ASSERT_FALSE(reference.isEmpty());

    SpliterProbe probe;
    Mp4SpliterSystem spliter;
    spliter.SetPacing(false);
    probe.Attach(spliter);
    Play(spliter, path);
    ASSERT_TRUE(probe.WaitFor([](const SpliterProbe& p) { return p.PlayOvers() == 1; }));

    QByteArray pictures;
    for (const SpliterProbe::Picture& picture : probe.Pictures()) {
        EXPECT_EQ(picture.width, 320);
        EXPECT_EQ(picture.height, 240);
        pictures += picture.data;
    }
    // A picture takes 320 * 240 * 3 / 2 = 115200 bytes, so a difference in size shows how many are
    // missing. The hashes then compare content and order.
    EXPECT_EQ(pictures.size(), reference.size());
    EXPECT_EQ(Md5(pictures), Md5(reference));
    EXPECT_EQ(probe.Failures(), 0);
}

TEST(Mp4SpliterPlay, OtherStreamsArePassedOver)
{
    // A time code track and a second picture stream besides the chosen (last) one.
    const QString path = LocalMedia::Make("extra.mp4", 2, 16000,
                                          {"-map", "0:v", "-map", "0:v", "-map", "1:a", "-timecode", "00:00:00:00", "-write_tmcd", "1"});
    const QJsonObject probed = MediaTool::Ffprobe({"-show_streams", path});
    // Two picture streams, one sound stream and the time code track. With fewer, the test would
    // not cover the streams to be passed over.
    ASSERT_GE(probed["streams"].toArray().size(), 4);

    SpliterProbe probe;
    Mp4SpliterSystem spliter;
    spliter.SetPacing(false);
    probe.Attach(spliter);
    Play(spliter, path);
    // Waits for either outcome, so a failure ends the wait at once instead of running into the
    // timeout.
    ASSERT_TRUE(probe.WaitFor([](const SpliterProbe& p) { return p.PlayOvers() + p.Failures() > 0; }));
    EXPECT_EQ(probe.Failures(), 0);
    EXPECT_EQ(probe.PlayOvers(), 1);
    // 2 s at 25 a second is 50 pictures. Playing both picture streams would give 100.
    EXPECT_EQ(probe.Pictures().size(), 50u);
}

TEST(Mp4SpliterSound, CarriesTheRateSelectorOfItsTrack)
{
    struct Case {
        int sampleRate;
        bool audio16k;
    };
    // Only 16000 sets the flag. 44100 is there to show that a higher rate does not set it either.
    for (const Case c : {Case{16000, true}, Case{8000, false}, Case{44100, false}}) {
        // The rate is part of the name because Make would otherwise return the first file for all
        // three cases.
        const QString path = LocalMedia::Make(QString("sound%1.mp4").arg(c.sampleRate), 2, c.sampleRate);
        SpliterProbe probe;
        Mp4SpliterSystem spliter;
        spliter.SetPacing(false);
        probe.Attach(spliter);
        Play(spliter, path);
        // Decoded sound proves the packets went to the decoder in a form it reads.
        ASSERT_TRUE(probe.WaitFor([](const SpliterProbe& p) { return p.PlayOvers() == 1 && p.Sounds().size() > 10; }))
            << c.sampleRate;
        for (const SpliterProbe::Sound& sound : probe.Sounds()) {
            EXPECT_EQ(sound.audio16k, c.audio16k) << c.sampleRate;
            EXPECT_EQ(sound.type, 24);
        }
    }
}

TEST(Mp4SpliterSound, SoundBeforeTheFirstPictureIsNotPlayed)
{
    // The pictures start a second after the sound.
    const QString path = LocalMedia::Make("late-video.mp4", 3, 16000, {"-filter:v", "setpts=PTS+1/TB"});
    SpliterProbe probe;
    Mp4SpliterSystem spliter;
    spliter.SetPacing(false);
    probe.Attach(spliter);
    Play(spliter, path);
    ASSERT_TRUE(probe.WaitFor([](const SpliterProbe& p) { return p.PlayOvers() == 1 && !p.Sounds().empty(); }));
    const qint64 firstPicture = probe.Pictures().front().timestamp;
    // Makes sure the shift by one second survived in the file, as the next check would prove
    // nothing without it.
    ASSERT_GE(firstPicture, 900);
    // An AAC frame at 16 kHz lasts 1024 / 16000 s = 64 ms, so the first sound may start a little
    // before the picture. 100 ms leaves room for that.
    EXPECT_GE(probe.Sounds().front().timestamp, firstPicture - 100);
}

TEST(Mp4SpliterJump, SeeksBackwardOnTheVideoTimeBase)
{
    // A key frame every 25 pictures, with none added at scene changes, puts one on each full
    // second, so a seek to 12 s can land on exactly that time.
    const QString path = LocalMedia::Make("jump.mp4", 15, 0,
                                          {"-video_track_timescale", "90000", "-g", "25", "-sc_threshold", "0"},
                                          QStringLiteral("160x120"));
    SpliterProbe probe;
    Mp4SpliterSystem spliter;
    // Pacing stays on here, so the 15 s file is still playing when the jump comes.
    probe.Attach(spliter);
    Play(spliter, path);
    ASSERT_TRUE(probe.WaitFor([](const SpliterProbe& p) { return !p.Pictures().empty(); }));
    spliter.JumpProgress(12);
    // Counted after the jump has returned, so the picture at this index is taken as the first from
    // the new position.
    const size_t before = probe.Pictures().size();
    // 12 s * 90000 ticks a second = 1080000. A target in milliseconds or in another time base
    // would differ.
    EXPECT_EQ(spliter.LastSeekTarget(), 1080000);
    ASSERT_TRUE(probe.WaitFor([before](const SpliterProbe& p) { return p.Pictures().size() > before; }));
    EXPECT_EQ(probe.Pictures()[before].timestamp, 12000);
    spliter.ClosePlay();
}

TEST(Mp4SpliterReStart, PlaysTheOpenFileAgainUntilClosed)
{
    const QString path = LocalMedia::Make("again.mp4", 1, 16000);
    // A copy is played because the file is deleted later, while again.mp4 stays in the folder for
    // any further Make of that name.
    const QString copy = LocalMedia::Folder() + "/again-copy.mp4";
    ASSERT_TRUE(QFile::copy(path, copy));

    SpliterProbe probe;
    Mp4SpliterSystem spliter;
    spliter.SetPacing(false);
    probe.Attach(spliter);
    Play(spliter, copy);
    ASSERT_TRUE(probe.WaitFor([](const SpliterProbe& p) { return p.PlayOvers() == 1; }));
    const std::vector<SpliterProbe::Picture> first = probe.Pictures();
    ASSERT_EQ(first.size(), 25u);

    // Gone from the folder: a second play can only come from the reader still open.
    ASSERT_TRUE(QFile::remove(copy));
    ReStart(spliter);
    ASSERT_TRUE(probe.WaitFor([](const SpliterProbe& p) { return p.PlayOvers() == 2; }));
    const std::vector<SpliterProbe::Picture> both = probe.Pictures();
    ASSERT_EQ(both.size(), 50u);
    // Index 25 is the first picture of the second play, after the 25 of the first. Its time starts
    // over and does not run on from the first play.
    EXPECT_EQ(both[25].timestamp, first.front().timestamp);
    EXPECT_EQ(both[25].data, first.front().data);

    spliter.ClosePlay();
    // After ClosePlay there is no open file to play again, so the counts below must stay as they
    // were, with no failure reported.
    ReStart(spliter);
    // No signal is expected, so there is none to wait for. The queued request must have had its
    // turn before the counts mean anything.
    ASSERT_TRUE(SpliterProbe::Drain(spliter));
    EXPECT_EQ(probe.Pictures().size(), 50u);
    EXPECT_EQ(probe.PlayOvers(), 2);
    EXPECT_EQ(probe.Failures(), 0);
}

TEST(Mp4SpliterPlay, AFileItCannotOpenEmitsNothing)
{
    const QString text = LocalMedia::Folder() + "/text.mp4";
    ASSERT_TRUE(MediaTool::WriteFile(text, QByteArray("not a recording")));
    SpliterProbe probe;
    Mp4SpliterSystem spliter;
    probe.Attach(spliter);
    Play(spliter, text);
    // The first file fails by its content, this one by its absence. In both cases neither an end
    // nor a failure is signalled, so a listener hears nothing at all.
    Play(spliter, LocalMedia::Folder() + "/missing.mp4");
    ASSERT_TRUE(SpliterProbe::Drain(spliter));
    EXPECT_TRUE(probe.Pictures().empty());
    EXPECT_EQ(probe.PlayOvers() + probe.Failures(), 0);
}
