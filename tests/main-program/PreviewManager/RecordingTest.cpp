// Live recording: segment hand-over, the free-space rules through the seam, the files
// read back by ffprobe and ffmpeg, and a 20 s recording of the simulator's stream.
#include "DevHD.h"
#include "DiskSpace.h"
#include "ManagerFixture.h"
#include "RecordFile.h"
#include "MediaTool.h"
#include "SavePaths.h"
#include "SimulatedCamera.h"
#include "TestStream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>

#include <atomic>
#include <cmath>

using namespace YK::Protocol::Device;

namespace {

constexpr qint64 kBase = 1700000000000;

// The 32-byte box that ends a recording.
struct PanoBox {
    bool present = false;
    int installMode = 0, panoX = 0, panoY = 0, panoR = 0;
    qint64 time = 0;
};

PanoBox ReadPanoBox(const QString& path)
{
    const QByteArray bytes = MediaTool::ReadFile(path);
    PanoBox box;
    if (bytes.size() < 32)
        return box;
    const auto* tail = reinterpret_cast<const uchar*>(bytes.constData() + bytes.size() - 32);
    box.present = qFromBigEndian<quint32>(tail) == 32 && tail[4] == 0xD9 && tail[5] == 0x0E && tail[6] == 0 && tail[7] == 0;
    box.installMode = qFromLittleEndian<qint32>(tail + 8);
    box.panoX = qFromLittleEndian<qint32>(tail + 12);
    box.panoY = qFromLittleEndian<qint32>(tail + 16);
    box.panoR = qFromLittleEndian<qint32>(tail + 20);
    box.time = qFromLittleEndian<qint64>(tail + 24);
    return box;
}

QJsonObject Stream(const QString& path, const char* kind)
{
    for (const auto& stream : MediaTool::Ffprobe({"-count_frames", "-show_streams", path})["streams"].toArray()) {
        if (stream.toObject()["codec_type"].toString() == kind)
            return stream.toObject();
    }
    return {};
}

bool FirstPictureIsKey(const QString& path)
{
    const auto frames =
        MediaTool::Ffprobe({"-select_streams", "v", "-show_frames", "-read_intervals", "%+#1", path})["frames"].toArray();
    return !frames.isEmpty() && frames.first().toObject()["key_frame"].toInt() == 1;
}

// ffmpeg decodes the whole file without a word.
QByteArray DecodeErrors(const QString& path)
{
    QByteArray err;
    if (!MediaTool::Ffmpeg({"-i", path, "-f", "null", "-"}, nullptr, &err))
        err += "ffmpeg failed";
    return err;
}

QStringList Recordings(const QString& folder)
{
    return QDir(folder).entryList({"*.mp4"}, QDir::Files, QDir::Name);
}

// ---- segment hand-over ----

struct Step {
    int frame;       // index into the small stream's video frames; -1 an audio frame
    qint64 offset;   // time stamp after the base
    int handOvers;   // segments handed over once this frame went in
};

struct SegmentCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const SegmentCase& c, std::ostream* out)
{
    *out << c.name;
}

class SegmentRule : public ManagerFixture, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(SegmentRule, HandsOverAsTheRuleSays)
{
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    const auto video = TestStream::VideoFrames(TestStream::Small(), 0);
    const auto audio = TestStream::AudioFrames(TestStream::Small(), 0);
    for (const Step& step : GetParam().steps) {
        FrameData frame = step.frame < 0 ? audio.front() : video[static_cast<std::size_t>(step.frame)];
        frame.timestamp = kBase + step.offset;
        preview->Feed(frame);
        Deliver();
        EXPECT_EQ(probe->autoRecords, step.handOvers) << "after the frame at " << step.offset;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentRule,
    ::testing::Values(
        SegmentCase{"TenMinutesExactlyStayInTheSegment", {{0, 0, 0}, {1, 600000, 0}, {10, 600000, 0}}},
        SegmentCase{"PastTenMinutesTheNextKeyFrameHandsOver",
                    {{0, 0, 0}, {1, 600001, 0}, {2, 600040, 0}, {-1, 600050, 0}, {10, 600080, 1}, {11, 600120, 1}}},
        SegmentCase{"KeyFramePastTenMinutesHandsOverAtOnce", {{0, 0, 0}, {1, 40, 0}, {10, 600001, 1}}},
        SegmentCase{"EarlierTimeHandsOverAtOnce", {{0, 0, 0}, {1, 40, 0}, {2, -40, 1}}},
        SegmentCase{"SoundNeverHandsOver", {{0, 0, 0}, {-1, 700000, 0}, {-1, -5, 0}}},
        SegmentCase{"NothingCountsBeforeTheFirstKeyFrame", {{1, 0, 0}, {2, 700000, 0}, {0, 700040, 0}, {1, 1300080, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

using RecordTest = ManagerFixture;

TEST_F(RecordTest, HandOverAtAKeyFrameLosesNoFrame)
{
    FakePreview* preview = StartFake(kArea, kDevice, 2);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    // Frames 0..14 at their own times, 15..29 ten minutes later: 15..19 still belong to
    // the first segment, the key frame 20 opens the second.
    FeedVideo(preview, 0, 15, kBase);
    FeedVideo(preview, 15, 30, kBase + 600000);
    Deliver();
    EXPECT_EQ(probe->autoRecords, 1);
    manager->StopRecord(kDevice);
    ASSERT_TRUE(probe->WaitFor([&] { return probe->recordsWritten.size() == 2; }));

    const QString first = probe->recordsWritten[0].fileName;
    const QString second = probe->recordsWritten[1].fileName;
    ASSERT_TRUE(probe->recordsWritten[0].ok && probe->recordsWritten[1].ok);
    EXPECT_NE(first, second);
    EXPECT_EQ(Stream(first, "video")["nb_read_frames"].toString(), "20");
    EXPECT_EQ(Stream(second, "video")["nb_read_frames"].toString(), "10");
    EXPECT_TRUE(FirstPictureIsKey(second));
    EXPECT_EQ(DecodeErrors(first), QByteArray());
    EXPECT_EQ(DecodeErrors(second), QByteArray());
    // Each file's box is stamped with its own first frame.
    EXPECT_EQ(ReadPanoBox(first).time, kBase);
    EXPECT_EQ(ReadPanoBox(second).time, kBase + 600000 + 20 * 40);
}

TEST_F(RecordTest, StopRecordWritesAfterThePreviewEndedWithTheValuesOfItsStart)
{
    FakePreview* preview = StartFake(kArea, kDevice, 2);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    FeedVideo(preview, 0, 25, kBase);
    manager->StopPreview(kArea);
    ASSERT_FALSE(manager->HasDeviceSession(kDevice));

    manager->StopRecord(kDevice);
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->recordsWritten.empty(); }));
    const auto written = probe->recordsWritten.front();
    ASSERT_TRUE(written.ok);
    EXPECT_TRUE(QRegularExpression(R"(^4711_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.mp4$)")
                    .match(QFileInfo(written.fileName).fileName())
                    .hasMatch())
        << written.fileName.toStdString();
    EXPECT_EQ(Stream(written.fileName, "video")["nb_read_frames"].toString(), "25");
    const PanoBox box = ReadPanoBox(written.fileName);
    ASSERT_TRUE(box.present);
    EXPECT_EQ(std::make_tuple(box.installMode, box.panoX, box.panoY, box.panoR), std::make_tuple(2, 100, 90, 80));
    EXPECT_EQ(box.time, kBase);
}

TEST_F(RecordTest, StopBeforeAnyKeyFrameWritesNothingButReportsTheThumbnail)
{
    FakePreview* preview = StartWithPictures(kArea, kDevice, 3);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    FeedVideo(preview, 4, 9, kBase);  // frames other than key frames only
    manager->StopRecord(kDevice);
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->recordsWritten.empty(); }));
    ASSERT_EQ(probe->recordFinishes.size(), 1u);
    EXPECT_EQ(probe->recordFinishes[0].image.size(), QSize(160, 90));
    EXPECT_FALSE(probe->recordsWritten[0].ok);
    EXPECT_TRUE(Recordings(records.path()).isEmpty());
    EXPECT_EQ(probe->recordStarts, std::vector<int>{kDevice});
}

TEST_F(RecordTest, MissingRecordFolderEndsTheRecordingWithoutAFile)
{
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    FeedVideo(preview, 0, 10, kBase);
    SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(records.path() + "/gone/").toString());
    manager->StopRecord(kDevice);
    ASSERT_TRUE(probe->WaitFor([&] { return probe->dirMissing == 1; }));
    ASSERT_EQ(probe->recordFinishes.size(), 1u);
    EXPECT_TRUE(probe->recordFinishes[0].image.isNull());
    // The recording is over: a second stop finds nothing.
    SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(records.path() + "/").toString());
    manager->StopRecord(kDevice);
    QTest::qWait(300);
    EXPECT_TRUE(probe->recordsWritten.empty());
    EXPECT_EQ(probe->recordFinishes.size(), 1u);
}

TEST(RecordFileTest, ListsStartingWithSoundAndOtherFramesAreWrittenFromTheFirstKeyFrame)
{
    QTemporaryDir folder;
    const auto video = TestStream::VideoFrames(TestStream::Small(), kBase);
    const auto audio = TestStream::AudioFrames(TestStream::Small(), kBase);
    QList<FrameData> frames{audio[0], video[7], audio[1], video[8], video[9]};
    for (int i = 10; i < 30; ++i) {
        frames.append(video[static_cast<std::size_t>(i)]);
        if (i % 2 == 0)
            frames.append(audio[static_cast<std::size_t>(i / 2)]);
    }
    const QString path = folder.filePath("list.mp4");
    ASSERT_TRUE(RecordFile::Write(path, frames, RecordPano{1, 2, 3, 4}));
    EXPECT_EQ(Stream(path, "video")["nb_read_frames"].toString(), "20");
    EXPECT_EQ(Stream(path, "audio")["codec_name"].toString(), "aac");
    EXPECT_TRUE(FirstPictureIsKey(path));
    EXPECT_EQ(DecodeErrors(path), QByteArray());
    // The box is stamped with the list's first frame, whatever its kind.
    EXPECT_EQ(ReadPanoBox(path).time, audio[0].timestamp);
    // Without a key frame there is no file.
    EXPECT_FALSE(RecordFile::Write(folder.filePath("none.mp4"), {video[1], audio[0]}, RecordPano{}));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("none.mp4")));
}

TEST(RecordFileTest, DeviceSoundKeepsItsRate)
{
    QTemporaryDir folder;
    const auto video = TestStream::VideoFrames(TestStream::Small(), kBase);
    for (const bool high : {false, true}) {
        const int rate = high ? 16000 : 8000;
        QList<FrameData> frames;
        for (std::size_t i = 0; i < 25; ++i) {
            frames.append(video[i]);
            // 40 ms of a 440 Hz tone as 16-bit PCM (type 21) per picture.
            FrameData sound;
            sound.type = 21;
            sound.audio16k = high;
            sound.timestamp = video[i].timestamp;
            const int samples = rate / 25;
            for (int n = 0; n < samples; ++n) {
                const auto value = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (i * samples + n) / rate));
                sound.data.push_back(static_cast<char>(value & 0xFF));
                sound.data.push_back(static_cast<char>((value >> 8) & 0xFF));
            }
            frames.append(sound);
        }
        const QString path = folder.filePath(QString("pcm%1.mp4").arg(rate));
        ASSERT_TRUE(RecordFile::Write(path, frames, RecordPano{}));
        const QJsonObject sound = Stream(path, "audio");
        EXPECT_EQ(sound["codec_name"].toString(), "aac");
        EXPECT_EQ(sound["sample_rate"].toString(), QString::number(rate));
        EXPECT_EQ(DecodeErrors(path), QByteArray());
    }
}

TEST_F(RecordTest, AFileBeingWrittenHoldsUpNoStreamAndNoCall)
{
    // The writer thread's first step, the free-space query, is held until the test lets go.
    struct Gate {
        std::atomic<bool> open{false};
        std::atomic<bool> reached{false};
    };
    const auto gate = std::make_shared<Gate>();
    // Opened on every way out, so the manager's end never waits for a closed gate.
    const std::unique_ptr<Gate, void (*)(Gate*)> opener(gate.get(), [](Gate* g) { g->open = true; });
    DiskSpace::SetQuery([gate](const QString&) -> std::optional<qint64> {
        gate->reached = true;
        while (!gate->open)
            QThread::msleep(5);
        return std::nullopt;
    });
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    FeedVideo(preview, 0, 10, kBase);
    QElapsedTimer took;
    took.start();
    manager->StopRecord(kDevice);
    EXPECT_LT(took.elapsed(), 1000);
    ASSERT_TRUE(probe->WaitFor([&] { return gate->reached.load(); }));

    // While the file is being written: frames are decoded and shown, calls answer.
    const std::size_t before = probe->pictures.size();
    FeedVideo(preview, 10, 20, kBase);
    EXPECT_TRUE(WaitForPictures(kArea, before + 10));
    EXPECT_TRUE(manager->Screenshot(kArea, kDevice));
    EXPECT_NE(StartFake(kArea + 1, kDevice + 1), nullptr);
    manager->StartRecord(kDevice, kArea);
    EXPECT_TRUE(probe->recordsWritten.empty());

    gate->open = true;
    ASSERT_TRUE(probe->WaitFor([&] { return probe->recordsWritten.size() == 1; }));
    EXPECT_TRUE(probe->recordsWritten[0].ok);
}

// ---- free space ----

// Free space starts at a given value and grows by 0.3 GiB with every deleted old recording.
constexpr int kOldRecordings = 3;
constexpr double kFreedPerFile = 0.3;
constexpr double kFailed = -1;

struct SpaceCase {
    const char* name;
    bool segment;    // the segment writer; else StopRecord
    bool loop;
    double freeGiB;  // kFailed: the query fails
    int deleted;     // old recordings removed, oldest first
    bool written;
    int finishes;    // sigRecordFinish reports
};

void PrintTo(const SpaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class FreeSpaceRule : public ManagerFixture, public ::testing::WithParamInterface<SpaceCase> {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        const QDateTime old = QDateTime::currentDateTime().addDays(-10);
        for (int i = 1; i <= kOldRecordings; ++i) {
            QFile file(records.filePath(QString("old%1.mp4").arg(i)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            // old1 is the oldest by modification time, whatever the names say.
            ASSERT_TRUE(file.setFileTime(old.addSecs(i * 60), QFileDevice::FileModificationTime));
        }
        const SpaceCase c = GetParam();
        const QString folder = records.path();
        DiskSpace::SetQuery([c, folder](const QString&) -> std::optional<qint64> {
            if (c.freeGiB == kFailed)
                return std::nullopt;
            const int left = QDir(folder).entryList({"old*.mp4"}, QDir::Files).size();
            const double gib = c.freeGiB + (kOldRecordings - left) * kFreedPerFile;
            return static_cast<qint64>(gib * 1024 * 1024 * 1024);
        });
        SavePaths::SetLoopRecording(c.loop);
    }
};

TEST_P(FreeSpaceRule, DeletesWritesAndReportsAsTheRulesSay)
{
    const SpaceCase c = GetParam();
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    FeedVideo(preview, 0, 15, kBase);
    if (c.segment)
        FeedVideo(preview, 20, 21, kBase + 600000);  // a key frame past ten minutes
    else
        manager->StopRecord(kDevice);
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->recordsWritten.empty(); }));
    QTest::qWait(100);

    QStringList expectedOld;
    for (int i = c.deleted + 1; i <= kOldRecordings; ++i)
        expectedOld << QString("old%1.mp4").arg(i);
    EXPECT_EQ(QDir(records.path()).entryList({"old*.mp4"}, QDir::Files, QDir::Name), expectedOld);
    EXPECT_EQ(probe->recordsWritten.size(), 1u);
    EXPECT_EQ(probe->recordsWritten[0].ok, c.written);
    EXPECT_EQ(Recordings(records.path()).size(), expectedOld.size() + (c.written ? 1 : 0));
    ASSERT_EQ(static_cast<int>(probe->recordFinishes.size()), c.finishes);
    if (c.finishes > 0)
        EXPECT_TRUE(probe->recordFinishes.back().image.isNull());

    // A segment refused for space ends the recording; otherwise it goes on.
    if (c.segment) {
        manager->StopRecord(kDevice);
        QTest::qWait(300);
        const std::size_t later = c.finishes > 0 ? 0u : 1u;
        EXPECT_EQ(probe->recordsWritten.size(), 1u + later);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeSpaceRule,
    ::testing::Values(
        SpaceCase{"StopLoopOffTooLittle", false, false, 0.05, 0, false, 2},
        SpaceCase{"StopLoopOffHalfGiB", false, false, 0.5, 0, true, 1},
        SpaceCase{"StopLoopOffPlenty", false, false, 1.5, 0, true, 1},
        SpaceCase{"StopLoopOffQueryFailed", false, false, kFailed, 0, true, 1},
        SpaceCase{"StopLoopOnTooLittle", false, true, 0.05, 1, true, 1},
        SpaceCase{"StopLoopOnHalfGiB", false, true, 0.5, 1, true, 1},
        SpaceCase{"StopLoopOnPlenty", false, true, 1.5, 0, true, 1},
        SpaceCase{"StopLoopOnQueryFailed", false, true, kFailed, 0, true, 1},
        SpaceCase{"SegmentLoopOffTooLittle", true, false, 0.05, 0, false, 1},
        SpaceCase{"SegmentLoopOffHalfGiB", true, false, 0.5, 0, true, 0},
        SpaceCase{"SegmentLoopOffPlenty", true, false, 1.5, 0, true, 0},
        SpaceCase{"SegmentLoopOffQueryFailed", true, false, kFailed, 0, true, 0},
        SpaceCase{"SegmentLoopOnTooLittle", true, true, 0.05, 3, true, 0},
        SpaceCase{"SegmentLoopOnHalfGiB", true, true, 0.5, 2, true, 0},
        SpaceCase{"SegmentLoopOnPlenty", true, true, 1.5, 0, true, 0},
        SpaceCase{"SegmentLoopOnQueryFailed", true, true, kFailed, 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the simulator's stream, recorded for 20 s ----

TEST(SimulatorRecording, TwentySecondsPassFfprobeAndEndWithThePanoramaBox)
{
    QTemporaryDir folder;
    SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(folder.path() + "/").toString());
    SavePaths::SetLoopRecording(false);
    DiskSpace::SetQuery({});
    constexpr int32_t kId = 5678901;
    Fakes::DeviceProfile profile;
    profile.installMode = 1;
    profile.panoX = 160;
    profile.panoY = 90;
    profile.panoR = 85;
    SimulatedCamera camera(kId, profile);
    const LoginInfo info = camera.Login();

    g_devHD.insert(kId, true);
    PreviewManager manager;
    ManagerProbe probe(manager);
    ASSERT_TRUE(manager.StartPreview(0, info));
    ASSERT_TRUE(probe.WaitFor([&] { return !probe.pictures.empty(); }));
    const qint64 firstPicture = probe.pictures.front().timestamp;
    manager.StartRecord(kId, 0);
    QTest::qWait(20000);
    manager.StopRecord(kId);
    ASSERT_TRUE(probe.WaitFor([&] { return !probe.recordsWritten.empty(); }, 30000));
    manager.StopPreview(0);
    g_devHD.clear();

    ASSERT_EQ(probe.recordFinishes.size(), 1u);
    EXPECT_EQ(probe.recordFinishes[0].image.size(), QSize(320, 180));
    const QString file = probe.recordsWritten[0].fileName;
    ASSERT_TRUE(probe.recordsWritten[0].ok) << file.toStdString();
    const QJsonObject video = Stream(file, "video");
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    EXPECT_EQ(video["width"].toInt(), 320);
    EXPECT_EQ(video["height"].toInt(), 180);
    const int frames = video["nb_read_frames"].toString().toInt();
    EXPECT_NEAR(frames, 500, 40);
    EXPECT_EQ(Stream(file, "audio")["codec_name"].toString(), "aac");
    EXPECT_EQ(DecodeErrors(file), QByteArray());

    const PanoBox box = ReadPanoBox(file);
    ASSERT_TRUE(box.present);
    EXPECT_EQ(std::make_tuple(box.installMode, box.panoX, box.panoY, box.panoR), std::make_tuple(1, 160, 90, 85));
    // The file starts at a key frame of the stream: key frames come every 400 ms from
    // the session's first picture, itself a key frame.
    EXPECT_GE(box.time, firstPicture);
    EXPECT_EQ((box.time - firstPicture) % 400, 0) << box.time - firstPicture;
}

}  // namespace
