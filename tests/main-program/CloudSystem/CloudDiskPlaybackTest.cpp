/*
 * Plays a recording from the fake cloud disk through CloudDiskSystem and checks pictures, pacing,
 * jumps, speed, timeout and screenshots. One clip is made for the whole suite and added to the
 * disk again for each test; StartPlay then asks system to play it, and the test follows the
 * playback through signal spies. What the service was asked for is read back from its lists of
 * verifies and plays. The waits between pictures are in sleeps, which is read under sleepMutex.
 */
#include "CloudSystemFixture.h"
#include "LiveMedia.h"
#include "MediaTool.h"
#include "SavePaths.h"
#include "ServedRecording.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

using namespace YK::Protocol;
using Device::FrameData;
using Svc = Fakes::CloudDiskService;

namespace {

constexpr int kFileId = 808;
constexpr int kSlowMs = 25000;
constexpr int64_t kRecTime = 1765958400;
// Differs from kRecTime, so a jump counted from the wrong one of the two shows in the position the
// service receives.
constexpr int64_t kServerTime = 1765000000;

}  // namespace

class CloudDiskPlaybackTest : public CloudSystemTest {
protected:
    static void SetUpTestSuite()
    {
        s_clip = new ServedRecording(4, kRecTime, kServerTime);
        ASSERT_TRUE(s_clip->ok());
        // The stream the clip was made from, for ffmpeg's own decoding.
        s_videoPath = QString::fromStdString(
            Fakes::LiveMedia::MakeVideo(s_clip->recipe(), s_clip->folder().toStdString()));
    }
    static void TearDownTestSuite() { delete s_clip; }
    void SetUp() override
    {
        CloudSystemTest::SetUp();
        disk->AddRecording(kFileId, s_clip->recording());
    }

    // The id and both times are the ones the recording was made and added with; only the record
    // type varies. The device id 77 comes back in the names of the screenshots.
    CloudDisk::VideoInfo File(int recType) const
    {
        CloudDisk::VideoInfo v;
        v.id = kFileId;
        v.deviceId = 77;
        v.fileName = "cloud.mp4";
        v.recTime = kRecTime;
        v.serverTime = kServerTime;
        v.recType = recType;
        v.bucketIndex = 0;
        return v;
    }
    // The decoder threads emit straight into the spies: a guard made after them ends the
    // playback (and those threads) before the spies go.
    auto EndPlaybackFirst()
    {
        // Locals are destroyed in reverse order, so the guard has to be declared after the spies.
        // The result must be kept in a variable: a discarded guard would end the playback at once.
        // Afterwards system is null.
        return qScopeGuard([this] { system.reset(); });
    }
    void StartPlay(int recType, bool timeLine = false)
    {
        OnWorker([this, recType, timeLine] { system->StartPlay(Token(), user.id, timeLine, File(recType)); });
    }

    static ServedRecording* s_clip;
    static QString s_videoPath;
};

ServedRecording* CloudDiskPlaybackTest::s_clip = nullptr;
QString CloudDiskPlaybackTest::s_videoPath;

TEST_F(CloudDiskPlaybackTest, DecodedPicturesEqualFfmpegsAndTheFileEnds)
{
    QSignalSpy pictures(system.get(), &CloudDiskSystem::sigGotFrameV);
    QSignalSpy over(system.get(), &CloudDiskSystem::sigPlayOver);
    QSignalSpy result(system.get(), &CloudDiskSystem::sigPlayResult);
    const auto stopBeforeTheSpies = EndPlaybackFirst();
    StartPlay(1);
    ASSERT_TRUE(Reached(over, 1));
    ASSERT_EQ(result.count(), 1);
    EXPECT_TRUE(result.at(0).at(0).toBool());

    QByteArray reference;
    // The final "-" sends the raw pictures to standard output, which fills reference with one
    // picture directly after another.
    ASSERT_TRUE(MediaTool::Ffmpeg({"-i", s_videoPath, "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"}, &reference));
    // yuv420p has a full-size brightness plane and two colour planes of a quarter the size, so 1.5
    // bytes a pixel: 320 * 180 * 3 / 2 = 86400.
    const int pictureBytes = 320 * 180 * 3 / 2;
    const int expected = reference.size() / pictureBytes;
    // The end of the file may be reported while decoded pictures are still on their way, so the
    // count is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(pictures.count(), expected, kSlowMs);
    for (int i = 0; i < expected; ++i) {
        const auto frame = pictures.at(i).at(0).value<FrameData>();
        ASSERT_EQ(static_cast<int>(frame.data.size()), pictureBytes);
        // Compared byte for byte, so the planes must come in ffmpeg's order and without padding at
        // the ends of rows.
        EXPECT_EQ(QByteArray(frame.data.data(), pictureBytes), reference.mid(i * pictureBytes, pictureBytes))
            << "picture " << i;
    }
    // Paced by the gaps of the recording at speed 1: 40 ms, and 100 ms before the first.
    std::lock_guard<std::mutex> lock(sleepMutex);
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.front(), 100);
    EXPECT_EQ(sleeps.back(), 40);

    // The ended file cannot be continued: the page hears so.
    OnWorker([this] { system->ContinuePlay(false); });
    // The first result was the successful start; this second one must be a refusal.
    ASSERT_TRUE(Reached(result, 2));
    EXPECT_FALSE(result.at(1).at(0).toBool());
}

TEST_F(CloudDiskPlaybackTest, EndInTimeLineModeAsksForTheNextFile)
{
    QSignalSpy next(system.get(), &CloudDiskSystem::sigNextVideo);
    QSignalSpy over(system.get(), &CloudDiskSystem::sigPlayOver);
    // Set before the start, so that playback begins with the offset in place.
    system->SetTimeLineOffset(0);
    StartPlay(4, true);
    ASSERT_TRUE(Reached(next, 1));
    EXPECT_TRUE(next.at(0).at(0).toBool());
    // Asking for the next file takes the place of the play-over signal.
    EXPECT_EQ(over.count(), 0);
    std::lock_guard<std::mutex> lock(sleepMutex);
    // The 40 ms gaps of plain playback must not appear here.
    EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](int ms) { return ms == 100; }));
}

TEST_F(CloudDiskPlaybackTest, RecordTypesSwitchCondensedPlayback)
{
    QSignalSpy started(system.get(), &CloudDiskSystem::sigPlayResult);
    int files = 0;
    // Type 4 switches condensed playback on and type 1 switches it off, while type 3 keeps what
    // was set before. That is why the two files of type 3 give different commands.
    for (const int recType : {4, 3, 1, 3}) {
        StartPlay(recType);
        ASSERT_TRUE(Reached(started, ++files));
        // Each file must have reached the service before the next one starts, so that there is one
        // verify for each file and in this order.
        ASSERT_TRUE(disk->WaitForVerifies(static_cast<std::size_t>(started.count()), kSlowMs));
    }
    std::vector<int32_t> commands;
    for (const auto& v : disk->Verifies())
        commands.push_back(v.command);
    // Traced: 4 gives 202, 3 keeps 202, 1 gives 200, 3 keeps 200.
    EXPECT_EQ(commands, (std::vector<int32_t>{202, 202, 200, 200}));
}

TEST_F(CloudDiskPlaybackTest, JumpIsOverAtTheFirstNewFrame)
{
    Svc::PlayScript script;
    script.payloadBytes = 64;  // a slow trickle, so the file is still playing
    disk->SetPlayScript(script);
    QSignalSpy pictures(system.get(), &CloudDiskSystem::sigGotFrameV);
    QSignalSpy jumped(system.get(), &CloudDiskSystem::sigJumpOver);
    const auto stopBeforeTheSpies = EndPlaybackFirst();
    StartPlay(1);
    // The jump is made only once a picture has shown that the file is playing.
    ASSERT_TRUE(Reached(pictures, 1));
    emit system->sigJump(2);
    ASSERT_TRUE(Reached(jumped, 1));
    ASSERT_TRUE(disk->WaitForPlays(
        [](const std::vector<Svc::SeenPlay>& plays) {
            // The offset is added to the server time: a jump to 2 must ask for 1765000002.
            return std::any_of(plays.begin(), plays.end(),
                               [](const Svc::SeenPlay& p) { return p.sub == 1 && p.position == kServerTime + 2; });
        },
        kSlowMs));
}

TEST_F(CloudDiskPlaybackTest, SpeedChangesAndSound)
{
    QSignalSpy done(system.get(), &CloudDiskSystem::sigChangeSpeedOver);
    QSignalSpy sound(system.get(), &CloudDiskSystem::sigGotFrameA);
    FrameData audio;
    // Handed straight to the slot for decoded sound, so this part needs no playback.
    audio.type = 21;
    audio.data.assign(320, 0);

    // Condensed playback: 1 -> 0.5 changes only the local pacing.
    system->MicrocosmPlay(true);
    system->ChangeSpeed(0.5);
    ASSERT_TRUE(Reached(done, 1));
    system->onSigDecodedFrameA(audio);
    // Sound is dropped while the speed is not 1.
    EXPECT_EQ(sound.count(), 0);
    system->ChangeSpeed(0.5);  // the same speed: nothing
    system->ChangeSpeed(1.0);
    ASSERT_TRUE(Reached(done, 2));
    // If the repeated 0.5 had been reported, there would be three signals by now.
    EXPECT_EQ(done.count(), 2);
    system->onSigDecodedFrameA(audio);
    EXPECT_EQ(sound.count(), 1);

    Svc::PlayScript script;
    // Small payloads keep the file playing while the speed is changed twice.
    script.payloadBytes = 64;
    disk->SetPlayScript(script);
    QSignalSpy pictures(system.get(), &CloudDiskSystem::sigGotFrameV);
    const auto stopBeforeTheSpies = EndPlaybackFirst();
    StartPlay(4);
    ASSERT_TRUE(Reached(pictures, 1));
    system->ChangeSpeed(2.0);
    ASSERT_TRUE(Reached(done, 3));
    system->ChangeSpeed(0.5);  // from above 1: the library goes back to 1
    ASSERT_TRUE(Reached(done, 4));
    const auto plays = disk->Plays();
    std::vector<int> speeds;
    for (const auto& p : plays) {
        if (p.sub == 1)
            speeds.push_back(p.speed);
    }
    // The start asks for 1 and the change to 2.0 asks for 2. The change to 0.5 asks for 1, since
    // the slowing below 1 is done locally.
    EXPECT_EQ(speeds, (std::vector<int>{1, 2, 1}));
}

TEST_F(CloudDiskPlaybackTest, SilentStreamTimesOut)
{
    Svc::PlayScript script;
    // The service accepts the file and then sends no data, so the start succeeds and only the wait
    // for data can fail.
    script.silentAfterVerify = true;
    disk->SetPlayScript(script);
    QSignalSpy result(system.get(), &CloudDiskSystem::sigPlayResult);
    QSignalSpy stop(system.get(), &CloudDiskSystem::sigStopPlay);
    StartPlay(1);
    ASSERT_TRUE(Reached(result, 1));
    EXPECT_TRUE(result.at(0).at(0).toBool());
    // Started after the first result has been seen, so the measured time can fall a little short
    // of the real timeout; the lower bound allows for that.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Reached(result, 2));
    EXPECT_FALSE(result.at(1).at(0).toBool());
    EXPECT_GE(clock.elapsed(), 14000);
    EXPECT_EQ(stop.count(), 1);
}

TEST_F(CloudDiskPlaybackTest, ScreenshotsOfTheLastPicture)
{
    QTemporaryDir pictures;
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(pictures.path() + "/").toString());
    // Nothing has been decoded yet, so there is no picture to save.
    EXPECT_FALSE(system->Screenshot());

    QSignalSpy frames(system.get(), &CloudDiskSystem::sigGotFrameV);
    QSignalSpy shots(system.get(), &CloudDiskSystem::sigGetScreenshotSuc);
    const auto stopBeforeTheSpies = EndPlaybackFirst();
    StartPlay(1);
    ASSERT_TRUE(Reached(frames, 1));
    ASSERT_TRUE(system->Screenshot());
    ASSERT_TRUE(system->Screenshot());
    // No wait is needed: the signal has been sent by the time Screenshot returns.
    EXPECT_EQ(shots.count(), 2);
    const QStringList names = QDir(pictures.path()).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    // Both shots are of the same device and often of the same second, yet the second must not
    // overwrite the first.
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].startsWith("77-"));
    // Two in the same second: the second one is numbered.
    if (names[0].left(17) == names[1].left(17)) {
        // In the list sorted by name the plain file comes first, because "." sorts before "_".
        // When the shots fall in different seconds the names already differ and no number is
        // expected.
        EXPECT_TRUE(names[1].endsWith("_1.jpg")) << names.join(" ").toStdString();
    }
    const QImage image(pictures.filePath(names[0]));
    EXPECT_EQ(image.width(), 320);
}
