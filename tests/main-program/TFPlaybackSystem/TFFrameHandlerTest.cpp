#include "TFPlaybackFixture.h"

#include <QElapsedTimer>

using namespace YK::Protocol::Device;
using PlayState = TFCard::VideoPlayHelper::PlayState;

class TFFrameHandlerTest : public TFPlaybackFixture {
protected:
    // The frames are made by hand, so the card stays empty and these tests do not need ffmpeg.
    bool NeedsRecordings() const override { return false; }

    void SetUp() override
    {
        // Creates the system, so it has to come before the two replacements, and both must be in
        // place before the first StartPlay.
        TFPlaybackFixture::SetUp();
        system->SetPlayerFactory(players.Factory());
        // Returns at once and keeps the requested time, so pacing can be checked without waiting
        // for it. The lock is needed because the caller may be on another thread than the test.
        system->SetSleep([this](qint64 ms) {
            std::lock_guard<std::mutex> lock(sleepLock);
            sleeps.push_back(ms);
        });
    }

    // Starts a file on a stand-in session and waits until it runs.
    void Start(bool isOld)
    {
        TFCard::VideoInfo info;
        info.deviceId = kDeviceId;
        // Created before the slot is queued; a signal emitted before the spy exists would be lost.
        QSignalSpy timer(system.get(), &TFPlaybackSystem::sigStartPlayTimer);
        Call([this, isOld, info] { system->StartPlay(isOld, info); });
        ASSERT_TRUE(WaitForSignals(timer));
    }

    std::vector<qint64> Sleeps()
    {
        std::lock_guard<std::mutex> lock(sleepLock);
        return sleeps;
    }

    // The sleep function reaches into this object, which works because TearDown destroys the
    // system before these members go.
    FakePlayers players;
    std::mutex sleepLock;  // guards sleeps
    std::vector<qint64> sleeps;
};

TEST_F(TFFrameHandlerTest, PlayOverIsReportedForTheWordsThatAllowIt)
{
    const struct {
        int word;
        bool playOver;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {6, false}};
    Start(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Set anew in each round, so no case depends on the state the previous one left.
        system->SetPlayState(c.word);
        // Fresh spies per round make the expected count 1 or 0 instead of a running total.
        QSignalSpy over(system.get(), &TFPlaybackSystem::sigPlayOver);
        QSignalSpy stopTimer(system.get(), &TFPlaybackSystem::sigStopPlayTimer);
        FrameData last = MediaFrame(1, 1000);
        players.Deliver(TFCard::VideoPlayHelper::Ended, last);
        EXPECT_EQ(over.size(), c.playOver ? 1 : 0);
        EXPECT_EQ(stopTimer.size(), c.playOver ? 1 : 0);
    }
}

TEST_F(TFFrameHandlerTest, AReceiveFailureDuringAJumpReportsAFailedJump)
{
    for (const bool isOld : {true, false}) {
        SCOPED_TRACE(isOld ? "older" : "newer");
        Start(isOld);
        players.Deliver(TFCard::VideoPlayHelper::Frame, MediaFrame(0, 1000));
        // State 2 marks a jump in progress; the failure below has to move it to 3.
        system->SetPlayState(2);
        QSignalSpy result(system.get(), &TFPlaybackSystem::sigPlayResult);
        QSignalSpy jumpFailed(system.get(), &TFPlaybackSystem::sigJumpFailed);
        FrameData broken = MediaFrame(1, 1040);
        // A receive failure arrives without media, so the handler must act on the state alone.
        broken.data.clear();
        players.Deliver(TFCard::VideoPlayHelper::ReceiveFailed, broken);
        ASSERT_EQ(result.size(), 1);
        EXPECT_FALSE(result.front().at(0).toBool());
        ASSERT_EQ(jumpFailed.size(), 1);
        // The signal passes on which protocol was playing, older or newer.
        EXPECT_EQ(jumpFailed.front().at(0).toBool(), isOld);
        EXPECT_EQ(system->PlayState(), 3);
    }
}

TEST_F(TFFrameHandlerTest, TimeStampsBeyond2099AreIgnored)
{
    Start(false);
    QSignalSpy result(system.get(), &TFPlaybackSystem::sigPlayResult);
    // The limit itself is still accepted: a stamp ending in 001 is dropped without a result, while
    // the one ending in 000 starts the picture and reports success.
    players.Deliver(TFCard::VideoPlayHelper::Frame, MediaFrame(0, 4102416000001LL));
    EXPECT_EQ(result.size(), 0);
    players.Deliver(TFCard::VideoPlayHelper::Frame, MediaFrame(0, 4102416000000LL));
    ASSERT_EQ(result.size(), 1);
    EXPECT_TRUE(result.front().at(0).toBool());
    // A negative stamp read unsigned is beyond as well.
    players.Deliver(TFCard::VideoPlayHelper::Ended, MediaFrame(0, -1));
    EXPECT_EQ(system->PlayState(), 0);
}

TEST_F(TFFrameHandlerTest, NewerFramesArePacedOnShortGapsOnly)
{
    for (const bool isOld : {false, true}) {
        SCOPED_TRACE(isOld ? "older" : "newer");
        {
            // The second round would otherwise find the waits of the first.
            std::lock_guard<std::mutex> lock(sleepLock);
            sleeps.clear();
        }
        Start(isOld);
        const qint64 base = 1700000000000LL;
        // The gaps are 1500, 4000, -200 and 40 ms; the first frame has no predecessor and so no
        // gap.
        for (const qint64 at : {base, base + 1500, base + 5500, base + 5300, base + 5340})
            players.Deliver(TFCard::VideoPlayHelper::Frame, MediaFrame(1, at));
        // 1500 ms waited; a gap of 4000 ms and a step back of 200 ms not; then 40 ms again.
        EXPECT_EQ(Sleeps(), isOld ? std::vector<qint64>{} : (std::vector<qint64>{1500, 40}));
        // Queued to the worker; state 5 shows that the session has ended before the next round
        // starts another.
        Call([this] { system->RealStopPlay(); });
        ASSERT_TRUE(WaitUntil([&] { return system->PlayState() == 5; }));
    }
}

// Two limits apply: from 48 queued frames on, only video key frames and audio are accepted, and
// from 72 on nothing is. The cases sit on both sides of each limit: 47 takes an ordinary frame, 48
// refuses it but takes a key frame, 71 still does and 72 does not.
TEST_F(TFFrameHandlerTest, DecoderQueueLimits)
{
    const struct {
        int queued;
        bool key;
        bool video;
        bool audio;
    } cases[] = {
        {0, false, true, true},   {47, false, true, true},  {48, false, false, true}, {48, true, true, true},
        {71, true, true, true},   {72, true, false, false}, {72, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queued);
        EXPECT_EQ(TFPlaybackSystem::QueueVideo(c.queued, c.key), c.video);
        EXPECT_EQ(TFPlaybackSystem::QueueAudio(c.queued), c.audio);
    }
}

TEST_F(TFFrameHandlerTest, ASilentStreamTimesOutAndIsStopped)
{
    QSignalSpy result(system.get(), &TFPlaybackSystem::sigPlayResult);
    QElapsedTimer clock;
    // Started before the session, so the measured time includes the start and cannot come out
    // shorter than the time-out itself.
    clock.start();
    Start(false);
    ASSERT_TRUE(WaitForSignals(result));
    EXPECT_FALSE(result.front().at(0).toBool());
    EXPECT_GE(clock.elapsed(), 15000);
    EXPECT_LE(clock.elapsed(), 22000);
    EXPECT_GE(players.calls().stops.load(), 1);
    // Play succeeded and set this flag, so only a call to Stop can have cleared it.
    EXPECT_FALSE(players.calls().running.load());
}

TEST_F(TFFrameHandlerTest, AJumpWhosePlayFailsIsReported)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "session running" : "session ended");
        Start(false);
        players.Deliver(TFCard::VideoPlayHelper::Frame, MediaFrame(0, 1000));
        // Stands for a session that ended by itself before the jump was asked for.
        if (!running)
            players.calls().running = false;
        {
            std::lock_guard<std::mutex> lock(players.calls().lock);
            // Set after Start, whose own Play would otherwise have used up the failure. The next
            // Play returns 1 and later ones 0 again.
            players.calls().playResults = {1};
        }
        QSignalSpy result(system.get(), &TFPlaybackSystem::sigPlayResult);
        Call([this] { system->Jump(false, 30); });
        ASSERT_TRUE(WaitForSignals(result));
        EXPECT_FALSE(result.front().at(0).toBool());
        std::lock_guard<std::mutex> lock(players.calls().lock);
        // The position reaches the session even though the Play belonging to the jump fails.
        EXPECT_EQ(players.calls().jumps.back(), 30);
    }
}
