// The preview library against the device simulator's live stream on loopback.
#include "DeviceSimulator.h"
#include "LiveStreamService.h"
#include "SimulatorProcess.h"
#include "devicepreview/PreviewHelper.h"
#include "login/LoginHelper.h"
#include "utility/Config.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

using namespace YK::Protocol::Device;
using Fakes::LiveStreamService;
using Fakes::Role;
using namespace std::chrono_literals;

namespace {

constexpr int32_t kDeviceId = 2345678;
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "live-pass";

// Frames handed to the callback, with waits for what a test expects.
class FrameLog {
public:
    // The returned function keeps a pointer to this log and may run on another thread than the
    // test's, so the log must outlive the PreviewHelper it is given to. Each frame is stored under
    // the lock before waiters are woken.
    PreviewHelper::FrameCallback Callback()
    {
        return [this](const FrameData& frame) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_frames.push_back(frame);
            m_changed.notify_all();
        };
    }

    // done runs with m_lock held, first on the frames already there and again after wake-ups, so
    // it must not call the log's own methods, which would lock the mutex a second time. That first
    // check may see an empty vector: a condition using frames.back() needs an earlier wait for a
    // frame or its own empty test. The result is false when the limit passes with done still
    // unmet.
    bool WaitFor(const std::function<bool(const std::vector<FrameData>&)>& done, std::chrono::milliseconds limit = 5s)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return done(m_frames); });
    }

    // Counts everything since the log was made, loss reports of type -1 included, as nothing
    // clears it. A test that wants new frames adds them to the size it noted earlier.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds limit = 5s)
    {
        return WaitFor([count](const auto& frames) { return frames.size() >= count; }, limit);
    }

    // Hands out a copy, so a test can walk the frames without the lock while a stream may still be
    // adding more.
    std::vector<FrameData> Frames() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }

    int CountOf(int type) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int n = 0;
        for (const auto& f : m_frames)
            n += f.type == type ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex m_lock;  // guards m_frames
    std::condition_variable m_changed;
    std::vector<FrameData> m_frames;
};

class PreviewHelperTest : public ::testing::Test {
protected:
    // Makes the media once for a whole suite. PreviewStartFailure inherits this function, so gtest
    // runs it again for that suite, and the static members are filled anew each time.
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        Fakes::LiveMedia::Recipe hd;
        hd.width = 320;
        hd.height = 180;
        hd.seconds = 2;
        hd.keyInterval = 10;
        // Copied after the length and key interval are set, so the two variants differ in picture
        // size and sound. The widths 320 and 160 let a test tell from a frame which variant it
        // came from.
        Fakes::LiveMedia::Recipe sd = hd;
        sd.width = 160;
        sd.height = 90;
        sd.audio = false;
        const auto hdMedia = Fakes::LiveMedia::Generate(hd, s_folder->path().toStdString());
        const auto sdMedia = Fakes::LiveMedia::Generate(sd, s_folder->path().toStdString());
        // Both results are dereferenced below, so a failed generation has to leave the function
        // here.
        ASSERT_TRUE(hdMedia && sdMedia);
        s_hd = std::make_shared<Fakes::LiveMedia>(*hdMedia);
        s_sd = std::make_shared<Fakes::LiveMedia>(*sdMedia);
    }

    static void TearDownTestSuite()
    {
        s_hd.reset();
        s_sd.reset();
        delete s_folder;
    }

    // Gives each test a new simulator with a device and a relay listener on separate loopback
    // addresses, so a connection to one cannot be taken for the other. The media is set here so
    // that a test can start a stream right after logging in.
    void SetUp() override
    {
        YK::Utility::Config::ClearOverrides();
        sim = std::make_unique<Fakes::DeviceSimulator>(kDeviceId, kUser, kPassword);
        device = sim->listen(Role::Device, "127.0.0.1");
        relay = sim->listen(Role::Relay, "127.0.0.2");
        sim->liveStream().setMedia(LiveStreamService::Variant::HD, s_hd);
        sim->liveStream().setMedia(LiveStreamService::Variant::SD, s_sd);
    }

    // Overrides and the log hook belong to the process, not to a helper, so leaving them set would
    // carry them into the next test.
    void TearDown() override
    {
        sim.reset();
        PreviewHelper::SetLogoutFunc({});
        YK::Utility::Config::ClearOverrides();
    }

    // The record a direct login to the simulator leaves.
    LoginInfo LoggedIn()
    {
        Info info;
        info.id = kDeviceId;
        info.ip = device.address;
        info.port = device.port;
        LoginHelper login(info, kUser, kPassword, false);
        // EXPECT is used because ASSERT cannot leave a function that returns a value. After a
        // failed login the record is returned all the same and the test goes on, marked as failed.
        EXPECT_EQ(login.Login(), LoginHelper::LoginOk);
        return login.info();
    }

    // The stream's control requests once at least count have arrived (or after 2 s).
    std::vector<LiveStreamService::Control> ControlsAfter(std::size_t count)
    {
        // Polls up to 100 times at 20 ms, which gives the 2 s. The result may hold fewer requests
        // than asked for after a timeout, or more if others came in, so callers check the size
        // before indexing.
        for (int i = 0; i < 100 && sim->liveStream().controls().size() < count; ++i)
            std::this_thread::sleep_for(20ms);
        return sim->liveStream().controls();
    }

    static QTemporaryDir* s_folder;
    static Fakes::LiveMediaPtr s_hd;
    static Fakes::LiveMediaPtr s_sd;

    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
    Fakes::Endpoint relay;
    // New and empty for each test, and a member so that it outlives the PreviewHelper in the test
    // body that writes to it.
    FrameLog log;
};

QTemporaryDir* PreviewHelperTest::s_folder = nullptr;
Fakes::LiveMediaPtr PreviewHelperTest::s_hd;
Fakes::LiveMediaPtr PreviewHelperTest::s_sd;

TEST_F(PreviewHelperTest, StreamsTheChosenVariantFrameForFrame)
{
    PreviewHelper preview(LoggedIn(), log.Callback());
    // Audio is on before the start because the comparison begins at the media's first entry and
    // includes its audio frames; without them the two sequences would part at the first audio
    // entry.
    preview.SetAudioState(true);
    ASSERT_EQ(preview.Start(true), PreviewHelper::PreviewOk);
    // Type 24 is the audio frame. Waiting for both kinds makes sure that the loop below reaches
    // the video fields as well as the audio flag.
    ASSERT_TRUE(log.WaitFor([](const auto& frames) {
        int video = 0;
        int audio = 0;
        for (const auto& f : frames) {
            video += IsVideoFrame(f.type) ? 1 : 0;
            audio += f.type == 24 ? 1 : 0;
        }
        return video >= 12 && audio >= 3;
    }));
    preview.Stop();

    // The stream starts at the loop's beginning: the frames are the media's, byte for byte,
    // in its order, with the head's fields.
    const auto frames = log.Frames();
    std::size_t next = 0;
    int64_t lastStamp = 0;
    for (const auto& frame : frames) {
        // The index wraps because the stream repeats the media: with 100 entries, frame 100 would
        // be compared with entry 0 again. A lost or doubled frame shifts the index, so the entries
        // after it stop matching.
        const Fakes::MediaFrame& sent = s_hd->frames[next++ % s_hd->frames.size()];
        ASSERT_EQ(frame.type, sent.type);
        EXPECT_EQ(std::string(frame.data.begin(), frame.data.end()), sent.data);
        // Equal stamps are allowed; a step back fails.
        EXPECT_GE(frame.timestamp, lastStamp);
        lastStamp = frame.timestamp;
        if (IsVideoFrame(frame.type)) {
            EXPECT_EQ(frame.width, 320);
            EXPECT_EQ(frame.height, 180);
            EXPECT_EQ(frame.frameRate, 25);
        } else {
            EXPECT_FALSE(frame.audio16k);  // 16000 Hz AAC: rate selector 0
        }
    }
    EXPECT_EQ(frames.front().type, 0);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    // The stamps are wall-clock milliseconds since the epoch. The first frame is older than now by
    // the time the test took to collect and compare, hence the wide margin of 10 s.
    EXPECT_NEAR(static_cast<double>(frames.front().timestamp), static_cast<double>(now), 10000.0);
    EXPECT_EQ(sim->liveStream().startedVariants(), std::vector<LiveStreamService::Variant>{LiveStreamService::Variant::HD});
}

TEST_F(PreviewHelperTest, StandardDefinitionWithoutAudioAndRestartSwitchesVariant)
{
    PreviewHelper preview(LoggedIn(), log.Callback());
    // Set once, and it must hold across the restart: the HD media does contain audio, so the zero
    // count at the end shows that Restart kept it off.
    preview.SetAudioState(false);
    ASSERT_EQ(preview.Start(false), PreviewHelper::PreviewOk);
    // The second start is turned away without opening another stream. The list of started variants
    // at the end confirms it, with one SD entry and not two.
    EXPECT_EQ(preview.Start(false), PreviewHelper::AlreadyStarted);
    ASSERT_TRUE(log.WaitForCount(5));
    EXPECT_EQ(log.Frames().front().width, 160);

    ASSERT_EQ(preview.Restart(true), PreviewHelper::PreviewOk);
    // SD frames from before the restart stay in the log, so the wait looks at the newest frame's
    // width.
    ASSERT_TRUE(log.WaitFor([](const auto& frames) { return frames.back().width == 320; }));
    preview.Stop();
    EXPECT_EQ(log.CountOf(24), 0);
    EXPECT_EQ(sim->liveStream().startedVariants(),
              (std::vector<LiveStreamService::Variant>{LiveStreamService::Variant::SD, LiveStreamService::Variant::HD}));
}

TEST_F(PreviewHelperTest, DeviceCommandsReachTheDeviceInOrderAndStopEndsTheCallbacks)
{
    PreviewHelper preview(LoggedIn(), log.Callback());
    ASSERT_EQ(preview.Start(true), PreviewHelper::PreviewOk);
    // The frame shows that the stream is up. Commands given without one are dropped, as the last
    // part of this test checks.
    ASSERT_TRUE(log.WaitForCount(1));
    preview.PTZTurn(PreviewHelper::TurnLeft, 1);
    preview.SetReverse();
    preview.SetColor(ColorBlackWhite);
    preview.SetLight(LightAuto);
    preview.SetAudioState(true);
    // An audio frame shows that the device acted on the last of the five commands before the stop
    // is sent.
    ASSERT_TRUE(log.WaitFor([](const auto& frames) { return frames.back().type == 24; }));
    preview.Stop();
    const std::size_t afterStop = log.Frames().size();

    using C = LiveStreamService;
    // Each entry is the command and its two values. TurnLeft arrives as 2, followed by the 1
    // passed to PTZTurn. The closing kStop is sent by Stop itself and has to come after the
    // commands given before it.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> expected{
        {C::kPtz, 2, 1}, {C::kFlip, 0, 0}, {C::kColor, 1002, 0}, {C::kLight, 1003, 0}, {C::kAudio, 1, 0}, {C::kStop, 0, 0}};
    const auto controls = ControlsAfter(expected.size());
    ASSERT_EQ(controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::make_tuple(controls[i].command, controls[i].value1, controls[i].value2), expected[i]) << i;
        EXPECT_EQ(controls[i].role, Role::Device);
    }
    // The device has seen the stop; Stop joined the link, so nothing can follow it.
    EXPECT_EQ(log.Frames().size(), afterStop);
    EXPECT_EQ(sim->liveStream().activeStreams(), 0);
    // Commands without a stream go nowhere: the next stream's first command arrives alone.
    preview.PTZTurn(PreviewHelper::TurnUp, 1);
    ASSERT_EQ(preview.Start(true), PreviewHelper::PreviewOk);
    // The log still holds the first stream's frames, so one more than afterStop is the first of
    // the new stream.
    ASSERT_TRUE(log.WaitForCount(afterStop + 1));
    preview.SetReverse();
    // Six requests from the first stream and one from the second make seven. Had the turn been
    // kept for the new stream, it would have taken the seventh place ahead of the flip.
    const auto later = ControlsAfter(expected.size() + 1);
    ASSERT_EQ(later.size(), expected.size() + 1);
    EXPECT_EQ(later.back().command, C::kFlip);
}

TEST_F(PreviewHelperTest, DroppedLinkDeliversOneLostFrame)
{
    PreviewHelper preview(LoggedIn(), log.Callback());
    ASSERT_EQ(preview.Start(true), PreviewHelper::PreviewOk);
    ASSERT_TRUE(log.WaitForCount(3));
    sim->liveStream().dropStreams();
    // Type -1 marks the loss report, which comes through the same callback as the frames.
    ASSERT_TRUE(log.WaitFor([](const auto& frames) { return frames.back().type == -1; }));
    // A restart after the loss streams again; its stop joined the lost link, so a second
    // loss report would have come before the new frames.
    ASSERT_EQ(preview.Restart(true), PreviewHelper::PreviewOk);
    // The newest entry is still the loss report when this wait begins, so it ends on a frame of
    // the new stream.
    ASSERT_TRUE(log.WaitFor([](const auto& frames) { return frames.back().type != -1; }));
    EXPECT_EQ(log.CountOf(-1), 1);
}

TEST_F(PreviewHelperTest, FailureOnTheStreamThreadReportsTheStreamLost)
{
    // The first frame's handling fails as an allocation would; the stream must not just stop.
    std::atomic<bool> failed{false};
    // Declared before preview, as failed is, so both still exist for as long as the callback can
    // run.
    auto record = log.Callback();
    PreviewHelper preview(LoggedIn(), [&](const FrameData& frame) {
        // The exchange lets a single frame throw, and leaving out type -1 keeps the loss report
        // from being that frame. The frame that throws is not recorded, so the log can be empty
        // until the report arrives; the wait below therefore tests for that first.
        if (frame.type != -1 && !failed.exchange(true))
            throw std::bad_alloc();
        record(frame);
    });
    ASSERT_EQ(preview.Start(true), PreviewHelper::PreviewOk);
    ASSERT_TRUE(log.WaitFor([](const auto& frames) { return !frames.empty() && frames.back().type == -1; }));
    EXPECT_TRUE(failed.load());
    // The link is over: a restart streams again and the loss was reported once.
    ASSERT_EQ(preview.Restart(true), PreviewHelper::PreviewOk);
    ASSERT_TRUE(log.WaitFor([](const auto& frames) { return frames.back().type != -1; }));
    EXPECT_EQ(log.CountOf(-1), 1);
}

TEST_F(PreviewHelperTest, StopEndsAStartWaitingOnASilentDeviceAtOnce)
{
    sim->setBehaviour(Role::Device, Fakes::Behaviour::Silent, LiveStreamService::kStart);
    PreviewHelper preview(LoggedIn(), log.Callback());
    std::promise<PreviewHelper::PreviewResult> started;
    auto result = started.get_future();
    // Start blocks while the device is silent, so it runs on its own thread and hands its result
    // back through the promise.
    std::thread starter([&] { started.set_value(preview.Start(true)); });
    const auto asked = std::chrono::steady_clock::now() + 5s;
    // Waits until the request has reached the device. Stopping earlier would test a start that was
    // not yet waiting for its reply.
    while (sim->receivedCount(Role::Device, LiveStreamService::kStart) == 0 && std::chrono::steady_clock::now() < asked)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(sim->receivedCount(Role::Device, LiveStreamService::kStart), 1);
    // Commands meanwhile neither block nor reach the device.
    const auto stopAt = std::chrono::steady_clock::now();
    preview.SetReverse();
    preview.Stop();
    // The time covers SetReverse and Stop together, as the clock was read before both.
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 300ms);
    ASSERT_EQ(result.wait_for(300ms), std::future_status::ready);
    // A start ended by Stop reports ConnectFailed. One that runs out of time on the same silent
    // device reports ReceiveFailed, as the NoAnswerWithinTheDeadline case expects.
    EXPECT_EQ(result.get(), PreviewHelper::ConnectFailed);
    starter.join();
    EXPECT_TRUE(log.Frames().empty());
    EXPECT_TRUE(sim->liveStream().controls().empty());
}

TEST_F(PreviewHelperTest, StalledStreamCountsAsLost)
{
    // Set before the helper is made and started, so that the shorter limit applies to this stream.
    YK::Utility::Config::Override("devicepreview.stallTimeoutSeconds", "1");
    PreviewHelper preview(LoggedIn(), log.Callback());
    ASSERT_EQ(preview.Start(true), PreviewHelper::PreviewOk);
    ASSERT_TRUE(log.WaitForCount(2));
    sim->liveStream().freeze(true);
    const auto frozenAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(log.WaitFor([](const auto& frames) { return frames.back().type == -1; }, 4s));
    // The last frame may have come a little before frozenAt, so 900 ms is accepted for a limit of
    // 1 s. The lower bound shows that the loss came from the waiting time and not from a link that
    // was cut at once.
    EXPECT_GE(std::chrono::steady_clock::now() - frozenAt, 900ms);
}

TEST_F(PreviewHelperTest, ReachesTheDeviceThroughTheRelayOfARelayLogin)
{
    // Starts from a real login so that the session is one the simulator accepts, then rewrites the
    // route alone.
    LoginInfo info = LoggedIn();
    info.lan = false;
    info.relay = true;
    info.ip = "127.0.0.9";  // not reachable: only the relay route works
    info.relayHost = relay.address;
    info.relayPort = relay.port;
    PreviewHelper preview(info, log.Callback());
    ASSERT_EQ(preview.Start(true), PreviewHelper::PreviewOk);
    ASSERT_TRUE(log.WaitForCount(3));
    // Stop follows at once, yet the flip must still arrive, and ahead of the stop.
    preview.SetReverse();
    preview.Stop();
    const auto requests = sim->received(Role::Relay);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().command, LiveStreamService::kStart);
    // The start sent to the relay carries the relay's address as text from offset 8.
    EXPECT_EQ(requests.front().packet.text(8, 50), sim->relayAddressText());
    EXPECT_EQ(sim->receivedCount(Role::Device, LiveStreamService::kStart), 0);
    const auto controls = ControlsAfter(2);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].command, LiveStreamService::kFlip);
    EXPECT_EQ(controls[0].role, Role::Relay);
}

struct FailureCase {
    const char* name;
    // Runs after the login and before the helper is made; it can change the simulator, the login
    // record or both.
    std::function<void(Fakes::DeviceSimulator&, LoginInfo&)> arrange;
    int32_t expected;
};

// gtest calls this to print a parameter in its messages; without it the struct would be shown as
// raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Adds the parameter to the existing fixture, so each case gets its own simulator and log.
class PreviewStartFailure : public PreviewHelperTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PreviewStartFailure, ReportsTheResultAndDeliversNothing)
{
    // The login has to succeed before the arrangement spoils the route, the session or the
    // device's answers.
    LoginInfo info = LoggedIn();
    GetParam().arrange(*sim, info);
    PreviewHelper preview(info, log.Callback());
    EXPECT_EQ(preview.Start(true), GetParam().expected);
    EXPECT_EQ(sim->liveStream().activeStreams(), 0);
    // The failed start leaves nothing running: a second start is tried afresh. Each
    // failed start joined its link, so no frame can have come since.
    EXPECT_EQ(preview.Start(true), GetParam().expected);
    EXPECT_TRUE(log.Frames().empty());
}

// The expected value is the device's own number where it refuses, such as 1017, and one of the
// helper's results for failures found on this side. A refusal carrying 0 is not passed on but
// becomes UnexpectedReply. The closing function makes the case name part of the test name, so
// names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewStartFailure,
    ::testing::Values(
        FailureCase{"DeviceRefuses", [](auto& s, auto&) { s.liveStream().setStartResult(1017); }, 1017},
        FailureCase{"WrongSession", [](auto&, auto& i) { i.session += 1; }, 1011},
        FailureCase{"RefusalReadingLikeSuccessIsUnexpected", [](auto& s, auto&) { s.liveStream().setStartResult(0); },
                    PreviewHelper::UnexpectedReply},
        FailureCase{"NotLoggedIn", [](auto&, auto& i) { i.lan = i.relay = false; }, PreviewHelper::NoRoute},
        FailureCase{"NothingListens", [](auto&, auto& i) { i.ip = "127.0.0.9"; }, PreviewHelper::ConnectFailed},
        FailureCase{"OutsideLoopbackIsRefusedLocally", [](auto&, auto& i) { i.ip = "192.0.2.1"; },
                    PreviewHelper::ConnectFailed},
        FailureCase{"NoAnswerWithinTheDeadline",
                    [](auto& s, auto&) {
                        // Both starts of the test wait out this limit, so the case takes about two
                        // seconds. The connection itself succeeds, which is why the result is
                        // ReceiveFailed and not ConnectFailed.
                        YK::Utility::Config::Override("devicepreview.startTimeoutSeconds", "1");
                        s.setBehaviour(Role::Device, Fakes::Behaviour::Silent, LiveStreamService::kStart);
                    },
                    PreviewHelper::ReceiveFailed},
        FailureCase{"HangUpInsteadOfAnswer",
                    [](auto& s, auto&) { s.setBehaviour(Role::Device, Fakes::Behaviour::Drop, LiveStreamService::kStart); },
                    PreviewHelper::ReceiveFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewHelperTest, OversizedFrameEndsTheStreamAsLost)
{
    // A start reply followed by a frame head announcing 64 MiB.
    Fakes::PacketBytes reply(LiveStreamService::kStartReplySize + LiveStreamService::kFrameHeadSize);
    // The start reply fills offsets 0 to 15 and the frame head begins at 16. The literal offsets
    // below have to follow if kStartReplySize changes.
    reply.setInt32(0, LiveStreamService::kStartReply);
    reply.setInt32(4, 1001);
    reply.setInt32(8, kDeviceId);
    reply.setInt32(16, LiveStreamService::kFrame);
    reply.setInt32(20, 0);
    // The length field lies 32 bytes into the head, and 64 << 20 is 67108864. No frame data
    // follows, so the loss has to be reported on the strength of the head.
    reply.setInt32(16 + 32, 64 << 20);
    sim->setRawReply(Role::Device, LiveStreamService::kStart, reply.bytes());
    PreviewHelper preview(LoggedIn(), log.Callback());
    ASSERT_EQ(preview.Start(true), PreviewHelper::PreviewOk);
    ASSERT_TRUE(log.WaitForCount(1));
    EXPECT_EQ(log.Frames().front().type, -1);
}

TEST_F(PreviewHelperTest, LogHookReceivesTheLibrarysLines)
{
    std::mutex lock;
    std::vector<std::string> lines;
    // The hook may be called from another thread, hence the lock. The lines are read under it too,
    // since the helper still exists at that point.
    PreviewHelper::SetLogoutFunc([&](int, const std::string& text) {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(text);
    });
    LoginInfo info = LoggedIn();
    info.ip = "127.0.0.9";
    PreviewHelper preview(info, log.Callback());
    EXPECT_EQ(preview.Start(true), PreviewHelper::ConnectFailed);
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find(std::to_string(kDeviceId)), std::string::npos);
}

// The standalone simulator program: an H.265 stream made at its start, and SIGUSR1
// dropping the stream.
TEST(PreviewSimulatorProgram, StreamsH265AndDropsOnSignal)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--id", "7654321", "--password", "pw-123", "--codec", "h265", "--hd-size", "320x180",
                                 "--sd-size", "160x90", "--audio-file", "none", "--lifetime", "60"}))
        << simulator.Announced().toStdString();

    Info info;
    info.id = 7654321;
    info.ip = "127.0.0.1";
    // The port is looked up by its label in what the running simulator announced.
    info.port = simulator.Port("device");
    LoginHelper login(info, "admin", "pw-123", false);
    ASSERT_EQ(login.Login(), LoginHelper::LoginOk);
    FrameLog log;
    PreviewHelper preview(login.info(), log.Callback());
    ASSERT_EQ(preview.Start(false), PreviewHelper::PreviewOk);
    ASSERT_TRUE(log.WaitForCount(10));
    // Copied before the drop below, so the type check in the loop does not meet the loss report.
    const auto frames = log.Frames();
    EXPECT_EQ(frames.front().type, 40);
    for (const auto& frame : frames) {
        EXPECT_TRUE(frame.type == 40 || frame.type == 41) << frame.type;
        EXPECT_EQ(frame.width, 160);
    }

    simulator.DropStreams();
    EXPECT_TRUE(log.WaitFor([](const auto& f) { return f.back().type == -1; }));
    EXPECT_TRUE(simulator.Stop());
}

// --drop-link: SIGUSR1 takes the listed camera's link down for the outage and leaves the
// other camera streaming; afterwards the camera takes a new stream on the same port.
TEST(PreviewSimulatorProgram, DropLinkTakesTheListedCameraDownForTheOutage)
{
    Fakes::SimulatorProcess simulator(VYR_DEVICE_SIM);
    ASSERT_TRUE(simulator.Start({"--device", "7654321:admin:pw-123", "--device", "7654322:admin:pw-123", "--drop-link",
                                 "7654322", "--outage", "3", "--hd-size", "320x180", "--sd-size", "160x90",
                                 "--audio-file", "none", "--listen", "127.0.0.1:0", "--lifetime", "60"}))
        << simulator.Announced().toStdString();
    // Members are destroyed in reverse order, so preview goes before the log that its callback
    // writes to. Keep log declared above preview.
    struct Camera {
        std::unique_ptr<LoginHelper> login;
        FrameLog log;
        std::unique_ptr<PreviewHelper> preview;
    } cameras[2];
    for (int i = 0; i < 2; ++i) {
        Info info;
        // Gives 7654321 and 7654322, so cameras[1] is the one named by --drop-link.
        info.id = 7654321 + i;
        info.ip = "127.0.0.1";
        // Listening on port 0 lets the system choose, so each camera's port is looked up under its
        // own label.
        info.port = simulator.Port(QString("camera %1").arg(info.id));
        cameras[i].login = std::make_unique<LoginHelper>(info, "admin", "pw-123", false);
        ASSERT_EQ(cameras[i].login->Login(), LoginHelper::LoginOk);
        cameras[i].preview = std::make_unique<PreviewHelper>(cameras[i].login->info(), cameras[i].log.Callback());
        ASSERT_EQ(cameras[i].preview->Start(false), PreviewHelper::PreviewOk);
        ASSERT_TRUE(cameras[i].log.WaitForCount(5));
    }

    simulator.DropStreams();
    Camera& dropped = cameras[1];
    ASSERT_TRUE(dropped.log.WaitFor([](const auto& f) { return f.back().type == -1; }));
    dropped.preview->Stop();
    EXPECT_EQ(dropped.preview->Start(false), PreviewHelper::ConnectFailed);  // well within the outage
    // The other camera has to deliver ten more frames from here, and its newest entry must not be
    // a loss report.
    const std::size_t kept = cameras[0].log.Frames().size();
    EXPECT_TRUE(cameras[0].log.WaitForCount(kept + 10));
    EXPECT_NE(cameras[0].log.Frames().back().type, -1);

    // The log still holds the frames from before the drop and the loss report, so new frames are
    // counted from this size.
    const std::size_t before = dropped.log.Frames().size();
    bool back = false;
    // Retries for up to 15 s, five times the outage of 3 s, since the moment the link returns is
    // not signalled to the test.
    for (const auto deadline = std::chrono::steady_clock::now() + 15s; !back && std::chrono::steady_clock::now() < deadline;) {
        back = dropped.preview->Start(false) == PreviewHelper::PreviewOk;
        if (!back)  // a refused connect returns at once: wait for the other camera's next frames
            cameras[0].log.WaitForCount(cameras[0].log.Frames().size() + 5);
    }
    ASSERT_TRUE(back);
    EXPECT_TRUE(dropped.log.WaitForCount(before + 5));
    for (Camera& camera : cameras)
        camera.preview->Stop();
    EXPECT_TRUE(simulator.Stop());
}

}  // namespace

