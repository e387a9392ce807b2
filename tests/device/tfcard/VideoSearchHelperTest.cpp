/*
 * Checks the recording search against a simulated device, over the direct and the relay route and
 * with protocol versions 2 and 3. A test sets up the simulated side, logs in, has one local day
 * searched and then compares the result code and the records found. Some tests also read back the
 * request packets the simulator kept, or count the log lines written meanwhile. A result code and
 * the number of records are separate facts here: a failed search can still hold what arrived
 * before the failure.
 */
#include "TFCardFixture.h"

#include <future>
#include <thread>

using namespace YK::Protocol::Device;
using Search = TFCard::VideoSearchHelper;

namespace {

// name is the text the search is expected to write into its log line for this combination of route
// and version.
struct Route {
    const char* name;
    bool direct;
    int protocolVersion;
};

const Route kRoutes[] = {
    {"LanSearchNew", true, 3},
    {"MRSearchNew", false, 3},
    {"LanSearchOld", true, 2},
    {"MRSearchOld", false, 2},
};

// Compares with EXPECT, so one differing field doesn't hide the others. The end time is left out
// here; the test of older end times covers it.
void ExpectSameRecord(const TFCard::VideoInfo& found, const TFCard::VideoInfo& expected)
{
    EXPECT_EQ(found.fileId, expected.fileId);
    EXPECT_EQ(found.startHour, expected.startHour);
    EXPECT_EQ(found.startMinute, expected.startMinute);
    EXPECT_EQ(found.startSecond, expected.startSecond);
    EXPECT_EQ(found.lengthSec, expected.lengthSec);
    EXPECT_EQ(found.protocolVersion, expected.protocolVersion);
    EXPECT_EQ(found.fileSize, expected.fileSize);
    EXPECT_EQ(found.fileName, expected.fileName);
    EXPECT_EQ(found.fileType, expected.fileType);
    EXPECT_EQ(found.year, expected.year);
    EXPECT_EQ(found.month, expected.month);
    EXPECT_EQ(found.day, expected.day);
    EXPECT_EQ(found.deviceId, expected.deviceId);
    EXPECT_EQ(found.ip, expected.ip);
    EXPECT_EQ(found.port, expected.port);
    EXPECT_EQ(found.session, expected.session);
    EXPECT_EQ(found.lan, expected.lan);
}

}  // namespace

class VideoSearchHelperTest : public TFCardFixture {
protected:
    // Searches the fixture's whole local day. The closing 0 is the channel, which search.channel()
    // has to give back.
    Search::SearchResult Research(Search& search)
    {
        const auto [begin, end] = LocalDaySpan();
        return search.Research(TFCard::All, begin, end, 0);
    }
};

TEST_F(VideoSearchHelperTest, EveryRouteListsTheDayInTheDevicesOrder)
{
    for (const Route& route : kRoutes) {
        SCOPED_TRACE(route.name);
        TFCardLogRecorder log;
        Search search(Login(route.direct, route.protocolVersion));
        ASSERT_EQ(Research(search), Search::Complete);
        // Has to stop the test on a mismatch, because the loop below indexes the found records by
        // positions in Day().
        ASSERT_EQ(search.size(), Day().size());
        for (std::size_t i = 0; i < Day().size(); ++i)
            ExpectSameRecord(search[static_cast<int>(i)], Record(Day()[i], route.direct, route.protocolVersion));
        EXPECT_EQ(log.Count(std::string("Device Research File in ") + route.name + " id: 3456789"), 1);
        EXPECT_EQ(search.channel(), 0);
        EXPECT_EQ(search.beginTime(), LocalDaySpan().first);
    }
    // The requests carry the day as local wall-clock fields and the login's session.
    const auto direct = Received(true, 361);
    // Two of the four routes are direct, yet one packet is expected: message 361 belongs to the
    // version 3 search, and version 2 asks with another number.
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0].packet.int32(4), kDeviceId);
    EXPECT_EQ(direct[0].packet.int32(8), kSession);
    EXPECT_EQ(direct[0].packet.uint16(34 + 6), 23);
    EXPECT_EQ(direct[0].packet.uint16(34 + 10), 59);
    const auto relayOld = Received(false, 1015);
    ASSERT_EQ(relayOld.size(), 1u);
    EXPECT_EQ(relayOld[0].packet.text(8, 50), sim->relayAddressText());
    // A first search asks from record 0. The continued search further down puts the number of
    // records it already holds at this same offset.
    EXPECT_EQ(relayOld[0].packet.int32(112), 0);
}

TEST_F(VideoSearchHelperTest, EmptyDayIsCompleteWithoutRecords)
{
    // No recordings is a valid answer, to be told apart from a failure by the result code.
    Card().setRecordings({});
    Search search(Login(true, 3));
    EXPECT_EQ(Research(search), Search::Complete);
    EXPECT_TRUE(search.empty());
}

TEST_F(VideoSearchHelperTest, NewerEntriesWithoutStartOrEndAreDroppedInOrder)
{
    auto day = Day();
    day[0].start = 0;
    Fakes::CardRecording noEnd = day[1];
    noEnd.fileId = 777;
    noEnd.end = 0;
    // The list is now: no start, a good entry, its copy without an end, a good entry. Positions 0
    // and 2 must go, so the result holds positions 1 and 3 in that order.
    day.insert(day.begin() + 2, noEnd);
    Card().setRecordings(day);
    Search search(Login(false, 3));
    ASSERT_EQ(Research(search), Search::Complete);
    ASSERT_EQ(search.size(), 2u);
    EXPECT_EQ(search[0].fileId, day[1].fileId);
    EXPECT_EQ(search[1].fileId, day[3].fileId);
}

TEST_F(VideoSearchHelperTest, OlderEndTimesCarryWithoutWrappingAndLongNamesStayWhole)
{
    const uint32_t day = static_cast<uint32_t>(DayStart());
    std::vector<Fakes::CardRecording> recordings(2);
    recordings[0].fileId = 1;
    // 10:59:50 plus 20 seconds is 11:00:10, so the carry runs through the seconds and the minutes
    // into the hour.
    recordings[0].start = day + 10 * 3600 + 59 * 60 + 50;
    recordings[0].end = recordings[0].start + 20;
    recordings[0].fileName = std::string(32, 'N');
    recordings[1].fileId = 2;
    // 23:30 plus 3600 seconds is expected as 24:30:00. The hour runs past 23 instead of starting
    // again at 0, which would put the end before the start.
    recordings[1].start = day + 23 * 3600 + 30 * 60;
    recordings[1].end = recordings[1].start + 3600;
    recordings[1].fileName = "late.264";
    Card().setRecordings(recordings);
    Search search(Login(true, 2));
    ASSERT_EQ(Research(search), Search::Complete);
    ASSERT_EQ(search.size(), 2u);
    EXPECT_EQ(search[0].fileName, std::string(32, 'N'));
    EXPECT_EQ((std::vector<int>{search[0].endHour, search[0].endMinute, search[0].endSecond}),
              (std::vector<int>{11, 0, 10}));
    EXPECT_EQ((std::vector<int>{search[1].endHour, search[1].endMinute, search[1].endSecond}),
              (std::vector<int>{24, 30, 0}));
    EXPECT_EQ(search[1].year, 0);
}

TEST_F(VideoSearchHelperTest, DeviceAnswersDecideTheResult)
{
    // records is what the search still holds after the result, also when that result is a failure.
    struct Case {
        const char* name;
        bool direct;
        int protocolVersion;
        Fakes::CardControls controls;
        int result;
        std::size_t records;
    };
    Fakes::CardControls openFive;
    // The device's own number comes back unchanged, so a result can lie outside the named codes
    // and is kept as an int.
    openFive.openResult = 5;
    Fakes::CardControls relayWaits;
    relayWaits.relayWaits = 50;
    Fakes::CardControls waitBlocks;
    waitBlocks.waitBlocks = 3;
    waitBlocks.blockEntries = 1;
    Fakes::CardControls tooMany;
    // One more than the 38 the case below allows; the search is refused before it takes a record.
    tooMany.announcedCount = 39;
    Fakes::CardControls unended;
    unended.lastState = 13;
    Fakes::CardControls wrongCount;
    // With one entry per part, part 0 is kept and part 1 is rejected for its count, which leaves
    // one record.
    wrongCount.partEntries = 1;
    wrongCount.wrongCountPart = 1;
    Fakes::CardControls oldWaits;
    oldWaits.relayWaits = 50;
    oldWaits.waitBlocks = 2;
    const Case cases[] = {
        {"open result 5", true, 3, openFive, 5, 0},
        {"50 relay waits", false, 3, relayWaits, Search::Complete, 3},
        {"wait blocks", true, 3, waitBlocks, Search::Complete, 3},
        {"more than 38 announced", true, 3, tooMany, Search::TooManyEntries, 0},
        {"last block not ending the list", false, 3, unended, Search::Inconsistent, 3},
        {"older part with the wrong count", true, 2, wrongCount, Search::Inconsistent, 1},
        {"older waits on the relay", false, 2, oldWaits, Search::Complete, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Card().setControls(c.controls);
        // A new object for each case, so the size counts this case's records alone.
        Search search(Login(c.direct, c.protocolVersion));
        EXPECT_EQ(Research(search), c.result);
        EXPECT_EQ(search.size(), c.records);
    }
}

TEST_F(VideoSearchHelperTest, SearchForIncompleteAsksFromTheConfirmedCount)
{
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "relay");
        // Exactly two requests are counted below, so each pass starts with no kept packets.
        sim->clearRecords();
        Fakes::CardControls controls;
        controls.partEntries = 1;
        // Parts count from 0: parts 0 and 1 bring one record each, then the connection drops,
        // leaving two of the three.
        controls.dropAtPart = 2;
        Card().setControls(controls);
        TFCardLogRecorder log;
        Search search(Login(direct, 2));
        EXPECT_EQ(Research(search), Search::ReceiveFailed);
        ASSERT_EQ(search.size(), 2u);

        // Continues on the same object: the two records stay and the missing third is added behind
        // them.
        EXPECT_EQ(search.SearchForIncomplete(), Search::Complete);
        ASSERT_EQ(search.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(search[static_cast<int>(i)].fileId, Day()[i].fileId);
        const auto requests = Received(direct, direct ? 150 : 1015);
        ASSERT_EQ(requests.size(), 2u);
        // The second request names 2 as its starting point; the field sits at a different offset
        // on each route.
        EXPECT_EQ(requests[1].packet.int32(direct ? 54 : 112), 2);
        EXPECT_EQ(log.Count(std::string("Device Search File For Incomplete in ") + (direct ? "Lan" : "MR")
                            + "SearchOld id: 3456789"),
                  1);
    }
}

TEST_F(VideoSearchHelperTest, StopEndsABlockedSearchAtOnce)
{
    Search idle(Login(true, 3));
    idle.Stop();  // before any search: nothing to stop
    idle.Stop();
    EXPECT_EQ(Research(idle), Search::Complete);

    sim->setBehaviour(Fakes::Role::Device, Fakes::Behaviour::Silent, 362);
    Search search(Login(true, 3));
    // The search blocks, so it needs its own thread. Without launch::async it could be deferred
    // until get(), long after Stop().
    auto running = std::async(std::launch::async, [&] { return Research(search); });
    // The idle object's search asked once already.
    ASSERT_TRUE(WaitUntil([&] { return sim->receivedCount(Fakes::Role::Device, 362) == 2; }));
    const auto stoppedAt = std::chrono::steady_clock::now();
    // The request has reached the device by now, so Stop() meets a search waiting for its answer,
    // not one yet to begin.
    search.Stop();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_EQ(running.get(), Search::ReceiveFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - stoppedAt, std::chrono::seconds(1));
}

TEST_F(VideoSearchHelperTest, AbsentDeviceFailsToConnect)
{
    // The login is made before the listeners close, so the failure below belongs to the search's
    // own connect.
    auto login = Login(true, 3);
    sim->closeListeners(Fakes::Role::Device);
    TFCardLogRecorder log;
    Search search(login);
    EXPECT_EQ(Research(search), Search::ConnectFailed);
    EXPECT_EQ(log.Count("Video LanSearchNew connect error id:3456789"), 1);
}
