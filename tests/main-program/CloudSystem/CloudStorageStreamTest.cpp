// Playing a recording from the fake cloud-storage service: the start, its time-out, and
// the pictures that come out of the decoder.
#include "CloudFixture.h"
#include "LiveMedia.h"
#include "MediaTool.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <set>

namespace CS = YK::Protocol::CloudStorage;
using YK::Protocol::Device::FrameData;

namespace {

class CloudStorageStreamTest : public CloudFixture {
protected:
    // Test thread. A search, so the system knows the playback hosts, then the start of info.
    void SearchThenPlay(CloudStorageSystem& system, const CS::VideoInfo& info)
    {
        // The spy must exist before the search is queued, or a quick answer could be missed. A
        // failed assertion leaves only this helper, and the recording is then not started.
        QSignalSpy finished(&system, &CloudStorageSystem::sigGetCloudStorageVideoListFinish);
        Search(system, kCloudDay, kCloudDay + 86399);
        ASSERT_TRUE(finished.wait(10000));
        Play(system, info);
    }

    void Play(CloudStorageSystem& system, const CS::VideoInfo& info)
    {
        const QString token = QString::fromStdString(user.token);
        const int userId = user.id;
        // The call runs later on the worker thread, after this function has returned, so token, id
        // and info are captured by value. The system is captured by reference and has to outlive
        // the call.
        QMetaObject::invokeMethod(&system, [&system, token, userId, info] { system.StartPlay(token, userId, info); });
    }

    // Describes a recording of the fake service as a search result would. Only the device, the
    // record and the start are filled in, the start in seconds on both sides.
    static CS::VideoInfo InfoOf(const Fakes::CloudStorageService::Recording& r)
    {
        CS::VideoInfo info;
        info.deviceId = r.deviceId;
        info.recordId = r.recordId;
        info.startTime = r.start;
        return info;
    }

    // Holds the generated video. The directory is deleted together with the fixture, after each
    // test.
    QTemporaryDir folder;
};

TEST_F(CloudStorageStreamTest, SilentStreamIsStoppedAndReportedAtTenSeconds)
{
    // Moves this other time-out well beyond the test's own waits, so that the report at ten
    // seconds is the one observed. TearDown clears the override.
    YK::Utility::Config::Override("cloudstorage.stallTimeoutSeconds", "60");
    Fakes::CloudStorageService::Recording r;
    r.recordId = 7;
    r.deviceId = kCloudDevice;
    r.start = kCloudDay + 60;
    r.frames.resize(5);
    storage.AddRecording(r);
    storage.StallStreams(0);

    CloudStorageSystem system;
    QSignalSpy result(&system, &CloudStorageSystem::sigPlayResult);
    SearchThenPlay(system, InfoOf(r));
    ASSERT_TRUE(result.wait(5000));
    // The first result says that the start succeeded, since the connection was made. The silence
    // shows only in a second result.
    EXPECT_TRUE(result.first().first().toBool());
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(result.wait(15000));
    // The clock starts after the first result has reached the test, a little into the ten seconds,
    // hence the lower bound of 9000.
    EXPECT_GE(clock.elapsed(), 9000);
    EXPECT_FALSE(result.at(1).first().toBool());
    // The stream was ended: the service sees its connection close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storage.activeStreams() == 0; }, 5000));
}

TEST_F(CloudStorageStreamTest, FailedStartIsReported)
{
    CloudStorageSystem system;
    QSignalSpy result(&system, &CloudStorageSystem::sigPlayResult);
    QSignalSpy started(&system, &CloudStorageSystem::sigStartPlay);
    // No search yet: the system knows no playback host.
    CS::VideoInfo info;
    info.deviceId = kCloudDevice;
    Play(system, info);
    ASSERT_TRUE(result.wait(5000));
    EXPECT_FALSE(result.first().first().toBool());
    // A start that fails gives a result only and does not announce that play has begun.
    EXPECT_EQ(started.count(), 0);
}

TEST_F(CloudStorageStreamTest, DecodedPicturesEqualFfmpegsDecoding)
{
    // A small, short, silent clip with a key frame every 25 frames keeps the byte by byte
    // comparison quick.
    Fakes::LiveMedia::Recipe recipe;
    recipe.width = 160;
    recipe.height = 96;
    recipe.seconds = 3;
    recipe.keyInterval = 25;
    recipe.audio = false;
    const std::string video = Fakes::LiveMedia::MakeVideo(recipe, folder.path().toStdString());
    ASSERT_FALSE(video.empty());
    const auto media = Fakes::LiveMedia::Load(recipe.codec, video, recipe.width, recipe.height, recipe.frameRate, "");
    ASSERT_TRUE(media);
    const auto recording =
        Fakes::CloudStorageService::FromMedia(*media, kCloudDevice, 9, kCloudDay + 120, Fakes::CloudStorageService::Stamps::Wall);
    storage.AddRecording(recording);

    QByteArray reference;
    // Raw yuv420p on standard output puts the pictures one after another with no headers, so
    // picture n starts at n * pictureSize.
    ASSERT_TRUE(MediaTool::Ffmpeg({"-i", QString::fromStdString(video), "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"},
                                  &reference));
    // A full luma plane plus two chroma planes of a quarter each: 160 * 96 * 3 / 2 = 23040 bytes.
    const int pictureSize = recipe.width * recipe.height * 3 / 2;
    const int pictures = reference.size() / pictureSize;
    // Requires one reference picture for each recorded frame. Without it a frame number could not
    // be used as an index into the reference.
    ASSERT_EQ(pictures, static_cast<int>(recording.frames.size()));

    PacingRecord record;
    // The recording hooks replace the sleep, so three seconds of video play without the pacing
    // delays.
    CloudStorageSystem system(record.Hooks());
    QMutex lock;
    std::vector<FrameData> decoded;
    // The direct connection runs the lambda on whichever thread emits the signal, not on the test
    // thread, so decoded is shared and needs the lock.
    QObject::connect(&system, &CloudStorageSystem::sigGotFrameV, &system,
                     [&](FrameData frame) {
                         QMutexLocker locker(&lock);
                         decoded.push_back(frame);
                     },
                     Qt::DirectConnection);
    QSignalSpy over(&system, &CloudStorageSystem::sigPlayOver);
    SearchThenPlay(system, InfoOf(recording));
    ASSERT_TRUE(over.wait(20000));
    // Frames that arrive after the pacing reached the buffered end are played again after
    // the seek, so each picture is matched to its frame by time stamp.
    const auto allShown = [&] {
        // Distinct time stamps are counted, not pictures, because decoded may hold the same frame
        // twice after a seek.
        QMutexLocker locker(&lock);
        std::set<int64_t> shown;
        for (const FrameData& frame : decoded)
            shown.insert(frame.timestamp);
        return static_cast<int>(shown.size()) == pictures;
    };
    ASSERT_TRUE(QTest::qWaitFor(allShown, 10000));
    // Held through the loop, since a picture arriving during it could move the vector's elements.
    QMutexLocker locker(&lock);
    for (const FrameData& frame : decoded) {
        // Turns the offset from the recording's start into a frame number. The start is in seconds
        // and the stamp in milliseconds; at 25 frames a second an offset of 80 ms gives 80 * 25 /
        // 1000 = 2.
        const int64_t index = (frame.timestamp - recording.start * 1000) * recipe.frameRate / 1000;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, pictures);
        ASSERT_EQ(frame.width, recipe.width);
        // The size is checked before the data is read, because the next line takes pictureSize
        // bytes from the frame.
        ASSERT_EQ(static_cast<int>(frame.data.size()), pictureSize);
        ASSERT_EQ(QByteArray(frame.data.data(), pictureSize), reference.mid(int(index) * pictureSize, pictureSize)) << index;
    }
}

}  // namespace
