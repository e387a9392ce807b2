// The buffered player's pacing, waiting and seeking, fed frame by frame as the library
// feeds them, with the pacing's sleep recorded instead of slept.
#include "SystemProbe.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using YK::Protocol::Device::FrameData;
namespace CS = YK::Protocol::CloudStorage;

namespace {

// The same instant as kCloudDay, in milliseconds because frame time stamps are in milliseconds.
constexpr int64_t kStart = 1767225600000;  // ms

class CloudStoragePacingTest : public ::testing::Test {
protected:
    void Feed(const FrameData& frame) { system.OnFrame(CS::PlayStatePlaying, frame); }
    void End() { system.OnFrame(CS::PlayStateEnd, FrameData{}); }

    // count video frames at rate, a key frame every keyEvery, stamped 1000/rate ms apart or not at all.
    void FeedVideo(int first, int count, int rate, int keyEvery, bool stamped)
    {
        // Multiplying before dividing keeps rounding from adding up over the frames: frame 49 at
        // rate 25 is stamped 1960 ms after kStart. A rate of 0 would divide by zero, so its stamps
        // are spaced as for 12 frames a second.
        for (int i = first; i < first + count; ++i)
            Feed(VideoFrame(i, i % keyEvery == 0, rate, stamped ? kStart + int64_t(i) * 1000 / (rate ? rate : 12) : 0));
    }

    // The frames handed to the queued hook so far, as indices. A frame whose payload was not made
    // by VideoFrame, such as audio, appears as -1.
    std::vector<int> QueuedIndices() const
    {
        std::vector<int> indices;
        for (const FrameData& frame : record.queued())
            indices.push_back(IndexOf(frame));
        return indices;
    }

    // Must stay declared before system, whose initialiser takes its hooks from this record.
    PacingRecord record;
    CloudStorageSystem system{record.Hooks()};
};

TEST_F(CloudStoragePacingTest, DecodingStartsWithTheFiftiethFrame)
{
    QSignalSpy over(&system, &CloudStorageSystem::sigPlayOver);
    FeedVideo(0, 49, 25, 25, true);
    // The worker has to be idle before the two checks, or empty lists could just mean that it had
    // not run yet.
    WaitWorkerIdle(system);
    EXPECT_TRUE(record.sleeps().empty());
    EXPECT_TRUE(record.queued().empty());

    {
        // Frame 49 crosses the threshold, and the end is fed under the same hold. Otherwise the
        // loop could use up the 50 frames before it knew that the stream had ended, and would wait
        // for more.
        HoldWorker hold(system);
        FeedVideo(49, 1, 25, 25, true);
        End();
    }
    ASSERT_TRUE(WaitForCount(over, 1));
    // One sleep for each frame, the first included, although it has no predecessor to measure a
    // gap from.
    EXPECT_EQ(record.sleeps().size(), 50u);
    ASSERT_EQ(QueuedIndices().size(), 50u);
    EXPECT_EQ(QueuedIndices().front(), 0);
}

TEST_F(CloudStoragePacingTest, PacesStampedAtTwelveAndUnstampedAtTheirRateNeverByZero)
{
    struct Case {
        const char* name;
        int rate;
        bool stamped;
        int expectedMs;
    };
    // Stamped frames come 40 ms apart but are paced at 1000 / 12 = 83 ms. Unstamped ones take 1000
    // / 25 = 40 ms from their own rate, and a rate of 0 falls back to 83.
    for (const Case& c : {Case{"stamped", 25, true, 83}, Case{"unstamped 25 fps", 25, false, 40},
                          Case{"unstamped rate 0", 0, false, 83}}) {
        SCOPED_TRACE(c.name);
        PacingRecord local;
        CloudStorageSystem player(local.Hooks());
        QSignalSpy over(&player, &CloudStorageSystem::sigPlayOver);
        QSignalSpy time(&player, &CloudStorageSystem::sigTimeChange);
        {
            // With all 60 frames and the end buffered first, the sleeps are a fixed list that does
            // not depend on thread timing.
            HoldWorker hold(player);
            for (int i = 0; i < 60; ++i)
                player.OnFrame(CS::PlayStatePlaying,
                               VideoFrame(i, i % 25 == 0, c.rate, c.stamped ? kStart + i * 40 : 0));
            player.OnFrame(CS::PlayStateEnd, FrameData{});
        }
        ASSERT_TRUE(WaitForCount(over, 1));
        // The round brackets matter: this is a vector of 60 equal delays, where braces would make
        // a vector of two numbers.
        EXPECT_EQ(local.sleeps(), std::vector<int>(60, c.expectedMs));
        // One time signal per paced second: every 12 stamped frames, every rate unstamped ones.
        EXPECT_EQ(time.count(), 60 / (c.expectedMs == 40 ? 25 : 12));
    }
}

TEST_F(CloudStoragePacingTest, OneByteVideoFrameIsPacedButNotQueued)
{
    QSignalSpy over(&system, &CloudStorageSystem::sigPlayOver);
    {
        HoldWorker hold(system);
        FeedVideo(0, 10, 25, 25, true);
        FrameData placeholder = VideoFrame(10, false, 25, kStart + 400);
        // Shrinking the payload to a single byte is what marks the frame here. Its type, rate and
        // stamp stay those of an ordinary frame 10.
        placeholder.data.assign(1, '\0');
        Feed(placeholder);
        FeedVideo(11, 39, 25, 25, true);
        FrameData audio;
        audio.type = 24;
        // Later than the last video frame, which is stamped 49 * 40 = 1960 ms after the start, so
        // the audio comes out last.
        audio.timestamp = kStart + 2000;
        audio.data.assign(20, 'a');
        Feed(audio);
        End();
    }
    ASSERT_TRUE(WaitForCount(over, 1));
    // 10 + 1 + 39 video frames each cost a sleep, the one-byte frame too. The audio frame adds
    // none.
    EXPECT_EQ(record.sleeps().size(), 50u);
    const auto queued = record.queued();
    ASSERT_EQ(queued.size(), 50u);  // 49 pictures and the audio frame
    for (const FrameData& frame : queued)
        EXPECT_NE(frame.data.size(), 1u);
    EXPECT_EQ(queued.back().type, 24);
}

TEST_F(CloudStoragePacingTest, SeekStartsAtTheFirstKeyFrameAtOrAfterThePosition)
{
    QSignalSpy over(&system, &CloudStorageSystem::sigPlayOver);
    QSignalSpy started(&system, &CloudStorageSystem::sigStartPlay);
    {
        HoldWorker hold(system);
        // Unstamped frames are located by their rate: at 25 a second, 10 s is frame 250 and the
        // next key frame is 270, while 6 s is frame 150, itself a key frame. The last frame, 399,
        // is no multiple of 30.
        FeedVideo(0, 400, 25, 30, false);  // key frames at 0, 30, ..., 240, 270, ...
        End();
    }
    ASSERT_TRUE(WaitForCount(over, 1));
    EXPECT_EQ(over.count(), 1);

    struct Case {
        int seconds;
        int firstIndex;
    };
    // Beyond the ended stream's last frame the seek lands on it; not a key frame, it shows nothing.
    for (const Case& c : {Case{10, 270}, Case{0, 0}, Case{6, 150}, Case{60, -1}}) {
        SCOPED_TRACE(c.seconds);
        // The first playback and earlier seeks have left entries behind, so the record and both
        // spies start empty for each seek.
        record.Clear();
        over.clear();
        started.clear();
        emit system.sigJump(c.seconds);
        ASSERT_TRUE(WaitForCount(over, 1));
        const auto indices = QueuedIndices();
        // Nothing queued counts as -1, the expected result of the seek to 60 s.
        EXPECT_EQ(indices.empty() ? -1 : indices.front(), c.firstIndex);
        // Only the seek to the very beginning announces a start of play again.
        EXPECT_EQ(started.count(), c.seconds == 0 ? 1 : 0);
    }
}

TEST_F(CloudStoragePacingTest, BufferedEndWaitsTwoSecondsThenSeeksToThePositionReached)
{
    QSignalSpy jump(&system, &CloudStorageSystem::sigJump);
    QSignalSpy over(&system, &CloudStorageSystem::sigPlayOver);
    QElapsedTimer clock;
    clock.start();
    // No end is fed here, so the player runs out of frames while the stream still counts as open.
    FeedVideo(0, 60, 25, 25, true);  // 40 ms apart: the last is 2.36 s after the first
    ASSERT_TRUE(WaitForCount(jump, 1));
    // A little under two seconds, to leave room for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), 1900);
    // The position is cut to whole seconds: 2.36 s becomes 2.
    EXPECT_EQ(jump.first().first().toInt(), 2);
    // Drops the frames of the first pass, so that the wait below sees only what the seek queues.
    // Second 2 starts at 2 * 25 = frame 50.
    record.Clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !record.queued().empty(); }, 5000));
    EXPECT_EQ(QueuedIndices().front(), 50);  // the key frame of the third second
    EXPECT_EQ(over.count(), 0);

    // Once the stream has ended, its last frame reports the end once.
    FeedVideo(60, 20, 25, 25, true);
    End();
    ASSERT_TRUE(WaitForCount(over, 1, 8000));
    // Lets the worker finish what it has queued, so a second end report would already be counted
    // below.
    WaitWorkerIdle(system);
    EXPECT_EQ(over.count(), 1);
    EXPECT_EQ(QueuedIndices().back(), 79);
}

TEST_F(CloudStoragePacingTest, PauseResumeAndReplayWorkOnTheBufferedFrames)
{
    QSignalSpy over(&system, &CloudStorageSystem::sigPlayOver);
    {
        HoldWorker hold(system);
        FeedVideo(0, 60, 25, 25, true);
        End();
    }
    ASSERT_TRUE(WaitForCount(over, 1));

    OnWorker(system, [&] { system.Stop(); });
    record.Clear();
    OnWorker(system, [&] { system.PlayAgain(); });
    // The spy still holds the end of the first playback, so the replay's end is the second.
    ASSERT_TRUE(WaitForCount(over, 2));
    // Playing does not use up the buffer: the replay queues all 60 frames again, from index 0.
    ASSERT_EQ(QueuedIndices().size(), 60u);
    EXPECT_EQ(QueuedIndices().front(), 0);

    // A file shorter than the decoding threshold plays once it is complete.
    PacingRecord shortRecord;
    CloudStorageSystem shortPlayer(shortRecord.Hooks());
    QSignalSpy shortOver(&shortPlayer, &CloudStorageSystem::sigPlayOver);
    {
        HoldWorker hold(shortPlayer);
        // Ten frames are far below the fifty that start decoding, so only the end fed after them
        // can set off playback.
        for (int i = 0; i < 10; ++i)
            shortPlayer.OnFrame(CS::PlayStatePlaying, VideoFrame(i, i == 0, 25, kStart + i * 40));
        shortPlayer.OnFrame(CS::PlayStateEnd, FrameData{});
    }
    ASSERT_TRUE(WaitForCount(shortOver, 1));
    EXPECT_EQ(shortRecord.queued().size(), 10u);
}

}  // namespace
