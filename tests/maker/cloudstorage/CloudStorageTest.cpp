// The cloud-storage library against the fake cloud-storage service on loopback.
#include "CloudStorageService.h"
#include "FakeHttpServer.h"
#include "FakeTcpPeer.h"
#include "cloudstorage/CloudStorage.h"
#include "utility/Config.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using namespace YK::Protocol;
using namespace YK::Protocol::CloudStorage;
using Fakes::CloudStorageService;
using namespace std::chrono_literals;

namespace {

constexpr int32_t kDevice = 4100200;
constexpr int32_t kUser = 77;
constexpr const char* kToken = "cs-token-0123456789abcdef";
constexpr int64_t kDay = 1767225600;  // 2026-01-01 00:00:00 UTC

// Callback calls of one playback, with waits for what a test expects.
class PlayLog {
public:
    // The returned function captures this, so the log must outlive the playback that calls it. The
    // tests declare the log before the VideoPlayHelper, which makes the helper go first.
    VideoPlayHelper::Callback Callback()
    {
        return [this](PlayState state, const Device::FrameData& frame) {
            std::lock_guard<std::mutex> lock(m_lock);
            // Any state other than PlayStatePlaying counts as an end, and its frame is dropped.
            // Each call therefore adds exactly one element to one of the two vectors.
            if (state == PlayStatePlaying)
                m_frames.push_back(frame);
            else
                m_ends.push_back(state);
            // Both kinds of wait share this one condition variable, so every waiter is woken and
            // checks its own condition again.
            m_changed.notify_all();
        };
    }

    bool WaitForEnd(std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The condition is tested before sleeping, so an end that came earlier is not missed. On
        // timeout the result is false.
        return m_changed.wait_for(lock, limit, [&] { return !m_ends.empty(); });
    }

    bool WaitForFrames(std::size_t count, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Compares with >= because several frames may arrive before the waiting thread gets the
        // lock.
        return m_changed.wait_for(lock, limit, [&] { return m_frames.size() >= count; });
    }

    std::vector<Device::FrameData> frames() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Returns a copy made under the lock, so a test can walk through it while callbacks still
        // append to the original.
        return m_frames;
    }

    std::vector<PlayState> ends() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_ends;
    }

    std::size_t calls() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Frames and ends are added under one lock, so the sum is the number of callbacks up to a
        // single moment.
        return m_frames.size() + m_ends.size();
    }

private:
    mutable std::mutex m_lock;  // guards m_frames, m_ends
    std::condition_variable m_changed;
    std::vector<Device::FrameData> m_frames;
    std::vector<PlayState> m_ends;
};

// A port of 127.0.0.1 on which nothing listens.
Account::ECSIP ClosedHost()
{
    // Lets a short-lived peer pick a port and reads the number while the peer exists. The inner
    // scope then destroys the peer, which leaves the port without a listener. The variable stands
    // outside that scope so that it survives it.
    uint16_t port = 0;
    {
        Fakes::TcpPeer peer([](Fakes::TcpPeerConnection&) {});
        port = peer.port();
    }
    return {"127.0.0.1", port};
}

class CloudStorageTest : public ::testing::Test {
protected:
    // Generates the media once for the whole suite, and the tests build their recordings from it.
    // If generation fails, the assertion returns early and s_media stays null, which the delete in
    // TearDownTestSuite accepts.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        Fakes::LiveMedia::Recipe recipe;
        recipe.width = 160;
        recipe.height = 90;
        // The search test relies on this length when it expects a duration of 2.
        recipe.seconds = 2;
        recipe.keyInterval = 10;
        auto media = Fakes::LiveMedia::Generate(recipe, s_folder->path().toStdString());
        ASSERT_TRUE(media);
        s_media = new Fakes::LiveMedia(*media);
    }

    static void TearDownTestSuite()
    {
        delete s_media;
        delete s_folder;
    }

    void SetUp() override
    {
        // Overrides are set through static calls and are not tied to the fixture object, so they
        // are cleared before and after each test. Otherwise the one-second stall timeout of one
        // test could reach the next.
        YK::Utility::Config::ClearOverrides();
        service.AllowToken(kToken);
    }

    void TearDown() override { YK::Utility::Config::ClearOverrides(); }

    // The order matters: the tests expect entry 0 to be asked first and entry 1 to serve as the
    // fallback.
    std::array<Account::ECSIP, 2> Hosts() const
    {
        return {Account::ECSIP{service.host(0).ip, service.host(0).port},
                Account::ECSIP{service.host(1).ip, service.host(1).port}};
    }

    // Registers a recording with the service and returns the same data, so a test can compare what
    // arrives with what was stored. Recordings made here share the suite's media and differ in id,
    // start, stamps and device.
    CloudStorageService::Recording Add(int64_t recordId, int64_t start, CloudStorageService::Stamps stamps, int32_t device = kDevice)
    {
        auto r = CloudStorageService::FromMedia(*s_media, device, recordId, start, stamps);
        service.AddRecording(r);
        return r;
    }

    static QTemporaryDir* s_folder;
    static Fakes::LiveMedia* s_media;
    // GoogleTest builds a new fixture object for each test, so request counts, recordings and
    // stall settings start afresh.
    CloudStorageService service;
};

QTemporaryDir* CloudStorageTest::s_folder = nullptr;
Fakes::LiveMedia* CloudStorageTest::s_media = nullptr;

TEST_F(CloudStorageTest, SearchReturnsTheDevicesRecordingsInTheRangeWithEveryField)
{
    // Recording 12 is added before recording 11 but is expected second, so the result must not
    // simply follow the order of insertion.
    auto later = CloudStorageService::FromMedia(*s_media, kDevice, 12, kDay + 7200, CloudStorageService::Stamps::Wall);
    later.type = VideoAlarm;
    later.installMode = 2;
    later.panoX = 640;
    later.panoY = 360;
    later.panoR = 355;
    service.AddRecording(later);
    // 3600 + 61 = 3661 seconds after midnight is 01:01:01, which gives hour, minute and second the
    // value 1 below.
    const auto earlier = Add(11, kDay + 3600 + 61, CloudStorageService::Stamps::Wall);
    Add(13, kDay + 90000, CloudStorageService::Stamps::Wall);          // after the range
    Add(14, kDay + 3600, CloudStorageService::Stamps::Wall, kDevice + 1);  // another device
    auto otherChannel = CloudStorageService::FromMedia(*s_media, kDevice, 15, kDay + 3600, CloudStorageService::Stamps::Wall);
    // Same device and inside the range, so the channel is what must keep this recording out of the
    // result.
    otherChannel.channel = 1;
    service.AddRecording(otherChannel);

    ListHelper list(kToken, kUser, Hosts(), kDevice);
    // The range ends at the last second of the day, 86399. Of the five recordings, 11 and 12
    // remain: 13 starts at 90000, 14 belongs to another device and 15 to another channel.
    ASSERT_EQ(list.Research(VideoAll, kDay, kDay + 86399, 0), ListHelper::ListSuccess);
    ASSERT_EQ(list.size(), 2u);
    const VideoInfo& first = *list.begin();
    const VideoInfo& second = *(list.begin() + 1);
    EXPECT_EQ(first.recordId, 11);
    EXPECT_EQ(first.deviceId, kDevice);
    EXPECT_EQ(first.startTime, kDay + 3661);
    EXPECT_EQ(first.startHour, 1);
    EXPECT_EQ(first.startMinute, 1);
    EXPECT_EQ(first.startSecond, 1);
    EXPECT_EQ(first.duration, 2);
    EXPECT_EQ(first.size, earlier.size());
    EXPECT_EQ(first.type, VideoNormal);
    EXPECT_EQ(second.recordId, 12);
    EXPECT_EQ(second.type, VideoAlarm);
    EXPECT_EQ(second.startHour, 2);
    EXPECT_EQ(second.installMode, 2);
    EXPECT_EQ(second.panoX, 640);
    EXPECT_EQ(second.panoY, 360);
    EXPECT_EQ(second.panoR, 355);

    const Json::Value sent = service.lastListRequest();
    EXPECT_EQ(sent["token"].asString(), kToken);
    EXPECT_EQ(sent["user_id"].asInt(), kUser);
    EXPECT_EQ(sent["device_id"].asInt(), kDevice);
    // The first host answered, so the second must not be asked at all.
    EXPECT_EQ(service.listRequests(1), 0);

    // Searches again with the same object. The new result replaces the old one: the size is 1, not
    // 3.
    ASSERT_EQ(list.Research(VideoAlarm, kDay, kDay + 86399, 0), ListHelper::ListSuccess);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.begin()->recordId, 12);
    // A range without recordings is a success with an empty list, and the record found before must
    // be gone.
    ASSERT_EQ(list.Research(VideoAll, kDay + 86400 * 2, kDay + 86400 * 3, 0), ListHelper::ListSuccess);
    EXPECT_EQ(list.size(), 0u);

    // A token the service does not know gives ListRefused, which callers can tell apart from
    // ListNoReply.
    ListHelper stranger("not-a-token", kUser, Hosts(), kDevice);
    EXPECT_EQ(stranger.Research(VideoAll, kDay, kDay + 86399, 0), ListHelper::ListRefused);
    EXPECT_EQ(stranger.size(), 0u);
}

TEST_F(CloudStorageTest, SecondHostServesWhenTheFirstFails)
{
    Add(21, kDay + 60, CloudStorageService::Stamps::Wall);
    struct Case {
        const char* name;
        bool closedPort;  // else the first host answers with HTTP 503 and drops playback
    };
    for (const Case& c : {Case{"closed port", true}, Case{"refusing host", false}}) {
        SCOPED_TRACE(c.name);
        auto hosts = Hosts();
        if (c.closedPort)
            hosts[0] = ClosedHost();
        // Set in each round, so the first host refuses in the second case and not in the first.
        service.RefuseHost(0, !c.closedPort);

        ListHelper list(kToken, kUser, hosts, kDevice);
        ASSERT_EQ(list.Research(VideoAll, kDay, kDay + 3600, 0), ListHelper::ListSuccess);
        ASSERT_EQ(list.size(), 1u);
        // A lower bound, because the same service counts through both rounds.
        EXPECT_GE(service.listRequests(1), 1);

        // Playback is tried just for the closed port, where connecting to the first host fails and
        // the helper has to move on to the second.
        if (c.closedPort) {
            PlayLog log;
            VideoPlayHelper play(kToken, kUser, hosts, *list.begin(), log.Callback());
            ASSERT_EQ(play.Play(), VideoPlayHelper::PlayOk);
            ASSERT_TRUE(log.WaitForEnd());
            EXPECT_EQ(log.ends(), std::vector<PlayState>{PlayStateEnd});
            EXPECT_GE(service.playConnections(1), 1);
        }
    }

    // With both hosts closed there is nothing to fall back on. The search reports ListNoReply, and
    // Play reports the failure through its return value and leaves the helper false.
    ListHelper nowhere(kToken, kUser, {ClosedHost(), ClosedHost()}, kDevice);
    EXPECT_EQ(nowhere.Research(VideoAll, kDay, kDay + 3600, 0), ListHelper::ListNoReply);
    PlayLog unused;
    VideoPlayHelper play(kToken, kUser, {ClosedHost(), ClosedHost()}, VideoInfo{}, unused.Callback());
    EXPECT_EQ(play.Play(), VideoPlayHelper::PlayConnectFailed);
    EXPECT_FALSE(play);
}

TEST_F(CloudStorageTest, StopEndsAStalledSearch)
{
    service.StallLists(true);
    ListHelper list(kToken, kUser, Hosts(), kDevice);
    // Research blocks until it has a result, so it runs on a second thread while this one calls
    // Stop.
    auto result = std::async(std::launch::async, [&] { return list.Research(VideoAll, kDay, kDay + 3600, 0); });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits until the request has reached the service. Stop then meets a search in progress and
    // not one that has yet to begin. The deadline keeps a lost request from hanging the test.
    while (service.listRequests(0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(service.listRequests(0), 1);
    const auto stopped = std::chrono::steady_clock::now();
    list.Stop();
    ASSERT_EQ(result.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(result.get(), ListHelper::ListStopped);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 2s);
    // A stopped search must not go on to the second host as a failed one would.
    EXPECT_EQ(service.listRequests(1), 0);
    // Stop is lasting: a later Research on the same object also returns ListStopped, so a new
    // search needs a new ListHelper.
    EXPECT_EQ(list.Research(VideoAll, kDay, kDay + 3600, 0), ListHelper::ListStopped);
}

// Feeds raw reply bodies to the parser. One bad member spoils the whole reply: the caller gets
// ListBadReply and an empty list.
TEST_F(CloudStorageTest, MalformedListRepliesAreRefusedWithoutRecords)
{
    struct Case {
        const char* name;
        std::string body;
        int expected;
    };
    // Id, device and start are enough for a record to be accepted; the other members may be
    // absent.
    const std::string good = R"({"record_id": 1, "device_id": 5, "start": 100})";
    const Case cases[] = {
        {"not JSON", "<html>", ListHelper::ListBadReply},
        {"no result", R"({"records": []})", ListHelper::ListBadReply},
        {"records not an array", R"({"result": 0, "records": {}})", ListHelper::ListBadReply},
        {"record without id", R"({"result": 0, "records": [{"device_id": 5, "start": 100}]})", ListHelper::ListBadReply},
        {"hour out of range", R"({"result": 0, "records": [{"record_id": 1, "device_id": 5, "start": 100, "hour": 24}]})",
         ListHelper::ListBadReply},
        {"negative size", R"({"result": 0, "records": [{"record_id": 1, "device_id": 5, "start": 100, "size": -1}]})",
         ListHelper::ListBadReply},
        {"text for a number", R"({"result": 0, "records": [{"record_id": "1", "device_id": 5, "start": 100}]})",
         ListHelper::ListBadReply},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), ListHelper::ListBadReply},
        {"one good record", R"({"result": 0, "records": [)" + good + "]}", ListHelper::ListSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server. The handler holds c by reference, which is fine because
        // the server is destroyed before the loop moves on.
        Fakes::HttpServer server([&](const Fakes::HttpRequest&) {
            Fakes::HttpResponse response;
            response.body = c.body;
            return response;
        });
        ListHelper list(kToken, kUser, {Account::ECSIP{"127.0.0.1", server.port()}, Account::ECSIP{}}, 5);
        // Device 5 and the range 0 to 1000 fit the good record with start 100, so its success does
        // not hinge on filtering.
        EXPECT_EQ(list.Research(VideoAll, 0, 1000, 0), c.expected);
        EXPECT_EQ(list.size(), c.expected == ListHelper::ListSuccess ? 1u : 0u);
    }
}

TEST_F(CloudStorageTest, PlaybackDeliversEveryFrameByteIdenticalThenEndOnce)
{
    // Runs the same comparison for both ways of stamping frames. The recordings get different ids,
    // 31 and 32, because they live in one service and share a start time.
    for (auto stamps : {CloudStorageService::Stamps::Wall, CloudStorageService::Stamps::NoneZeroRate}) {
        const auto recording = Add(stamps == CloudStorageService::Stamps::Wall ? 31 : 32, kDay + 600, stamps);
        VideoInfo info;
        info.deviceId = kDevice;
        info.recordId = recording.recordId;
        info.startTime = recording.start;
        PlayLog log;
        VideoPlayHelper play(kToken, kUser, Hosts(), info, log.Callback());
        ASSERT_EQ(play.Play(), VideoPlayHelper::PlayOk);
        EXPECT_TRUE(play);
        // Waits for the end before calling Stop, since an earlier Stop could cut the stream short
        // and lose frames.
        ASSERT_TRUE(log.WaitForEnd());
        play.Stop();
        EXPECT_FALSE(play);

        const auto frames = log.frames();
        // Must be a fatal check: the loop uses one index for both vectors and would read past the
        // shorter one.
        ASSERT_EQ(frames.size(), recording.frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto& sent = recording.frames[i];
            ASSERT_EQ(frames[i].type, sent.type) << i;
            ASSERT_EQ(frames[i].timestamp, sent.timestamp) << i;
            ASSERT_EQ(frames[i].frameRate, sent.frameRate) << i;
            ASSERT_EQ(frames[i].width, sent.width) << i;
            // The flag has to be true exactly when the recording's selector is 1.
            ASSERT_EQ(frames[i].audio16k, sent.rateSelector == 1) << i;
            // Strings built from iterators keep zero bytes, so the whole payload is compared and
            // not just the part before the first zero.
            ASSERT_EQ(std::string(frames[i].data.begin(), frames[i].data.end()), sent.data) << i;
        }
        EXPECT_EQ(log.ends(), std::vector<PlayState>{PlayStateEnd});

        // The service collects requests from both rounds; the last one belongs to the current
        // playback.
        const auto request = service.playRequests().back();
        EXPECT_EQ(request.token, kToken);
        EXPECT_EQ(request.userId, kUser);
        EXPECT_EQ(request.recordId, recording.recordId);
        EXPECT_EQ(request.start, recording.start);
    }
}

TEST_F(CloudStorageTest, StopDuringPlaybackReturnsWithinASecondWithoutLaterCallbacks)
{
    const auto recording = Add(41, kDay, CloudStorageService::Stamps::Wall);
    // The stream falls silent after ten frames but stays open, so playback is still running when
    // Stop is called.
    service.StallStreams(10);
    VideoInfo info;
    info.deviceId = kDevice;
    info.recordId = recording.recordId;
    PlayLog log;
    // Held by pointer so that the test can destroy the helper while the log lives on to record any
    // late callback.
    auto play = std::make_unique<VideoPlayHelper>(kToken, kUser, Hosts(), info, log.Callback());
    ASSERT_EQ(play->Play(), VideoPlayHelper::PlayOk);
    ASSERT_TRUE(log.WaitForFrames(10));
    const auto before = std::chrono::steady_clock::now();
    play->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    const std::size_t calls = log.calls();
    // Exactly the ten frames: Stop itself must not report an end through the callback.
    EXPECT_EQ(calls, 10u);
    play.reset();
    // The service sees the connection close, which comes after the library's last chance to call back.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (service.activeStreams() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_EQ(service.activeStreams(), 0);
    // The count is unchanged after the helper is gone and the connection has closed, so no
    // callback came late.
    EXPECT_EQ(log.calls(), calls);
}

// Three ways for a stream to go wrong, each expected to deliver the frames sent so far and then a
// single PlayStateFailed.
TEST_F(CloudStorageTest, BrokenRefusedOrStalledStreamsEndFailedOnce)
{
    const auto recording = Add(51, kDay, CloudStorageService::Stamps::Wall);
    // Shortens the stall timeout to one second so that the stalled case ends well inside the ten
    // seconds WaitForEnd allows.
    YK::Utility::Config::Override("cloudstorage.stallTimeoutSeconds", "1");
    struct Case {
        const char* name;
        int breakAfter;
        int stallAfter;
        int64_t recordId;
        std::size_t frames;
    };
    // A value of -1 turns breaking or stalling off. "broken" is cut after 5 frames, "stalled" goes
    // quiet after 3, and id 99 was not added, so no frame is expected.
    for (const Case& c : {Case{"broken", 5, -1, 51, 5}, Case{"stalled", -1, 3, 51, 3}, Case{"no such recording", -1, -1, 99, 0}}) {
        SCOPED_TRACE(c.name);
        // Both settings are written in every round, which also undoes what the previous case had
        // set.
        service.BreakStreams(c.breakAfter);
        service.StallStreams(c.stallAfter);
        VideoInfo info;
        info.deviceId = kDevice;
        info.recordId = c.recordId;
        PlayLog log;
        VideoPlayHelper play(kToken, kUser, Hosts(), info, log.Callback());
        // Play succeeds even for a recording the service does not have; that failure arrives later
        // through the callback.
        ASSERT_EQ(play.Play(), VideoPlayHelper::PlayOk);
        ASSERT_TRUE(log.WaitForEnd());
        play.Stop();
        EXPECT_EQ(log.frames().size(), c.frames);
        EXPECT_EQ(log.ends(), std::vector<PlayState>{PlayStateFailed});
    }
    (void)recording;

    PlayLog unused;
    // An empty token and one of 300 characters are turned down by Play itself with PlayBadToken,
    // although the hosts are reachable.
    VideoPlayHelper noToken("", kUser, Hosts(), VideoInfo{}, unused.Callback());
    EXPECT_EQ(noToken.Play(), VideoPlayHelper::PlayBadToken);
    VideoPlayHelper longToken(std::string(300, 't'), kUser, Hosts(), VideoInfo{}, unused.Callback());
    EXPECT_EQ(longToken.Play(), VideoPlayHelper::PlayBadToken);
}

}  // namespace
