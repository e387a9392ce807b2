// Memory-card downloads against the device simulator's card on 127.0.0.1 (device) and
// 127.0.0.2 (relay).
#include "DownloadFixture.h"

#include "CardDay.h"
#include "DeviceSimulator.h"
#include "MemoryCardService.h"
#include "tfcard/VideoSearchHelper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>

#include <atomic>
#include <ctime>

using namespace YK::Protocol::Device;

namespace {

constexpr int32_t kDeviceId = 4567001;
constexpr int32_t kSession = 0x2468AC;
constexpr int32_t kMissingFile = 999;

// The 6-second recording as a fisheye camera stores it: H.264 frames of types 50 and 51.
Fakes::CardRecording FisheyeRecording()
{
    // A copy, so the list shared through CardDay keeps its original frame types for other users.
    Fakes::CardRecording recording = CardDay::Recordings()[1];
    for (Fakes::MediaFrame& frame : recording.frames) {
        if (frame.type == 0)
            frame.type = 50;
        else if (frame.type == 1)
            frame.type = 51;
    }
    return recording;
}

}  // namespace

// Puts a simulated device with three recordings behind a direct and a relay endpoint. Login
// chooses route and protocol, Search fetches the records with that login, and Start queues the
// download of one of them on the worker.
class TFDownloadTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        // Returns from SetUp before the list is indexed below, and GoogleTest then skips the test
        // body.
        ASSERT_EQ(CardDay::Recordings().size(), 3u) << "ffmpeg could not make the card's recordings";
        sim = std::make_unique<Fakes::DeviceSimulator>(kDeviceId, "admin", "card-Secret-7");
        Fakes::DeviceProfile profile;
        // The same number goes into each LoginInfo made by Login, so the client presents the
        // session the device knows.
        profile.session = kSession;
        sim->setProfile(profile);
        const auto& day = CardDay::Recordings();
        // The middle recording is swapped for its fisheye form. The search keeps the card's order,
        // so found[1] is the fisheye one in each test.
        sim->memoryCard().setRecordings({day[0], FisheyeRecording(), day[2]});
        // Listening starts once profile and recordings are in place. The endpoints returned carry
        // the ports that Login passes on.
        device = sim->listen(Fakes::Role::Device, "127.0.0.1");
        relay = sim->listen(Fakes::Role::Relay, "127.0.0.2");
    }
    void TearDown() override
    {
        // The worker has to end while the simulator it talks to still exists.
        DownloadTest::TearDown();
        sim.reset();
    }

    // Both endpoints are filled in whichever route is wanted, so the route hangs on the lan and
    // relay flags alone, which are set as opposites.
    LoginInfo Login(bool direct, int protocolVersion) const
    {
        LoginInfo login;
        login.id = kDeviceId;
        login.ip = device.address;
        login.port = device.port;
        login.lan = direct;
        login.relay = !direct;
        login.relayHost = relay.address;
        login.relayPort = relay.port;
        login.protocolVersion = static_cast<uint8_t>(protocolVersion);
        login.session = kSession;
        // These four values reach the panorama box of a newer download, where the fisheye test
        // expects them again.
        login.installMode = 2;
        login.panoX = 1011;
        login.panoY = 522;
        login.panoR = 733;
        return login;
    }

    // The card's recordings as the search gives them, in the card's order.
    TFCard::VideoInfoList Search(const LoginInfo& login) const
    {
        // Takes the UTC date and time of the day's start and has mktime read them as local time.
        // Where local time is two hours ahead of UTC, begin lies two hours before day; where it is
        // UTC, the two are equal.
        const std::time_t day = CardDay::Start();
        std::tm parts{};
        gmtime_r(&day, &parts);
        // Lets mktime work out whether daylight saving applies; gmtime_r has set the field to 0.
        parts.tm_isdst = -1;
        const time_t begin = std::mktime(&parts);
        TFCard::VideoSearchHelper search(login);
        // 86399 is 24 * 3600 - 1, so the range ends with the last second of the day. An incomplete
        // search gives an empty list, which the tests catch by asking for three records before
        // they index it.
        if (search.Research(TFCard::All, begin, begin + 86399, 0) != TFCard::VideoSearchHelper::Complete)
            return {};
        // Copied out, since the helper and what it holds end with this method.
        return TFCard::VideoInfoList(search.begin(), search.end());
    }

    void Start(bool isOled, const LoginInfo& login, const TFCard::VideoInfo& info, const QString& path, int id)
    {
        // Login and record are captured by value because the slot runs after the caller has moved
        // on, and some callers change or drop their copies.
        Call([this, isOled, login, info, path, id] { system->StartTFDownload(isOled, login, info, path, id); });
    }

    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
    Fakes::Endpoint relay;
};

TEST_F(TFDownloadTest, NewerDownloadOfFisheyeRecordingEndsWithItsPanoramaBox)
{
    const LoginInfo login = Login(true, 3);
    const TFCard::VideoInfoList found = Search(login);
    ASSERT_EQ(found.size(), 3u);
    const Fakes::CardRecording recording = FisheyeRecording();
    const QString path = PathOf(QStringLiteral("fisheye.mp4"));
    // In these tests isOled is false with protocol version 3 and true with version 2; the two have
    // to be chosen together.
    Start(false, login, found[1], path, 1);
    ASSERT_TRUE(WaitForEnd(1));
    ASSERT_EQ(CountOf(*over, 1), 1);
    EXPECT_EQ(CountOf(*failed, 1), 0);

    // Progress counts milliseconds of the recording and ends with the length, twice over.
    const auto reports = ProgressOf(1);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back(), std::make_pair(6000, 6000));
    EXPECT_EQ(reports.front().second, 6000);
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].first, reports[i - 1].first);

    // The expected number is counted from the frames the card serves, so a picture lost or added
    // on the way shows up in nb_read_frames.
    int videoFrames = 0;
    for (const Fakes::MediaFrame& frame : recording.frames)
        videoFrames += frame.type == 50 || frame.type == 51 ? 1 : 0;
    const QJsonObject stream = VideoStream(path);
    EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 640);
    EXPECT_EQ(stream.value(QStringLiteral("height")).toInt(), 360);
    EXPECT_EQ(stream.value(QStringLiteral("nb_read_frames")).toString().toInt(), videoFrames);
    EXPECT_TRUE(DecodesSilently(path));
    // The newer stream gives no frame rate: the file's fixed sample duration is that of 12 fps.
    EXPECT_NEAR(LastVideoPacketDuration(path), 1.0 / 12, 0.002);

    // The box's time is the recording's start in milliseconds plus the offset of its first frame:
    // a start of 100 s and an offset of 40 give 100040. The cast comes before the multiplication
    // because present-day seconds times 1000 do not fit in 32 bits.
    ExpectPanoBox(path, {true, 2, 1011, 522, 733,
                         static_cast<int64_t>(recording.start) * 1000 + recording.frames.front().offsetMs});
}

TEST_F(TFDownloadTest, OlderDownloadCountsBytesAndCarriesNoPanorama)
{
    const LoginInfo login = Login(true, 2);
    const TFCard::VideoInfoList found = Search(login);
    ASSERT_EQ(found.size(), 3u);
    const QString path = PathOf(QStringLiteral("older.mp4"));
    Start(true, login, found[1], path, 2);
    ASSERT_TRUE(WaitForEnd(2));
    ASSERT_EQ(CountOf(*over, 2), 1);

    const auto reports = ProgressOf(2);
    ASSERT_GE(reports.size(), 2u);
    // The older download measures progress against the file size from the search result, where the
    // newer one uses the length in milliseconds.
    const int size = found[1].fileSize;
    EXPECT_EQ(reports.back(), std::make_pair(size, size));
    // Every report before the last adds the payload bytes of one frame.
    for (std::size_t i = 1; i + 1 < reports.size(); ++i) {
        // The last report is left out of this loop, since it states the full size and need not be
        // larger than the one before.
        EXPECT_GT(reports[i].first, reports[i - 1].first);
        EXPECT_EQ(reports[i].second, size);
    }
    EXPECT_TRUE(DecodesSilently(path));
    // This is the same fisheye recording, and the login carries panorama values, yet the box is
    // expected to be present and all zeros.
    ExpectPanoBox(path, PanoBox{});
}

TEST_F(TFDownloadTest, StalledDownloadFailsAfterSixteenSecondsAndTheNextOneRuns)
{
    const LoginInfo login = Login(true, 3);
    const TFCard::VideoInfoList found = Search(login);
    ASSERT_EQ(found.size(), 3u);
    // The card answers the newer stream with "wait" for half a minute: no frame, no failure.
    Fakes::CardControls controls;
    // Spread over half a minute, that is about 100 ms for each wait, and together they outlast the
    // 22 seconds allowed below.
    controls.waitsInFirstBatch = 300;
    sim->memoryCard().setControls(controls);
    const QString stalledPath = PathOf(QStringLiteral("stalled.mp4"));
    const QString nextPath = PathOf(QStringLiteral("next.mp4"));
    QElapsedTimer clock;
    clock.start();
    Start(false, login, found[2], stalledPath, 3);
    // The older stream knows no waits.
    const LoginInfo olderLogin = Login(true, 2);
    // Searched again with the older login, so record and download use the same protocol version.
    const TFCard::VideoInfoList olderFound = Search(olderLogin);
    ASSERT_EQ(olderFound.size(), 3u);
    Start(true, olderLogin, olderFound[2], nextPath, 4);

    // Waits for the failure itself and not for the end of download 4, so the time read next
    // belongs to the stall. The limit of 30 s lies above the upper bound, so a late failure is
    // still measured.
    ASSERT_TRUE(WaitUntil([&] { return CountOf(*failed, 3) == 1; }, 30000));
    const qint64 failedAfter = clock.elapsed();
    // The window around 16 seconds leaves half a second below for timer differences and six
    // seconds above for connecting and a busy machine.
    EXPECT_GE(failedAfter, 15500);
    EXPECT_LE(failedAfter, 22000);
    EXPECT_FALSE(QFile::exists(stalledPath));
    ASSERT_TRUE(WaitForEnd(4));
    EXPECT_EQ(CountOf(*over, 4), 1);
    EXPECT_EQ(CountOf(*over, 3) + CountOf(*delFile, 3), 0);
    // The fisheye recording is H.264 while this one is HEVC, so the codec also confirms that the
    // right recording was written.
    EXPECT_EQ(VideoStream(nextPath).value(QStringLiteral("codec_name")).toString(), QStringLiteral("hevc"));
}

TEST_F(TFDownloadTest, BrokenStreamFailsAtOnceOnEveryRouteAndTheNextDownloadRuns)
{
    struct Case {
        const char* name;
        bool direct;
        int protocolVersion;
        bool breakOnce;  // otherwise every stream of the recording breaks
        bool missing;    // the card refuses a file it does not hold, every time
    };
    const Case cases[] = {
        {"newer direct, cut once", true, 3, true, false},
        {"newer direct, cut every time", true, 3, false, false},
        {"newer relay, cut once", false, 3, true, false},
        {"newer direct, refused", true, 3, false, true},
        {"older direct, cut once", true, 2, true, false},
        {"older direct, cut every time", true, 2, false, false},
        {"older relay, cut once", false, 2, true, false},
    };
    // Each case takes two ids, one for the broken download and one for its follower: 100 and 101
    // first, 112 and 113 for the seventh case.
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoginInfo login = Login(c.direct, c.protocolVersion);
        const TFCard::VideoInfoList found = Search(login);
        ASSERT_EQ(found.size(), 3u);
        // Frame 200 lies inside the 20-second recording only: the next download runs whole.
        Fakes::CardControls controls;
        controls.breakAtFrame = 200;
        // When the cut happens once, a second attempt would succeed. The single failure expected
        // below therefore also shows that the worker does not try again.
        controls.breakOnce = c.breakOnce;
        sim->memoryCard().setControls(controls);
        const bool isOled = c.protocolVersion < 3;
        const int broken = id++;
        const int next = id++;
        const QString brokenPath = PathOf(QStringLiteral("broken%1.mp4").arg(broken));
        const QString nextPath = PathOf(QStringLiteral("next%1.mp4").arg(next));
        // A copy, so the refused case can change the file id and keep the rest of the record as
        // the search gave it.
        TFCard::VideoInfo brokenInfo = found[0];
        if (c.missing)
            brokenInfo.fileId = kMissingFile;
        Start(isOled, login, brokenInfo, brokenPath, broken);
        // Queued right away, before the broken download has ended, so it also shows that a failure
        // does not hold up the queue.
        Start(isOled, login, found[2], nextPath, next);
        ASSERT_TRUE(WaitForEnd(next));
        EXPECT_EQ(CountOf(*failed, broken), 1);
        EXPECT_EQ(CountOf(*over, broken) + CountOf(*delFile, broken), 0);
        EXPECT_FALSE(QFile::exists(brokenPath));
        // The broken stream was never started over: its progress stops short of the end.
        const auto reports = ProgressOf(broken);
        // A refused file must give no report at all, while a stream cut at frame 200 must have
        // given some before it broke.
        ASSERT_EQ(reports.empty(), c.missing);
        for (std::size_t i = 1; i < reports.size(); ++i)
            EXPECT_GE(reports[i].first, reports[i - 1].first);
        if (!reports.empty()) {
            EXPECT_LT(reports.back().first, reports.back().second);
        }
        EXPECT_EQ(CountOf(*over, next), 1);
        EXPECT_TRUE(DecodesSilently(nextPath));
    }
}

TEST_F(TFDownloadTest, CancelledNewerDownloadIsClosedAndGivenUp)
{
    const LoginInfo login = Login(true, 3);
    const TFCard::VideoInfoList found = Search(login);
    ASSERT_EQ(found.size(), 3u);
    // The cancel comes with the first progress report, while frames still flow.
    std::atomic<bool> cancelled{false};
    // With a direct connection the lambda runs on the thread that emits the report, so
    // CancelDownload is called from inside the worker's own signal. The atomic exchange lets just
    // the first report of download 6 cancel it.
    QObject::connect(system.get(), &DownloadSystem::sigDownProgressChange, system.get(),
            [this, &cancelled](int, int, int id) {
                if (id == 6 && !cancelled.exchange(true))
                    system->CancelDownload(6);
            },
            Qt::DirectConnection);
    const QString path = PathOf(QStringLiteral("cancelled.mp4"));
    // This is the 20-second recording, so the first report comes long before its end.
    Start(false, login, found[0], path, 6);
    Start(false, login, found[2], PathOf(QStringLiteral("after.mp4")), 7);
    ASSERT_TRUE(WaitForEnd(7));
    // The stop thread reports the cancel; the handler may report it once more first.
    ASSERT_TRUE(WaitUntil([&] { return CountOf(*delFile, 6) >= 1; }));
    EXPECT_LE(CountOf(*delFile, 6), 2);
    EXPECT_EQ(CountOf(*over, 7), 1);
    EXPECT_EQ(CountOf(*over, 6) + CountOf(*failed, 6), 0);
    // The part written is a closed file the receiver may remove.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QFile::remove(path));
}

TEST_F(TFDownloadTest, CancelOfWaitingOrFinishedIdsReportsOnlyWhatIsDue)
{
    const LoginInfo login = Login(true, 3);
    const TFCard::VideoInfoList found = Search(login);
    ASSERT_EQ(found.size(), 3u);
    const QString waitingPath = PathOf(QStringLiteral("waiting.mp4"));
    // The cancel comes before the start is queued, so the id has to be remembered. The start that
    // follows then yields one sigDelFile and creates no file.
    system->CancelDownload(8);
    Start(false, login, found[2], waitingPath, 8);
    Start(false, login, found[2], PathOf(QStringLiteral("done.mp4")), 9);
    ASSERT_TRUE(WaitForEnd(9));
    EXPECT_EQ(CountOf(*delFile, 8), 1);
    EXPECT_TRUE(ProgressOf(8).empty());
    EXPECT_EQ(CountOf(*over, 8) + CountOf(*failed, 8), 0);
    EXPECT_FALSE(QFile::exists(waitingPath));

    // A finished id is only recorded: the next download shows nothing came for it.
    const int signalsBefore = progress->size() + over->size() + failed->size() + delFile->size();
    system->CancelDownload(9);
    Start(false, login, found[2], PathOf(QStringLiteral("later.mp4")), 10);
    ASSERT_TRUE(WaitForEnd(10));
    EXPECT_EQ(CountOf(*over, 10), 1);
    EXPECT_EQ(CountOf(*over, 9), 1);
    EXPECT_EQ(CountOf(*delFile, 9), 0);
    // The growth must be the progress reports of download 10 plus its one end signal: 20 reports
    // would make 21. A late signal for download 9, from whichever spy, would break the sum.
    EXPECT_EQ(progress->size() + over->size() + failed->size() + delFile->size() - signalsBefore,
              static_cast<int>(ProgressOf(10).size()) + 1);
}

TEST_F(TFDownloadTest, CancelledOlderDownloadIsStoppedOnTheCallersThread)
{
    const LoginInfo login = Login(true, 2);
    const TFCard::VideoInfoList found = Search(login);
    ASSERT_EQ(found.size(), 3u);
    Fakes::CardControls controls;
    // Spaces the older stream's frames 20 ms apart, so after the five reports awaited below most
    // of the 20-second recording is still to come.
    controls.olderFrameIntervalMs = 20;
    sim->memoryCard().setControls(controls);
    const QString path = PathOf(QStringLiteral("older-cancelled.mp4"));
    Start(true, login, found[0], path, 11);
    ASSERT_TRUE(WaitUntil([&] { return ProgressOf(11).size() >= 5; }));
    // The player's final state arrives during its Stop, here: the worker's lock must be free.
    system->CancelDownload(11);
    // Removes the spacing, so the next download runs without it. The changed controls take effect
    // when they are handed over again.
    controls.olderFrameIntervalMs = 0;
    sim->memoryCard().setControls(controls);
    Start(true, login, found[2], PathOf(QStringLiteral("older-next.mp4")), 12);
    ASSERT_TRUE(WaitForEnd(12));
    EXPECT_EQ(CountOf(*over, 12), 1);
    EXPECT_EQ(CountOf(*over, 11) + CountOf(*failed, 11), 0);
    // Unlike the newer download, the older one may end its cancel without this signal, but must
    // not send it twice.
    EXPECT_LE(CountOf(*delFile, 11), 1);
    // Five reports were awaited above, so back() has an element to return.
    EXPECT_LT(ProgressOf(11).back().first, ProgressOf(11).back().second);
}
