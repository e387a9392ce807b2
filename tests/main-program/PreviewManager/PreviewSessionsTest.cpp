// Preview sessions: against the device simulator through the real library, and on fake
// preview objects for what the simulator cannot arrange.
#include "DevHD.h"
#include "LiveStreamService.h"
#include "ManagerFixture.h"
#include "SimulatedCamera.h"
#include "TestStream.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <thread>

using namespace YK::Protocol::Device;
using Fakes::LiveStreamService;
using State = PreviewManager::State;

namespace {

constexpr int32_t kSimDevice = 3456789;

// Runs the manager with its default preview objects against a simulated camera, so streams pass
// through the real library.
class SimulatorSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_devHD.clear();
        camera = std::make_unique<SimulatedCamera>(kSimDevice);
        // Points into camera and is valid only as long as that lives.
        sim = &camera->sim;
        manager = std::make_unique<PreviewManager>();
        probe = std::make_unique<ManagerProbe>(*manager);
    }

    void TearDown() override
    {
        // The manager ends while the simulator can still answer its streams and the probe can
        // still receive its signals; the camera goes last.
        manager.reset();
        probe.reset();
        camera.reset();
        g_devHD.clear();
    }

    LoginInfo LoggedIn() { return camera->Login(); }

    // Waits up to three seconds for count commands, then returns whatever has arrived. Callers
    // must check the size before they index, which also reveals a command too many.
    std::vector<LiveStreamService::Control> ControlsAfter(std::size_t count)
    {
        probe->WaitFor([&] { return sim->liveStream().controls().size() >= count; }, 3000);
        return sim->liveStream().controls();
    }

    std::unique_ptr<SimulatedCamera> camera;
    Fakes::DeviceSimulator* sim = nullptr;
    std::unique_ptr<PreviewManager> manager;
    std::unique_ptr<ManagerProbe> probe;
};

TEST_F(SimulatorSessionTest, StartsShowsPicturesForwardsControlsRestartsAndStops)
{
    // With the device in this table the stream comes as 320 x 180; once it is removed below, the
    // restart brings pictures 160 wide.
    g_devHD.insert(kSimDevice, true);
    manager->StartPreview(5, LoggedIn());
    ASSERT_TRUE(probe->WaitFor([&] { return manager->HasAreaSession(5); }));
    EXPECT_EQ(manager->AreaOfDevice(kSimDevice), 5);
    ASSERT_TRUE(probe->WaitFor([&] { return probe->pictures.size() >= 10 && probe->sounds >= 3; }));
    EXPECT_EQ(probe->StatesOf(5), (std::vector<State>{State::Connecting, State::FirstPicture}));
    for (const auto& picture : probe->pictures) {
        EXPECT_EQ(picture.areaIndex, 5);
        EXPECT_EQ(picture.devId, kSimDevice);
        EXPECT_EQ(picture.width, 320);
        EXPECT_EQ(picture.height, 180);
    }
    EXPECT_TRUE(probe->times.empty());  // not a panoramic device

    manager->PTZTurn(kSimDevice, 2);
    manager->PTZTurn(kSimDevice, 4);  // no such direction: nothing is sent
    manager->SetColor(5, ColorAuto);
    manager->SetLight(5, LightOn);
    manager->SetReverse(kSimDevice);
    // Five calls were made, but direction 4 sends nothing, so four commands are expected, in the
    // order of the calls. Direction 2 arrives as code 1.
    const auto controls = ControlsAfter(4);
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(std::make_tuple(controls[0].command, controls[0].value1, controls[0].value2),
              std::make_tuple(LiveStreamService::kPtz, 1, 1));
    EXPECT_EQ(std::make_tuple(controls[1].command, controls[1].value1), std::make_tuple(LiveStreamService::kColor, 1003));
    EXPECT_EQ(std::make_tuple(controls[2].command, controls[2].value1), std::make_tuple(LiveStreamService::kLight, 1001));
    EXPECT_EQ(controls[3].command, LiveStreamService::kFlip);

    // Standard definition from now on: the restart asks for it.
    g_devHD.remove(kSimDevice);
    EXPECT_EQ(manager->Restart(kSimDevice), 0);
    // Pictures of the old stream may still be on their way after the restart, so the wait is for
    // the newest one to have the new width.
    ASSERT_TRUE(probe->WaitFor([&] { return probe->restarts == 1 && probe->pictures.back().width == 160; }));
    EXPECT_EQ(sim->liveStream().startedVariants(),
              (std::vector<LiveStreamService::Variant>{LiveStreamService::Variant::HD, LiveStreamService::Variant::SD}));

    manager->StopPreview(5);
    EXPECT_FALSE(manager->HasAreaSession(5));
    EXPECT_FALSE(manager->HasDeviceSession(kSimDevice));
    // The session is gone when StopPreview returns, but the stream itself ends later on another
    // thread.
    ASSERT_TRUE(probe->WaitFor([&] { return sim->liveStream().activeStreams() == 0; }, 3000));
    EXPECT_EQ(probe->StatesOf(5).back(), State::Stopped);
}

TEST_F(SimulatorSessionTest, DroppedLinkAsksForANewLogin)
{
    manager->StartPreview(0, LoggedIn());
    // Waits for a picture so that the link drops on a running stream, not during the start.
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->pictures.empty(); }));
    sim->liveStream().dropStreams();
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->relogins.empty(); }));
    EXPECT_EQ(probe->relogins, std::vector<int>{kSimDevice});
    // The session stays until the page ends it.
    EXPECT_TRUE(manager->HasAreaSession(0));
}

TEST_F(SimulatorSessionTest, FailureOnTheStreamThreadAsksForANewLogin)
{
    // The library's callback fails on the stream's first frames as an allocation would.
    std::atomic<int> frames{0};
    // Wraps the library's callback: the first two frames pass, the third throws, later ones pass
    // again. Type -1 is not a frame but the report of a lost link, so it is not counted. The
    // lambdas hold frames by reference, which is why it is declared before the manager and so
    // outlives it; it is atomic because it is counted on the stream's thread.
    PreviewManager faulty([&frames](const LoginInfo& info, PreviewHelper::FrameCallback callback) {
        return QSharedPointer<PreviewHelper>::create(info, [&frames, callback](const FrameData& frame) {
            if (frame.type != -1 && ++frames == 3)
                throw std::bad_alloc();
            callback(frame);
        });
    });
    // The fixture's probe listens to the fixture's manager only, so this one needs its own.
    ManagerProbe faultyProbe(faulty);
    faulty.StartPreview(0, LoggedIn());
    ASSERT_TRUE(faultyProbe.WaitFor([&] { return !faultyProbe.relogins.empty(); }));
    EXPECT_EQ(faultyProbe.relogins, std::vector<int>{kSimDevice});
    EXPECT_TRUE(faulty.HasAreaSession(0));
}

TEST_F(SimulatorSessionTest, FailedStartReportsConnectingThenFailureAndLeavesNoSession)
{
    sim->liveStream().setStartResult(1017);
    manager->StartPreview(1, LoggedIn());
    // Two events make up the whole story of a failed start, Connecting and then StartFailed;
    // checking the session before the second would be too early.
    ASSERT_TRUE(probe->WaitFor([&] { return probe->previews.size() >= 2; }));
    EXPECT_FALSE(manager->HasAreaSession(1));
    EXPECT_FALSE(manager->HasDeviceSession(kSimDevice));
    EXPECT_EQ(probe->StatesOf(1), (std::vector<State>{State::Connecting, State::StartFailed}));
}

// ---- on fake preview objects ----

using SessionTest = ManagerFixture;

TEST_F(SessionTest, StopReturnsAtOnceWhileTheReleaseThreadWaitsForABlockingStop)
{
    // Makes the fake's stop block for two seconds, far longer than StopPreview may take.
    script.stopDelayMs = 2000;
    ASSERT_NE(StartFake(kArea, kDevice), nullptr);
    QElapsedTimer took;
    took.start();
    // Read from the script's clock, because the stop times compared with it below are taken from
    // that clock.
    const qint64 calledAt = script.clock.elapsed();
    manager->StopPreview(kArea);
    // Ending the decoders takes a moment; waiting for the stream would take two seconds.
    EXPECT_LT(took.elapsed(), 1000);
    EXPECT_FALSE(manager->HasAreaSession(kArea));
    ASSERT_TRUE(probe->WaitFor([&] {
        std::lock_guard<std::mutex> guard(script.lock);
        return !script.stopsAtMs.empty();
    }));
    // The release thread fills this list, hence the lock. The guard inside the wait has been given
    // up by now; a std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> guard(script.lock);
    EXPECT_LE(script.stopsAtMs.front() - calledAt, 600);
}

TEST_F(SessionTest, TenStopsReturnAtOnceAndAreStoppedOneAfterTheOther)
{
    script.stopDelayMs = 50;
    // Each window gets a device of its own, 100 to 109; the same device again would end its
    // earlier session.
    for (int area = 0; area < 10; ++area)
        ASSERT_NE(StartFake(area, 100 + area), nullptr);
    QElapsedTimer took;
    took.start();
    const qint64 calledAt = script.clock.elapsed();
    for (int area = 0; area < 10; ++area)
        manager->StopPreview(area);
    // Waiting for each stop would take at least 10 x 50 = 500 ms, so staying below that shows the
    // calls did not wait.
    EXPECT_LT(took.elapsed(), 500);
    ASSERT_TRUE(probe->WaitFor([&] {
        std::lock_guard<std::mutex> guard(script.lock);
        return script.stopsAtMs.size() == 10;
    }));
    std::lock_guard<std::mutex> guard(script.lock);
    EXPECT_LE(script.stopsAtMs.front() - calledAt, 600);
    // Stops in a row lie about 50 ms apart, and 45 leaves room for clock rounding. Stops running
    // side by side would give gaps near zero.
    for (std::size_t i = 1; i < script.stopsAtMs.size(); ++i)
        EXPECT_GE(script.stopsAtMs[i] - script.stopsAtMs[i - 1], 45) << i;
}

TEST_F(SessionTest, EndingTheManagerStopsEveryStreamOnTheReleaseThread)
{
    script.stopDelayMs = 50;
    ASSERT_NE(StartFake(0, 21), nullptr);
    ASSERT_NE(StartFake(1, 22), nullptr);
    // The lists are read right afterwards without a wait, so the destructor has to return only
    // once the release thread has stopped and deleted both streams.
    manager.reset();
    std::lock_guard<std::mutex> guard(script.lock);
    EXPECT_TRUE(script.live.empty());
    ASSERT_EQ(script.stoppedOn.size(), 2u);
    ASSERT_EQ(script.deletedOn.size(), 2u);
    // The pointers are only compared, never followed, since the thread they name may have ended
    // with the manager.
    for (QThread* thread : script.stoppedOn)
        EXPECT_NE(thread, QThread::currentThread());
    for (QThread* thread : script.deletedOn)
        EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(SessionTest, StoppingWhatDoesNotRunEmitsNothing)
{
    // 9 serves first as a window and then as a device; neither has a session.
    manager->StopPreview(9);
    manager->StopDevicePreview(9);
    // Signals reach the probe queued, so without this the empty list below would prove nothing.
    Deliver();
    EXPECT_TRUE(probe->previews.empty());
    EXPECT_EQ(manager->PendingReleases(), 0);
}

TEST_F(SessionTest, FailedStartDropsThePreviewObject)
{
    script.startResult = -1;
    EXPECT_EQ(StartFake(kArea, kDevice), nullptr);
    // No fake is left either, so the failed preview object has been released and not merely
    // forgotten by the window.
    EXPECT_EQ(script.Newest(), nullptr);
    EXPECT_FALSE(manager->HasDeviceSession(kDevice));
}

TEST_F(SessionTest, WindowsAndDevicesFindEachOther)
{
    ASSERT_NE(StartFake(4, 11), nullptr);
    ASSERT_NE(StartFake(7, 22), nullptr);
    EXPECT_EQ(manager->AreaOfDevice(22), 7);
    EXPECT_EQ(manager->DeviceOfArea(4), 11);
    // -1 stands for no match in both directions.
    EXPECT_EQ(manager->AreaOfDevice(33), -1);
    EXPECT_EQ(manager->DeviceOfArea(5), -1);
    manager->StopDevicePreview(22);
    EXPECT_FALSE(manager->HasAreaSession(7));
    EXPECT_TRUE(manager->HasAreaSession(4));
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->previews.empty() && probe->previews.back().state == State::Stopped; }));
    EXPECT_EQ(probe->previews.back().areaIndex, 7);
    EXPECT_EQ(probe->previews.back().devId, 22);
}

TEST_F(SessionTest, StartingOverARunningSessionStopsItFirst)
{
    ASSERT_NE(StartFake(3, 41), nullptr);
    ASSERT_NE(StartFake(4, 42), nullptr);
    ASSERT_NE(StartFake(3, 42), nullptr);  // window 3 and device 42 both had a session
    EXPECT_EQ(manager->DeviceOfArea(3), 42);
    EXPECT_EQ(manager->AreaOfDevice(42), 3);
    EXPECT_FALSE(manager->HasDeviceSession(41));
    EXPECT_FALSE(manager->HasAreaSession(4));
    // Two streams have to end: that of device 41, pushed out of window 3, and the first one of
    // device 42, which leaves window 4.
    ASSERT_TRUE(probe->WaitFor([&] {
        std::lock_guard<std::mutex> guard(script.lock);
        return script.stopsAtMs.size() == 2;
    }));
    EXPECT_EQ(probe->StatesOf(4).back(), State::Stopped);
}

TEST_F(SessionTest, AStoppedStreamNeverFeedsTheDevicesNextSession)
{
    // Made before the stop: the old stream must still be alive in the release thread when
    // they are fed, however slowly a loaded machine makes them.
    const auto oldFrames = TestStream::VideoFrames(TestStream::Small(), 1600000000000);
    script.stopDelayMs = 5000;  // keeps the old stream alive in the release thread
    FakePreview* old = StartFake(kArea, kDevice);
    ASSERT_NE(old, nullptr);
    manager->StopPreview(kArea);
    FakePreview* next = StartFake(kArea, kDevice);
    ASSERT_NE(next, nullptr);
    // The old stream's frames go first: had they reached the new session, their pictures
    // would come before those of the new stream.
    for (std::size_t i = 0; i < 10; ++i)
        old->Feed(oldFrames[i % oldFrames.size()]);
    // The old frames are stamped from 1600000000000 and the new ones from 1700000000000, so the
    // stamp alone tells which stream a picture came from.
    const qint64 last = FeedVideo(next, 0, 10, 1700000000000);
    ASSERT_TRUE(WaitForPicture(kArea, last));
    for (const auto& picture : probe->pictures)
        EXPECT_GE(picture.timestamp, 1700000000000);
}

TEST_F(SessionTest, StartAsksForAudioAndTheQualityOfTheHdTable)
{
    g_devHD.insert(12, true);
    ASSERT_NE(StartFake(0, 12), nullptr);
    ASSERT_NE(StartFake(1, 13), nullptr);
    // Device 12 is in the table and 13 is not, which gives true and then false in the order of the
    // starts. The first command recorded is the one that turns audio on.
    std::lock_guard<std::mutex> guard(script.lock);
    EXPECT_EQ(script.starts, (std::vector<bool>{true, false}));
    EXPECT_EQ(script.commands.front(), std::make_tuple(int(FakePreview::Audio), 1, 0));
}

TEST_F(SessionTest, PanTiltDirectionsMapToTheDeviceCodes)
{
    ASSERT_NE(StartFake(kArea, kDevice), nullptr);
    {
        // Starting has already sent the audio command, so the record is emptied to leave pan and
        // tilt alone. The inner scope gives the lock up before the test goes on and takes it again
        // below.
        std::lock_guard<std::mutex> guard(script.lock);
        script.commands.clear();
    }
    for (int direction : {0, 1, 2, 3, 4, -1})
        manager->PTZTurn(kDevice, direction);
    manager->PTZTurn(kDevice + 1, 0);  // no session
    std::lock_guard<std::mutex> guard(script.lock);
    const int ptz = FakePreview::Ptz;
    // Directions 0, 1, 2 and 3 become codes 2, 8, 1 and 4. Directions 4 and -1 and the device
    // without a session add nothing.
    EXPECT_EQ(script.commands, (std::vector<std::tuple<int, int, int>>{{ptz, 2, 1}, {ptz, 8, 1}, {ptz, 1, 1}, {ptz, 4, 1}}));
}

TEST_F(SessionTest, PicturesStartAtTheFirstKeyFrameAndSoundWaitsForThem)
{
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    const qint64 base = 1700000000000;
    // Sound and the frames before a key frame come to nothing.
    for (const auto& sound : TestStream::AudioFrames(TestStream::Small(), base))
        preview->Feed(sound);
    // Starts at frame 1 to leave out the key frame 0; the next key frame is number 10, so nothing
    // in this range can be decoded by itself.
    FeedVideo(preview, 1, 10, base);
    // That nothing comes cannot be waited for as a condition, so the decoders get a fixed time to
    // show a picture or play a sound.
    QTest::qWait(300);
    EXPECT_TRUE(probe->pictures.empty());
    EXPECT_EQ(probe->sounds, 0);

    // The key frame alone first: the window shows only its newest picture, so its picture
    // is seen for certain only while nothing follows it.
    FeedVideo(preview, 10, 11, base);
    // Frame 10 is stamped 400 ms after base, at 40 ms a frame.
    ASSERT_TRUE(WaitForPicture(kArea, base + 400));
    EXPECT_EQ(probe->pictures.front().timestamp, base + 400);
    ASSERT_TRUE(WaitForPicture(kArea, FeedVideo(preview, 11, 20, base)));
    // FirstPicture is reported once, however many pictures follow.
    EXPECT_EQ(probe->StatesOf(kArea), (std::vector<State>{State::Connecting, State::FirstPicture}));
    for (const auto& sound : TestStream::AudioFrames(TestStream::Small(), QDateTime::currentMSecsSinceEpoch()))
        preview->Feed(sound);
    ASSERT_TRUE(probe->WaitFor([&] { return probe->sounds > 0; }));
}

TEST_F(SessionTest, TimeStampsBeyondTheCenturyAreDropped)
{
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    // A key frame each time, so that a frame can be turned away only for its stamp and not for
    // want of a key frame before it.
    auto key = TestStream::VideoFrames(TestStream::Small(), 0).front();
    // One millisecond above the upper limit and one below zero; the limit itself, fed next, still
    // passes.
    for (qint64 stamp : {Q_INT64_C(4102416000001), Q_INT64_C(-1)}) {
        key.timestamp = stamp;
        preview->Feed(key);
    }
    key.timestamp = 4102416000000;
    preview->Feed(key);
    ASSERT_TRUE(WaitForPictures(kArea, 1));
    // The dropped frames went in first: had one passed, its picture would lead.
    EXPECT_EQ(probe->pictures.front().timestamp, 4102416000000);
    Deliver();
    EXPECT_EQ(probe->pictures.size(), 1u);
}

TEST_F(SessionTest, AnOverfullDecoderGetsKeyFramesOnly)
{
    // Static because a handler without captures can reach nothing local to the test, atomic
    // because messages may come from any thread. It is set to zero below so that a repeated run
    // starts afresh.
    static std::atomic<int> overflowLines{0};
    overflowLines = 0;
    // Replaces the handler of the whole process, so the previous one is put back as soon as the
    // burst is over.
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains("videoDecoder->Length() > 72"))
            ++overflowLines;
    });
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    // A burst far quicker than decoding. Past 48 queued frames only key frames get in,
    // so reaching 72 takes another 24 of them.
    int fed = 0;
    // The counter is looked at after every 50 frames, so fed ends as a multiple of 50; 3000 ends
    // the loop should the line never come.
    for (; fed < 3000 && overflowLines == 0; fed += 50)
        FeedVideo(preview, fed, fed + 50, 1700000000000);
    qInstallMessageHandler(previous);
    EXPECT_GT(overflowLines.load(), 0);
    // A last key frame marks the end of the burst; once its picture is shown, all is decoded.
    auto marker = TestStream::VideoFrames(TestStream::Small(), 0).front();
    marker.timestamp = 1800000000000;
    // The marker is fed again at each look because a full queue may turn it away. Its stamp lies
    // above all those of the burst, so it cannot be mistaken for one of them.
    ASSERT_TRUE(probe->WaitFor([&] {
        preview->Feed(marker);
        return !probe->pictures.empty() && probe->pictures.back().timestamp == marker.timestamp;
    }));
    // Fewer than half of the frames may come out as pictures: with 100 fed, at most 49.
    EXPECT_LT(probe->pictures.size(), static_cast<std::size_t>(fed) / 2) << fed << " frames fed";
}

TEST_F(SessionTest, BusyShowingThreadGetsTheNewestPictureAndAtMostOneDeliveryPerWindow)
{
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    // This thread shows the pictures; it takes none while the stream's frames are decoded.
    // Fewer than the decoder queue lets in before it drops frames.
    const qint64 last = FeedVideo(preview, 0, 40, 1700000000000);
    QElapsedTimer busy;
    busy.start();
    // Yields instead of handling events, because handling them would deliver the pictures this
    // thread is meant to leave waiting. The loop ends once all frames have left the queue and one
    // delivery is pending, or after 20 seconds, which the checks below then report.
    while (!(manager->QueuedVideoFrames(kDevice) == 0 && manager->QueuedPictureDeliveries() == 1)
           && busy.elapsed() < 20000)
        QThread::yieldCurrentThread();
    ASSERT_EQ(manager->QueuedVideoFrames(kDevice), 0);
    EXPECT_EQ(manager->QueuedPictureDeliveries(), 1);
    // A lost link reported now is read right behind that one delivery.
    auto lost = FrameData();
    // Type -1 is how a stream reports a lost link. One pass over the queue has to be enough to
    // reach it, however many pictures were decoded before.
    lost.type = -1;
    preview->Feed(lost);
    Deliver();
    EXPECT_EQ(probe->relogins, std::vector<int>{kDevice});
    ASSERT_TRUE(WaitForPicture(kArea, last));
    // Two are allowed because an empty decoder queue does not mean that its last frame has been
    // passed on; that picture can come in a second delivery.
    EXPECT_LE(probe->pictures.size(), 2u) << "40 pictures decoded";
}

TEST_F(SessionTest, PanoramicDevicesReportThePictureTimeInUtc)
{
    FakePreview* flat = StartFake(0, 31, 0);
    // The two sessions differ in install mode, 0 for the flat device and 2 for the panoramic one,
    // and are fed the same frames.
    FakePreview* round = StartFake(1, 32, 2);
    ASSERT_TRUE(flat && round);
    // Built from a UTC date and time, so the text expected at the end is the same in any time zone
    // of the test machine.
    const qint64 base = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC).toMSecsSinceEpoch();
    const auto key = TestStream::VideoFrames(TestStream::Small(), base).front();
    flat->Feed(key);
    round->Feed(key);
    // The first picture must be shown before the second is fed, as a newer one would take its
    // place and its time would never be reported.
    ASSERT_TRUE(WaitForPictures(0, 1) && WaitForPictures(1, 1));
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->times.empty(); }));
    // Both windows show a second picture; only the panoramic one reports its time again.
    auto next = key;
    next.timestamp = base + 1000;
    flat->Feed(next);
    round->Feed(next);
    ASSERT_TRUE(WaitForPictures(0, 2) && WaitForPictures(1, 2));
    ASSERT_TRUE(probe->WaitFor([&] { return probe->times.size() >= 2; }));
    // Two entries one second apart, both for window 1. The exact comparison also shows that the
    // flat device in window 0 reported no time.
    EXPECT_EQ(probe->times, (std::vector<std::pair<QString, int>>{{"2024-03-05 07:08:09", 1}, {"2024-03-05 07:08:10", 1}}));
}

}  // namespace
