/*
 * Runs the playback helper against a fake cloud disk service and checks both ends: the states and
 * frames handed to the callback, and the verify and play requests the service saw. The fixture
 * feeds callback and log output into one locked Events object, on which the test thread waits. A
 * test that needs a play script sets it before playing, waits for a state, calls Stop, and then
 * compares snapshots with the recorded requests. One clip is shared by the whole suite. The log
 * hook is static and refers to the fixture, so it is removed after each test.
 */
#include "CloudDiskFixture.h"
#include "MediaTool.h"
#include "ServedRecording.h"
#include "clouddisk/PlayHelper.h"

#include <chrono>
#include <condition_variable>
#include <optional>

using namespace YK::Protocol;
using namespace YK::Protocol::CloudDisk;
using Svc = Fakes::CloudDiskService;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFileId = 4711;
// Start of the clip on the clock of its frame timestamps, in seconds. Those timestamps are in
// milliseconds, so they are divided by 1000 before this is subtracted.
constexpr int64_t kRecTime = 1765958400;
// The same start as play requests count it. It lies 958400 seconds before kRecTime, so a position
// computed from the wrong clock fails the checks.
constexpr int64_t kServerTime = 1765000000;
// An upper bound: a wait returns as soon as its condition holds, so the full 20 seconds pass only
// when the condition stays false.
constexpr int kWaitMs = 20000;

struct Event {
    int state;
    int type;
    int64_t timestamp;
    // A copy of the bytes, because the callback only gets the frame by reference.
    std::string data;
    // Arrival time on a monotonic clock, used to measure the gap between repeated refusals.
    Clock::time_point at;
};

// Everything the playback thread reports, for the test thread to wait on.
class Events {
public:
    void Add(PlayState state, const Device::FrameData& f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back({state, f.type, f.timestamp, std::string(f.data.begin(), f.data.end()), Clock::now()});
        m_changed.notify_all();
    }
    void AddLog(int level, const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Level and text are joined by one space. WaitForLog compares whole lines, so it has to be
        // given the level too.
        m_log.push_back(std::to_string(level) + " " + text);
        m_changed.notify_all();
    }
    // Checks the predicate at once and again after each Add or AddLog, over everything since the
    // last Clear, so events that came before the call count as well. The predicate runs with
    // m_mutex held and must not call back into this object, which would lock the same mutex twice.
    // Returns false on timeout.
    bool WaitFor(const std::function<bool(const std::vector<Event>&)>& predicate, int ms = kWaitMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return predicate(m_events); });
    }
    bool WaitForLog(const std::string& line)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                  [&] { return std::find(m_log.begin(), m_log.end(), line) != m_log.end(); });
    }
    // Returns a copy, so a test can search it and keep iterators into it while the playback thread
    // goes on adding events.
    std::vector<Event> Snapshot()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // Empties the events only; log lines stay for the whole test.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }

private:
    std::mutex m_mutex;  // guards m_events, m_log
    std::condition_variable m_changed;
    std::vector<Event> m_events;
    std::vector<std::string> m_log;
};

int Count(const std::vector<Event>& events, int state)
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [state](const Event& e) { return e.state == state; }));
}

// The returned predicate holds state and n by value, so it stays valid after this call returns. It
// counts from the last Clear, not from the start of the wait.
std::function<bool(const std::vector<Event>&)> AtLeast(int state, int n)
{
    return [state, n](const std::vector<Event>& e) { return Count(e, state) >= n; };
}

}  // namespace

class PlayHelperTest : public CloudDiskTest {
protected:
    static void SetUpTestSuite()
    {
        s_clip = new ServedRecording(4, kRecTime, kServerTime);
        ASSERT_TRUE(s_clip->ok());
    }
    static void TearDownTestSuite() { delete s_clip; }

    void SetUp() override
    {
        service.AddRecording(kFileId, s_clip->recording());
        // The hook captures this fixture object, which gtest destroys after each test; TearDown
        // therefore has to replace it.
        PlayHelper::SetLogout([this](int level, const std::string& text) { events.AddLog(level, text); });
    }
    void TearDown() override { PlayHelper::SetLogout({}); }

    // The device id, file id and times here are the values the tests expect back in the recorded
    // requests. A recType of 4 leads to verify command 202 and start command 204, where type 1
    // gives 200 and 201.
    VideoInfo Record(int recType = 1) const
    {
        VideoInfo v;
        v.id = kFileId;
        v.deviceId = 77;
        v.channel = 0;
        v.fileName = "clip.mp4";
        v.recTime = kRecTime;
        v.serverTime = kServerTime;
        v.recType = recType;
        return v;
    }
    std::unique_ptr<PlayHelper> Helper(int recType = 1, Account::ECSIP host = {})
    {
        // An empty address stands for the fake service's own video host; a test passes a host only
        // to replace it.
        if (host.ip.empty())
            host = VideoHost();
        // The callback writes into the events member, so the helper must not outlive the fixture.
        // Tests keep it in a local, which is destroyed first.
        return std::make_unique<PlayHelper>(Record(recType), kToken, kUserId, host,
                                            [this](PlayState s, const Device::FrameData& f) { events.Add(s, f); });
    }
    static int VideoFrames()
    {
        const auto& frames = s_clip->recording().frames;
        // Frames of type 24 are not counted as video; the playback test filters the received
        // frames in the same way, so the two counts can be compared.
        return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                              [](const Svc::StreamFrame& f) { return f.type != 24; }));
    }
    // The first start request of the newest connection.
    std::optional<Svc::SeenPlay> LastStart() const
    {
        const auto plays = service.Plays();
        // Searches from the back, so the latest request with sub 1 is found, passing over the
        // later requests of the same session with sub 2 and the closing one with sub 3.
        for (auto it = plays.rbegin(); it != plays.rend(); ++it) {
            if (it->sub == 1)
                return *it;
        }
        return std::nullopt;
    }

    Events events;
    static ServedRecording* s_clip;
};

ServedRecording* PlayHelperTest::s_clip = nullptr;

// Follows one undisturbed session from start to finish, with stale media and wait packets mixed in
// by the script, which must not show up as frames.
TEST_F(PlayHelperTest, RecordingPlaysToItsFinishAndDecodes)
{
    Svc::PlayScript script;
    script.payloadBytes = 300;  // several windows of 200 packets
    script.staleMedia = 3;
    script.leadingWaits = 2;
    service.SetPlayScript(script);

    auto helper = Helper();
    EXPECT_EQ(helper->Play(false), PlayHelper::kPlayStarted);
    EXPECT_EQ(helper->Play(false), PlayHelper::kPlayAlreadyAttached);
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayFinished, 1)));
    // The finish state is reported before playback has fully ended. Waiting for the exit line as
    // well makes the next checks run against an ended playback.
    ASSERT_TRUE(events.WaitForLog("0 Cloud Disk File:clip.mp4 play exit"));
    // Reaching the finish does not detach the helper: it stays attached, and Play keeps refusing
    // without a new connection, until Stop is called.
    EXPECT_TRUE(static_cast<bool>(*helper));
    EXPECT_EQ(helper->Play(false), PlayHelper::kPlayAlreadyAttached);
    EXPECT_EQ(service.playConnections(), 1);

    // Every video frame arrived once, in order, and ffmpeg decodes them all.
    QByteArray h264;
    int video = 0;
    for (const Event& e : events.Snapshot()) {
        EXPECT_GE(e.state, 0);
        if (e.state == kPlayFrame && e.type != 24) {
            h264.append(e.data.data(), static_cast<int>(e.data.size()));
            ++video;
        }
    }
    EXPECT_EQ(video, VideoFrames());
    const QString path = s_clip->FilePath("played.h264");
    ASSERT_TRUE(MediaTool::WriteFile(path, h264));
    // With -count_frames ffprobe decodes the stream to count its frames. It prints that count as a
    // JSON string but the width as a number, hence the different conversions below.
    const QJsonObject probe = MediaTool::Ffprobe(
        {"-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames,width", path});
    const QJsonObject stream = probe["streams"].toArray().at(0).toObject();
    EXPECT_EQ(stream["nb_read_frames"].toString().toInt(), VideoFrames());
    EXPECT_EQ(stream["width"].toInt(), 320);

    const auto verifies = service.Verifies();
    ASSERT_EQ(verifies.size(), 1u);
    EXPECT_EQ(verifies[0].command, 200);
    EXPECT_EQ(verifies[0].token, kToken);
    EXPECT_EQ(verifies[0].userId, kUserId);
    EXPECT_EQ(verifies[0].deviceId, 77);
    EXPECT_EQ(verifies[0].fileId, kFileId);
    const auto plays = service.Plays();
    // At least three requests: the start, one or more for further windows, and the stop.
    ASSERT_GE(plays.size(), 3u);
    EXPECT_EQ(plays.front().command, 201);
    EXPECT_EQ(plays.front().sub, 1);
    EXPECT_EQ(plays.front().note, 0);
    EXPECT_EQ(plays.front().window, 200);
    EXPECT_EQ(plays.front().position, kServerTime);
    EXPECT_EQ(plays[1].sub, 2);
    EXPECT_EQ(plays.back().command, 202);
    EXPECT_EQ(plays.back().sub, 3);

    helper->Stop();
    EXPECT_FALSE(static_cast<bool>(*helper));
    // The token must not appear in any log line.
    for (const std::string& line : events.Log())
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(PlayHelperTest, JumpStartsANewSessionAtThePosition)
{
    auto helper = Helper();
    helper->Play(false);
    // Waiting for five frames makes sure the jump interrupts a session that is already delivering.
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayFrame, 5)));
    EXPECT_EQ(helper->Jump(90, 0), PlayHelper::kPlayStarted);
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayJumpFrame, 1)));
    helper->Stop();

    // The new session is verified again on a second connection, and its note rises from 0 to 1.
    // The position asked for is 1765000000 + 90 = 1765000090.
    EXPECT_EQ(service.Verifies().size(), 2u);
    const auto start = LastStart();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->connection, 2);
    EXPECT_EQ(start->note, 1);
    EXPECT_EQ(start->position, kServerTime + 90);
    const auto all = events.Snapshot();
    const auto jump = std::find_if(all.begin(), all.end(), [](const Event& e) { return e.state == kPlayJumpFrame; });
    ASSERT_NE(jump + 1, all.end());
    // The first frame after a jump is reported twice, once as the jump mark and once as a normal
    // frame with the same timestamp.
    EXPECT_EQ((jump + 1)->state, kPlayFrame);
    EXPECT_EQ((jump + 1)->timestamp, jump->timestamp);
}

TEST_F(PlayHelperTest, SpeedChangeOfCondensedRecordingRestartsWithTheSpeed)
{
    auto helper = Helper(4);
    helper->Play(false);
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayFrame, 5)));
    helper->ChangeSpeed(2);
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlaySpeedFrame, 1)));
    helper->Stop();

    const auto verifies = service.Verifies();
    ASSERT_EQ(verifies.size(), 2u);
    EXPECT_EQ(verifies[1].command, 202);
    const auto start = LastStart();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->command, 204);
    EXPECT_EQ(start->note, 1);
    EXPECT_EQ(start->speed, 2);
    const auto all = events.Snapshot();
    const auto speed = std::find_if(all.begin(), all.end(), [](const Event& e) { return e.state == kPlaySpeedFrame; });
    ASSERT_NE(speed + 1, all.end());
    EXPECT_EQ((speed + 1)->state, kPlayFrame);
    // The position is where the old session's last frame stood.
    const auto before = std::find_if(std::make_reverse_iterator(speed), all.rend(),
                                     [](const Event& e) { return e.state == kPlayFrame; });
    ASSERT_NE(before, all.rend());
    EXPECT_EQ(start->position, kServerTime + (before->timestamp / 1000 - kRecTime));
}

TEST_F(PlayHelperTest, VerifyAnswersAreJudgedByCommandOrCode)
{
    struct Case {
        int32_t command;
        int32_t code;
        int expected;  // the first state reported
    };
    // Command 300 is accepted even with code 5, and code 1000 is accepted even with command 0.
    // With neither, the refusal must be the first state reported.
    for (const Case& c : {Case{300, 5, kPlayFrame}, Case{0, 1000, kPlayFrame}, Case{0, 7, kPlayVerifyRefused}}) {
        Svc::PlayScript script;
        script.verifyCommand = c.command;
        script.verifyCode = c.code;
        service.SetPlayScript(script);
        auto helper = Helper();
        helper->Play(false);
        ASSERT_TRUE(events.WaitFor([](const std::vector<Event>& e) { return !e.empty(); }));
        helper->Stop();
        EXPECT_EQ(events.Snapshot().front().state, c.expected) << c.command << " " << c.code;
        // The events object is shared by the cases, so without this front() would still be the
        // first event of the previous case.
        events.Clear();
    }
}

TEST_F(PlayHelperTest, RefusalApartRepeatsAboutOnceASecond)
{
    Svc::PlayScript script;
    script.verifyCommand = 0;
    script.verifyCode = -1008;
    service.SetPlayScript(script);
    auto helper = Helper();
    helper->Play(false);
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayVerifyRefusedApart, 2)));
    helper->Stop();
    const auto all = events.Snapshot();
    // No other state may be mixed in: every event, from the first on, is this refusal.
    EXPECT_EQ(Count(all, kPlayVerifyRefusedApart), static_cast<int>(all.size()));
    EXPECT_GE(all[1].at - all[0].at, std::chrono::milliseconds(900));
}

TEST_F(PlayHelperTest, ServerClosingAfterVerifyFailsTwiceThenRetries)
{
    Svc::PlayScript script;
    script.closeAfterVerify = true;
    service.SetPlayScript(script);
    auto helper = Helper();
    helper->Play(false);
    // Play is called once, so the second verify must come from the helper trying again on its own
    // after the receive errors.
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayReceiveError, 2)));
    ASSERT_TRUE(service.WaitForVerifies(2, kWaitMs));
    helper->Stop();
    const auto all = events.Snapshot();
    EXPECT_EQ(all[0].state, kPlayReceiveError);
    EXPECT_EQ(all[1].state, kPlayReceiveError);
}

TEST_F(PlayHelperTest, ContinueAfterStopStartsAtTheLastPosition)
{
    auto helper = Helper();
    helper->Stop();  // never played: returns at once
    helper->Play(false);
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayFrame, 30)));
    helper->Stop();
    // Taken after Stop and before ContinuePlay, so that frames of the next session cannot be
    // mistaken for the last one. The lambda returns a copy, as its vector is gone afterwards; the
    // 30 frames awaited above guarantee a match.
    const Event last = [&] {
        const auto all = events.Snapshot();
        return *std::find_if(all.rbegin(), all.rend(), [](const Event& e) { return e.state == kPlayFrame; });
    }();
    EXPECT_EQ(helper->ContinuePlay(false), PlayHelper::kPlayStarted);
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayJumpFrame, 1)));
    helper->Stop();
    const auto start = LastStart();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->note, 1);
    EXPECT_EQ(start->position, kServerTime + (last.timestamp / 1000 - kRecTime));
}

TEST_F(PlayHelperTest, RapidJumpsAndSpeedChangesFinish)
{
    Svc::PlayScript script;
    script.payloadBytes = 100;
    service.SetPlayScript(script);
    auto helper = Helper(4);
    helper->Play(false);
    // The calls cycle through Jump(0), speed 2, Jump(2) and speed 1 without waiting for frames, so
    // restarts overlap sessions still being set up. A deadlock would show as a hang here or in
    // Stop.
    for (int i = 0; i < 100; ++i) {
        if (i % 2 == 0)
            helper->Jump(i % 4, 0);
        else
            helper->ChangeSpeed(i % 4 == 1 ? 2 : 1);
    }
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayFrame, 1)));
    helper->Stop();
    EXPECT_FALSE(static_cast<bool>(*helper));
}

TEST_F(PlayHelperTest, HostNameIsLookedUpFirst)
{
    // A non-empty address is kept by Helper, so the name itself reaches the play helper and has to
    // be resolved before connecting.
    auto helper = Helper(1, {"localhost", service.playPort()});
    helper->Play(false);
    ASSERT_TRUE(events.WaitFor(AtLeast(kPlayFrame, 1)));
    helper->Stop();
}
