/*
 * Checks what a recording search reports: records found, none found, a search broken off part way,
 * a silent device and a search stopped by the caller. Every test shapes the simulator's answers
 * first, creates the spy, and only then queues the search on the worker thread. Two tests run a
 * second search after the first was given up, to show that the abandoned one adds no report of its
 * own.
 */
#include "TFPlaybackFixture.h"

#include <QElapsedTimer>

using namespace YK::Protocol::Device;

class TFPlaybackSearchTest : public TFPlaybackFixture {
protected:
    // The reports of one search: the spy holds every sigTFResearchFinish from here on.
    void StartSearch(const LoginInfo& login)
    {
        // Captured by value below, since the search runs after this function has returned.
        const auto [begin, end] = LocalDaySpan();
        Call([this, login, begin = begin, end = end] { system->TFResearch(login, begin, end); });
    }
};

TEST_F(TFPlaybackSearchTest, ReportsWhatTheDeviceFound)
{
    struct Case {
        const char* name;
        bool empty;
        Fakes::CardControls controls;
        bool isSuc;
        int state;
        std::size_t records;
    };
    Fakes::CardControls failsAfterTwo;
    // With one record in each part, losing the later part still leaves complete records behind;
    // the case expects those two to be reported as found and not thrown away.
    failsAfterTwo.partEntries = 1;
    failsAfterTwo.dropAtPart = 2;
    const Case cases[] = {
        {"a day with recordings", false, {}, true, VideoFound, 3},
        {"no recordings", true, {}, false, VideoNotFound, 0},
        {"a search failing after two records", false, failsAfterTwo, true, VideoFound, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recordings and controls are both set in each round, so nothing carries over from the
        // case before.
        Card().setRecordings(c.empty ? std::vector<Fakes::CardRecording>{} : Day());
        Card().setControls(c.controls);
        QSignalSpy finished(system.get(), &TFPlaybackSystem::sigTFResearchFinish);
        // Only the interrupted case, the one with two records, uses the older protocol.
        StartSearch(Login(true, c.records == 2 ? 2 : 3));
        ASSERT_TRUE(WaitForSignals(finished));
        EXPECT_EQ(finished.front().at(0).toBool(), c.isSuc);
        EXPECT_EQ(finished.front().at(1).value<VideoState>(), c.state);
        const auto list = finished.front().at(2).value<TFCard::VideoInfoList>();
        ASSERT_EQ(list.size(), c.records);
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i].fileId, Day()[i].fileId);
    }
}

TEST_F(TFPlaybackSearchTest, ASilentDeviceTimesOutOnceAndReportsNothingLater)
{
    // The relay only asks to wait, every 2 s, for 20 s: the search never fails by itself
    // before the playback's own time-out.
    Fakes::CardControls slow;
    // Ten waits of 2000 ms make 20 s, longer than the 15 s after which the playback gives up.
    slow.relayWaits = 10;
    slow.relayWaitEveryMs = 2000;
    Card().setControls(slow);
    QSignalSpy finished(system.get(), &TFPlaybackSystem::sigTFResearchFinish);
    QElapsedTimer clock;
    // Started before the search is queued, so the lower limit below cannot fail through a late
    // start of the clock.
    clock.start();
    StartSearch(Login(false, 3));
    ASSERT_TRUE(WaitForSignals(finished));
    EXPECT_GE(clock.elapsed(), 15000);
    EXPECT_LE(clock.elapsed(), 22000);
    EXPECT_FALSE(finished.front().at(0).toBool());
    EXPECT_EQ(finished.front().at(1).value<VideoState>(), VideoSearchTimedOut);
    EXPECT_TRUE(finished.front().at(2).value<TFCard::VideoInfoList>().empty());

    // The stopped search has returned by the time the next one runs on the worker thread,
    // and only the next one reports.
    Card().setControls({});
    StartSearch(Login(false, 3));
    // The count includes the time-out report, so this waits for one more.
    ASSERT_TRUE(WaitForSignals(finished, 2));
    // Exactly two: a late report from the search that timed out would make three.
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished.back().at(1).value<VideoState>(), VideoFound);
}

TEST_F(TFPlaybackSearchTest, StopResearchReportsNothing)
{
    // Only command 150 goes unanswered, which keeps the search open until it is stopped.
    sim->setBehaviour(Fakes::Role::Device, Fakes::Behaviour::Silent, 150);
    QSignalSpy finished(system.get(), &TFPlaybackSystem::sigTFResearchFinish);
    StartSearch(Login(true, 2));
    // Makes sure the stop meets a search that is already waiting for its answer, not one still in
    // the queue.
    ASSERT_TRUE(WaitUntil([&] { return Received(true, 150) == 1; }));
    // Called straight from the test thread, because the worker is busy with the search and would
    // not get to a queued call.
    system->StopResearch();
    sim->setBehaviour(Fakes::Role::Device, Fakes::Behaviour::Answer, 150);
    StartSearch(Login(true, 2));
    ASSERT_TRUE(WaitForSignals(finished));
    ASSERT_TRUE(WaitUntil([&] { return Received(true, 150) == 2; }));
    // The spy has watched both searches, so a single report that says found can only be the second
    // one's.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.front().at(1).value<VideoState>(), VideoFound);
}
