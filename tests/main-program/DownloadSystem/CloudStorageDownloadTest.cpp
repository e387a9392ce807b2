// Cloud-storage downloads against the fake account and cloud-storage services on 127.0.0.1.
#include "DownloadFixture.h"

#include "AccountService.h"
#include "CloudStorageService.h"
#include "LiveMedia.h"

#include <QFile>
#include <QJsonObject>

#include <cmath>
#include <optional>

using namespace YK::Protocol;
using Svc = Fakes::CloudStorageService;

namespace {

constexpr int32_t kDevice = 5200301;
constexpr int64_t kStart = 1767229200;  // 2026-01-01 01:00:00 UTC

// The clip is made on the first call and shared by the later tests, since a function-local static
// is initialised once.
const Fakes::LiveMedia& Media()
{
    static const std::optional<Fakes::LiveMedia> media = [] {
        // The folder is deleted when the lambda returns, so just the returned media object lives
        // on.
        QTemporaryDir made;
        Fakes::LiveMedia::Recipe recipe;
        recipe.width = 320;
        recipe.height = 180;
        recipe.seconds = 3;
        return Fakes::LiveMedia::Generate(recipe, made.path().toStdString());
    }();
    return *media;
}

// A recording with a one-byte filler frame after every tenth video frame.
Svc::Recording WithFillers(Svc::Recording recording, int* pictures)
{
    std::vector<Svc::Frame> frames;
    int video = 0;
    *pictures = 0;
    for (const Svc::Frame& frame : recording.frames) {
        frames.push_back(frame);
        // Frames of type 24 are passed on but not counted, so *pictures is the number of video
        // frames the finished file should hold.
        if (frame.type != 24) {
            ++*pictures;
            // With 36 pictures, fillers follow the 10th, 20th and 30th: three of them, the same as
            // the pictures / 10 used by the first test.
            if (++video % 10 == 0) {
                // A copy of the frame before it, so that all fields except type and data stay
                // plausible for that place in the stream.
                Svc::Frame filler = frame;
                filler.type = 1;
                filler.data = std::string(1, '\0');
                frames.push_back(filler);
            }
        }
    }
    recording.frames = std::move(frames);
    return recording;
}

}  // namespace

// Adds an account and a fake cloud-storage service to the base fixture. A test passes a recording
// to Serve, which registers it and returns the record that Start then downloads.
class CloudStorageDownloadTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // having frames.
        ASSERT_FALSE(Media().frames.empty()) << "ffmpeg could not make the media";
        account.ConfigureClient();
        user = account.AddUser("erin", "Secret#789");
        user.bucket = 0;
        account.UpdateUser(user);
        account.SetBucket(0, {{"127.0.0.1", 1}, {"127.0.0.1", 1}, {"127.0.0.1", 1}});
        storage.ServeAccount(account);
        storage.AllowToken(user.token);
    }

    // The record is filled from the recording itself, so ids, times and size agree with what the
    // service holds. The mount mode and panorama values are fixed numbers that the fisheye test
    // looks for in the file.
    CloudStorage::VideoInfo Serve(const Svc::Recording& recording)
    {
        storage.AddRecording(recording);
        CloudStorage::VideoInfo info;
        info.deviceId = recording.deviceId;
        info.channel = recording.channel;
        info.startTime = recording.start;
        info.duration = recording.duration;
        info.size = recording.size();
        info.recordId = recording.recordId;
        info.installMode = 1;
        info.panoX = 160;
        info.panoY = 90;
        info.panoR = 88;
        return info;
    }
    void Start(const CloudStorage::VideoInfo& info, const QString& path, int id)
    {
        const QString token = QString::fromStdString(user.token);
        const int userId = user.id;
        Call([this, token, userId, info, path, id] {
            system->StartCloudStorageDownload(token, userId, info, {}, path, id);
        });
    }
    // Every step between video packets is the synthetic 83 ms, or two of them where a filler was skipped.
    static void ExpectSyntheticSteps(const std::vector<double>& times, int fillers)
    {
        // A skipped filler still uses up a time slot, so the gap across it is 2 * 83 = 166 ms. The
        // 2 ms tolerance takes up rounding in the file's time base.
        int doubled = 0;
        for (std::size_t i = 1; i < times.size(); ++i) {
            const double step = times[i] - times[i - 1];
            if (std::abs(step - 0.166) < 0.002)
                ++doubled;
            else
                EXPECT_NEAR(step, 0.083, 0.002) << "between packets " << i - 1 << " and " << i;
        }
        // A filler after the very last picture opens no gap, so this equality needs a picture
        // total that is not a multiple of ten.
        EXPECT_EQ(doubled, fillers);
    }

    // Members are destroyed in reverse order, so storage goes before the account it was given in
    // SetUp. Both outlive the worker, which the base ends in TearDown.
    Fakes::AccountService account;
    Svc storage;
    Fakes::AccountService::User user;
};

TEST_F(CloudStorageDownloadTest, RecordingIsWrittenWithSyntheticTimesAndWithoutFillers)
{
    struct Case {
        const char* name;
        Svc::Stamps stamps;
    };
    const Case cases[] = {
        {"wall-clock stamps: 12 fps", Svc::Stamps::Wall},
        {"no stamps and frame rate 0: 12 fps", Svc::Stamps::NoneZeroRate},
    };
    // Drives the recording id, the file name and the download id together: 1 gives recording 701,
    // storage1.mp4 and download 1.
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pictures = 0;
        const Svc::Recording recording =
            WithFillers(Svc::FromMedia(Media(), kDevice, 700 + id, kStart, c.stamps), &pictures);
        const int fillers = pictures / 10;
        const CloudStorage::VideoInfo info = Serve(recording);
        const QString path = PathOf(QStringLiteral("storage%1.mp4").arg(id));
        Start(info, path, id);
        ASSERT_TRUE(WaitForEnd(id));
        ASSERT_EQ(CountOf(*over, id), 1);
        const auto reports = ProgressOf(id);
        // Taken from the recording with its fillers, so the progress total includes their bytes
        // although they are not written to the file.
        const int size = static_cast<int>(recording.size());
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), std::make_pair(size, size));

        const QJsonObject stream = VideoStream(path);
        EXPECT_EQ(stream.value(QStringLiteral("width")).toInt(), 320);
        // ffprobe gives this count as text, hence toString before toInt. A filler written as a
        // picture would make it too high.
        EXPECT_EQ(stream.value(QStringLiteral("nb_read_frames")).toString().toInt(), pictures);
        EXPECT_TRUE(DecodesSilently(path));
        const std::vector<double> times = VideoPacketTimes(path);
        ASSERT_EQ(static_cast<int>(times.size()), pictures);
        ExpectSyntheticSteps(times, fillers);
        // Frames of type 0 carry no panorama: the box holds zeros.
        ExpectPanoBox(path, PanoBox{});
        ++id;
    }
}

TEST_F(CloudStorageDownloadTest, FisheyeRecordingEndsWithTheRecordsPanoramaBox)
{
    int pictures = 0;
    Svc::Recording recording = WithFillers(Svc::FromMedia(Media(), kDevice, 720, kStart, Svc::Stamps::Wall), &pictures);
    // Fillers also have type 1, so the length test keeps the one-byte ones as they are. Without it
    // they would turn into type 51 and count as pictures.
    for (Svc::Frame& frame : recording.frames) {
        if (frame.type == 0)
            frame.type = 50;
        else if (frame.type == 1 && frame.data.size() > 1)
            frame.type = 51;
    }
    const CloudStorage::VideoInfo info = Serve(recording);
    const QString path = PathOf(QStringLiteral("fisheye.mp4"));
    Start(info, path, 5);
    ASSERT_TRUE(WaitForEnd(5));
    ASSERT_EQ(CountOf(*over, 5), 1);
    // Mount mode 1 and 160, 90, 88 come from the record made by Serve. The time is the recording's
    // start in milliseconds, 1767229200000.
    ExpectPanoBox(path, {true, 1, 160, 90, 88, kStart * 1000});
}

TEST_F(CloudStorageDownloadTest, CancelMidwayReportsOnlyTheCancel)
{
    int pictures = 0;
    const Svc::Recording recording =
        WithFillers(Svc::FromMedia(Media(), kDevice, 730, kStart, Svc::Stamps::Wall), &pictures);
    const CloudStorage::VideoInfo info = Serve(recording);
    // Holds the stream partway, so the download is still open when the cancel comes. The wait
    // below for 30 reports matches this number.
    storage.StallStreams(30);
    const QString path = PathOf(QStringLiteral("cancelled.mp4"));
    Start(info, path, 10);
    ASSERT_TRUE(WaitUntil([&] { return ProgressOf(10).size() >= 30; }));
    system->CancelDownload(10);
    // Stalling is switched off before the held stream is let go, so download 11 of the same
    // recording can run to its end.
    storage.StallStreams(-1);
    storage.ReleaseStall();
    Start(info, PathOf(QStringLiteral("after.mp4")), 11);
    ASSERT_TRUE(WaitForEnd(11));
    EXPECT_EQ(CountOf(*over, 11), 1);
    EXPECT_EQ(CountOf(*delFile, 10), 1);
    EXPECT_EQ(CountOf(*over, 10) + CountOf(*failed, 10), 0);
    const auto reports = ProgressOf(10);
    EXPECT_LT(reports.back().first, reports.back().second);
    // A cancelled download keeps its partial file, and sigDelFile tells the receiver about it.
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(CloudStorageDownloadTest, BrokenStreamFailsAndLeavesNoFile)
{
    int pictures = 0;
    const Svc::Recording recording =
        WithFillers(Svc::FromMedia(Media(), kDevice, 740, kStart, Svc::Stamps::Wall), &pictures);
    const CloudStorage::VideoInfo info = Serve(recording);
    storage.BreakStreams(20);
    const QString path = PathOf(QStringLiteral("broken.mp4"));
    Start(info, path, 20);
    ASSERT_TRUE(WaitForEnd(20));
    EXPECT_EQ(CountOf(*failed, 20), 1);
    EXPECT_EQ(CountOf(*over, 20), 0);
    // Unlike a cancel, a failure leaves nothing on disk and is reported through sigDownloadFailed
    // alone.
    EXPECT_FALSE(QFile::exists(path));
}
