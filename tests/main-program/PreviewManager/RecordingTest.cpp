// Live recording: segment hand-over, the free-space rules through the seam, the files
// read back by ffprobe and ffmpeg, and a 20 s recording of the simulator's stream.
#include "DevHD.h"
#include "DiskSpace.h"
#include "ManagerFixture.h"
#include "RecordFile.h"
#include "RecordLimits.h"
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

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime: bytes allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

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

// ---- segments bounded in memory, whatever the time stamps say ----

struct BoundStep {
    int frame;      // index into the small stream's video frames (key frames 0, 10, 20)
    qint64 wallMs;  // the recording clock when it arrives
    int handOvers;
};

struct BoundCase {
    const char* name;
    qint64 bytes;
    int frames;
    qint64 wallMs;
    std::vector<BoundStep> steps;
};

void PrintTo(const BoundCase& c, std::ostream* out)
{
    *out << c.name;
}

class SegmentBound : public ManagerFixture, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(SegmentBound, HandsOverAtTheBoundWithAFrozenDeviceClock)
{
    const BoundCase c = GetParam();
    auto now = std::make_shared<std::atomic<qint64>>(0);
    RecordLimits limits;
    limits.bytes = c.bytes;
    limits.frames = c.frames;
    limits.wallMs = c.wallMs;
    limits.clock = [now] { return now->load(); };
    manager->SetRecordLimits(limits);
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    const auto video = TestStream::VideoFrames(TestStream::Small(), kBase);
    for (const BoundStep& step : c.steps) {
        *now = step.wallMs;
        FrameData frame = video[static_cast<std::size_t>(step.frame)];
        frame.timestamp = kBase;  // the device's clock is stuck
        preview->Feed(frame);
        Deliver();
        EXPECT_EQ(probe->autoRecords, step.handOvers) << "after frame " << step.frame << " at " << step.wallMs;
    }
    // What was gathered is written: every handed-over segment and the last one.
    manager->StopRecord(kDevice);
    const std::size_t files = static_cast<std::size_t>(c.steps.back().handOvers) + 1;
    ASSERT_TRUE(probe->WaitFor([&] { return probe->recordsWritten.size() == files; }));
    for (const auto& written : probe->recordsWritten)
        EXPECT_TRUE(written.ok) << written.fileName.toStdString();
}

constexpr qint64 kNoBytes = qint64(1) << 40;
constexpr int kNoFrames = 1 << 30;
constexpr qint64 kNoWall = qint64(1) << 40;

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentBound,
    ::testing::Values(
        BoundCase{"FrameCapEndsTheSegmentAtTheNextKeyFrame", kNoBytes, 3, kNoWall,
                  {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {10, 0, 1}, {11, 0, 1}}},
        BoundCase{"FrameCapWithoutAKeyFrameEndsAtTheFrameAndWaitsForOne", kNoBytes, 3, kNoWall,
                  {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {10, 0, 1}, {11, 0, 1}, {12, 0, 1},
                   {13, 0, 2}, {20, 0, 2}}},
        BoundCase{"ByteCapEndsTheSegment", 1, kNoFrames, kNoWall, {{0, 0, 0}, {10, 0, 1}, {20, 0, 2}}},
        BoundCase{"WallClockEndsTheSegment", kNoBytes, kNoFrames, 1000,
                  {{0, 0, 0}, {1, 500, 0}, {2, 999, 0}, {3, 1000, 1}, {4, 1500, 1}, {10, 1600, 1}, {11, 2599, 1},
                   {12, 2600, 2}, {20, 2700, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

qint64 HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    const auto info = mallinfo2();
    return static_cast<qint64>(info.uordblks + info.hblkhd);
#endif
}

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

TEST_F(RecordTest, FrozenDeviceClockYieldsReadableSegmentsAndBoundedMemory)
{
    // A lower byte cap than the program's keeps the run short; the rule is the same.
    RecordLimits limits;
    limits.bytes = qint64(8) << 20;
    manager->SetRecordLimits(limits);
    FakePreview* preview = StartFake(kArea, kDevice);
    ASSERT_NE(preview, nullptr);
    manager->StartRecord(kDevice, kArea);
    std::vector<FrameData> keys;
    for (const FrameData& frame : TestStream::VideoFrames(TestStream::Large(), kBase)) {
        if (frame.type == 0)
            keys.push_back(frame);
    }
    ASSERT_FALSE(keys.empty());

    const qint64 before = HeapInUse();
    qint64 peak = 0;
    qint64 fed = 0;
    for (std::size_t n = 0; fed < 6 * limits.bytes; ++n) {
        FrameData frame = keys[n % keys.size()];
        frame.timestamp = kBase;
        fed += static_cast<qint64>(frame.data.size());
        preview->Feed(frame);
        if (n % 256 == 255) {
            // A camera sends far slower than this loop: the decoder and the writer keep up
            // with it live, so each frame is decoded and each segment written before going on.
            ASSERT_TRUE(probe->WaitFor(
                [&] {
                    return manager->QueuedVideoFrames(kDevice) == 0 && manager->QueuedPictureDeliveries() == 0
                        && probe->recordsWritten.size() == static_cast<std::size_t>(probe->autoRecords);
                },
                60000));
            peak = std::max(peak, HeapInUse() - before);
        }
    }
    manager->StopRecord(kDevice);
    ASSERT_TRUE(probe->WaitFor(
        [&] { return probe->recordsWritten.size() == static_cast<std::size_t>(probe->autoRecords) + 1; }, 60000));

    EXPECT_GE(probe->autoRecords, 5);
    EXPECT_LT(peak, 3 * limits.bytes) << "held " << peak << " bytes after " << fed << " bytes fed";
    for (const auto& written : probe->recordsWritten) {
        ASSERT_TRUE(written.ok);
        const QJsonObject video = Stream(written.fileName, "video");
        EXPECT_EQ(video["codec_name"].toString(), "h264") << written.fileName.toStdString();
        EXPECT_GT(video["nb_read_frames"].toString().toInt(), 0) << written.fileName.toStdString();
    }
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
    // The recording is over: a second stop finds nothing. A new recording's stop, later on
    // the same path, shows it: its file is the only one and its report the second.
    SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(records.path() + "/").toString());
    manager->StopRecord(kDevice);
    manager->StartRecord(kDevice, kArea);
    FeedVideo(preview, 0, 10, kBase);
    manager->StopRecord(kDevice);
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->recordsWritten.empty(); }));
    EXPECT_EQ(probe->recordsWritten.size(), 1u);
    EXPECT_EQ(probe->recordFinishes.size(), 2u);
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

TEST(RecordFileTest, LoopDeletionKnowsEveryNameTheProgramGivesAndNoOther)
{
    QTemporaryDir folder;
    const QDateTime start(QDate(2024, 2, 29), QTime(23, 59, 58));
    // The first name and the numbered ones that follow when it is taken.
    for (int i = 0; i < 3; ++i) {
        const QString path = RecordFile::Name(folder.path(), 4711, start);
        EXPECT_TRUE(RecordFile::IsRecordingName(QFileInfo(path).fileName())) << path.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (const char* name : {"holiday.mp4", "4711_2024-02-29_23-59-58.mp4.part", "4711_2024-02-29_23-59-58.MP4",
                             "x4711_2024-02-29_23-59-58.mp4", "4711_2024-02-29.mp4", "4711-2024-02-29_23-59-58.mp4",
                             "../4711_2024-02-29_23-59-58.mp4"})
        EXPECT_FALSE(RecordFile::IsRecordingName(name)) << name;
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
    EXPECT_TRUE(WaitForPicture(kArea, FeedVideo(preview, 10, 20, kBase)));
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
constexpr double kFreedPerFile = 0.3;
constexpr double kFailed = -1;
// Earlier recordings of this program, oldest first by modification time (the names say
// otherwise on purpose), and files of others that share the folder, older still.
const QStringList kOldRecordings{"4711_2023-05-02_10-00-00.mp4", "4711-2023-05-01_09-00-00_1.mp4",
                                 "815_2023-04-30_08-00-00.mp4"};
const QStringList kForeignFiles{"holiday.mp4", "4711_2023-05-01_09-00-00 (copy).mp4", "download_4711.mp4"};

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

QStringList Present(const QString& folder, const QStringList& names)
{
    QStringList present;
    for (const QString& name : names) {
        if (QFileInfo::exists(QDir(folder).filePath(name)))
            present << name;
    }
    return present;
}

class FreeSpaceRule : public ManagerFixture, public ::testing::WithParamInterface<SpaceCase> {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        const QDateTime old = QDateTime::currentDateTime().addDays(-10);
        const QStringList files = kForeignFiles + kOldRecordings;
        for (int i = 0; i < files.size(); ++i) {
            QFile file(records.filePath(files[i]));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            // Written out first: the close would stamp the file with the present otherwise.
            ASSERT_TRUE(file.flush());
            ASSERT_TRUE(file.setFileTime(old.addSecs(i * 60), QFileDevice::FileModificationTime));
        }
        const SpaceCase c = GetParam();
        const QString folder = records.path();
        DiskSpace::SetQuery([c, folder](const QString&) -> std::optional<qint64> {
            if (c.freeGiB == kFailed)
                return std::nullopt;
            const int gone = kOldRecordings.size() - Present(folder, kOldRecordings).size();
            const double gib = c.freeGiB + gone * kFreedPerFile;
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
    // Every report of a file comes before the report that it was written.
    ASSERT_TRUE(probe->WaitFor([&] { return !probe->recordsWritten.empty(); }));

    const QStringList expectedOld = kOldRecordings.mid(c.deleted);
    EXPECT_EQ(Present(records.path(), kOldRecordings), expectedOld);
    // Files this program did not write are never deleted, however old and however low the space.
    EXPECT_EQ(Present(records.path(), kForeignFiles), kForeignFiles);
    EXPECT_EQ(probe->recordsWritten.size(), 1u);
    EXPECT_EQ(probe->recordsWritten[0].ok, c.written);
    EXPECT_EQ(Recordings(records.path()).size(), kForeignFiles.size() + expectedOld.size() + (c.written ? 1 : 0));
    ASSERT_EQ(static_cast<int>(probe->recordFinishes.size()), c.finishes);
    if (c.finishes > 0)
        EXPECT_TRUE(probe->recordFinishes.back().image.isNull());

    // A segment refused for space ends the recording; otherwise it goes on. A new
    // recording's outcome, reported after, tells which.
    if (c.segment) {
        manager->StopRecord(kDevice);
        const std::size_t later = c.finishes > 0 ? 0u : 1u;
        manager->StartRecord(kDevice, kArea);
        FeedVideo(preview, 0, 10, kBase);
        manager->StopRecord(kDevice);
        ASSERT_TRUE(probe->WaitFor([&] { return probe->recordsWritten.size() >= 2u + later; }));
        Deliver();
        EXPECT_EQ(probe->recordsWritten.size(), 2u + later);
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
    manager.StartPreview(0, info);
    ASSERT_TRUE(probe.WaitFor([&] { return !probe.pictures.empty(); }));
    const qint64 firstPicture = probe.pictures.front().timestamp;
    manager.StartRecord(kId, 0);
    // Twenty seconds of the stream's own time, whatever the machine's load does to ours.
    const qint64 recordFrom = probe.pictures.back().timestamp;
    ASSERT_TRUE(probe.WaitFor([&] { return probe.pictures.back().timestamp - recordFrom >= 20000; }, 60000));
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
    // 500 frames, less those before the first key frame, plus those still queued for
    // decoding when the last shown picture marked the end.
    EXPECT_GE(frames, 480);
    EXPECT_LE(frames, 500 + 72);
    EXPECT_EQ(Stream(file, "audio")["codec_name"].toString(), "aac");
    EXPECT_EQ(DecodeErrors(file), QByteArray());

    const PanoBox box = ReadPanoBox(file);
    ASSERT_TRUE(box.present);
    EXPECT_EQ(std::make_tuple(box.installMode, box.panoX, box.panoY, box.panoR), std::make_tuple(1, 160, 90, 85));
    // The file starts at a key frame of the stream, after the first picture shown. (That
    // picture need not be the stream's first key frame: a busy receiver gets only a
    // window's newest picture.)
    EXPECT_GE(box.time, firstPicture);
    EXPECT_TRUE(FirstPictureIsKey(file));
}

}  // namespace
