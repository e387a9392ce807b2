// Faults injected while the real Vyr runs: what the user sees, and that nothing is lost.
#include "IniReader.h"
#include "MediaTool.h"
#include "VyrSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <csignal>

namespace {

constexpr int kFirstCamera = 2300001;
constexpr int kSecondCamera = 2300002;
constexpr int kThirdCamera = 2300003;

// Every section and key of the settings file as Python's configparser reads it; an empty
// object when it does not parse.
QJsonObject IniDump(const QString& file)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import configparser,json,sys\n"
                             "p=configparser.RawConfigParser(); p.optionxform=str\n"
                             "p.read(sys.argv[1], encoding='utf-8')\n"
                             "print(json.dumps({s: dict(p.items(s)) for s in p.sections()}))",
                             file});
    python.waitForFinished(30000);
    return python.exitCode() == 0 ? QJsonDocument::fromJson(python.readAllStandardOutput()).object() : QJsonObject();
}

QByteArray Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Digest of every file in the folder by name.
QMap<QString, QByteArray> Digests(const QString& folder)
{
    QMap<QString, QByteArray> digests;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        digests.insert(name, Digest(folder + "/" + name));
    return digests;
}

// Seconds of video ffprobe reads from the file; 0 when it reads none.
double VideoSeconds(const QString& path)
{
    const QJsonObject probe = MediaTool::Ffprobe({"-select_streams", "v", "-show_entries", "stream=duration", path});
    return probe["streams"].toArray().first().toObject()["duration"].toString().toDouble();
}

}  // namespace

class FaultsTest : public VyrSession {
protected:
    void TearDown() override
    {
        if (cameras.state() != QProcess::NotRunning)
            ::kill(pid_t(cameras.processId()), SIGCONT);
        VyrSession::TearDown();
        if (!mounted.isEmpty())
            QProcess::execute("umount", {mounted});
    }

    // The ids of the account's list the program saved.
    QSet<int> SavedDeviceIds() const
    {
        QSet<int> ids;
        const auto list = ReadIniVariantsWithPython(folder.IniPath(), "devices/" + userId + "/devlist");
        if (list)
            for (const QJsonValue& entry : *list)
                ids.insert(entry.toObject()["id"].toInt());
        return ids;
    }

    // Turns recording of the focused window on or off and waits until the program's log
    // says it did (the button's two pictures are the same placeholder here).
    void SwitchRecording(bool on)
    {
        const QString line = on ? "record started" : "StopRecord time";
        const int before = LogText().count(line);
        // A click the load hint took as it came up changed nothing: it is given again.
        bool switched = false;
        for (int attempt = 0; attempt < 3 && !switched; ++attempt) {
            Click(kRecordButton);
            switched = QTest::qWaitFor([&] { return LogText().count(line) > before; }, 10000);
        }
        ASSERT_TRUE(switched) << "recording " << on;
    }

    // Keeps recording for seconds, checking that the window's picture keeps moving.
    void KeepRecording(int previewWindow, int seconds)
    {
        QElapsedTimer recording;
        recording.start();
        while (recording.elapsed() < seconds * 1000)
            ASSERT_TRUE(PictureMoves(previewWindow, 5000));
    }

    // Double-clicks the camera's row for the preview window without waiting for a picture.
    void OpenPreviewAsked(int row, int previewWindow)
    {
        Click(PreviewWindow(previewWindow).center());
        Click(QPoint(kTreeRowX, kTreeFirstRow + row * kTreeRowHeight), 2);
    }

    QString mounted;  // the test's own file system, unmounted at the end
};

TEST_F(FaultsTest, KilledWhileRecordingStartsAgainWithSettingsAndDevicesIntact)
{
    StartFakes({kFirstCamera, kSecondCamera});
    StartVyr();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SavedDeviceIds() == QSet<int>{kFirstCamera, kSecondCamera}; },
                                kDeadlineMs));
    OpenPreview(0, 0);
    Click(PreviewWindow(0).center());
    SwitchRecording(true);
    KeepRecording(0, 3);
    const QJsonObject before = IniDump(folder.IniPath());
    ASSERT_FALSE(before.isEmpty());
    KillVyr();

    StartVyr();
    // Both cameras are asked for their state again: the list came back.
    cameras.readAllStandardOutput();
    QSet<int> asked;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QByteArray& line : cameras.readAllStandardOutput().split('\n'))
                if (line.startsWith("state "))
                    asked.insert(line.split(' ').value(1).toInt());
            return asked.contains(kFirstCamera) && asked.contains(kSecondCamera);
        },
        kDeadlineMs));
    const QJsonObject after = IniDump(folder.IniPath());
    ASSERT_FALSE(after.isEmpty()) << "the settings file no longer parses";
    for (const QString& section : before.keys()) {
        const QJsonObject was = before[section].toObject();
        const QJsonObject is = after[section].toObject();
        for (const QString& key : was.keys())
            EXPECT_EQ(is[key].toString(), was[key].toString()) << (section + "/" + key).toStdString();
    }
    EXPECT_EQ(SavedDeviceIds(), (QSet<int>{kFirstCamera, kSecondCamera}));
}

TEST_F(FaultsTest, FullRecordDiskSaysSoAndKeepsEveryEarlierFile)
{
    const QString disk = folder.Path() + "/disk";
    ASSERT_TRUE(QDir().mkpath(disk));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=140m", "tmpfs", disk}) != 0)
        GTEST_SKIP() << "no tmpfs could be mounted at " << disk.toStdString() << " (mount needs privilege)";
    mounted = disk;
    // The user's own files beside the recordings, and a filler leaving a little over 100 MB.
    ASSERT_TRUE(MediaTool::Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10:duration=2", "-c:v",
                                   "libx264", disk + "/holiday.mp4"}));
    ASSERT_TRUE(MediaTool::WriteFile(disk + "/notes.txt", "keep me\n"));
    ASSERT_TRUE(MediaTool::WriteFile(disk + "/filler.bin", QByteArray(30 << 20, 'f')));
    {
        QSettings ini(folder.IniPath(), QSettings::IniFormat);
        ini.setValue("Path/recordPath", QUrl::fromLocalFile(disk + "/").toString());
    }
    StartFakes({kFirstCamera});
    StartVyr();
    OpenPreview(0, 0);

    Click(PreviewWindow(0).center());
    SwitchRecording(true);
    KeepRecording(0, 11);
    SwitchRecording(false);
    QString first;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& name : QDir(disk).entryList({QString::number(kFirstCamera) + "_*.mp4"}))
                first = name;
            return !first.isEmpty();
        },
        kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogText().contains(first + "\" written"); }, kDeadlineMs));
    EXPECT_GT(VideoSeconds(disk + "/" + first), 8.0);
    const QMap<QString, QByteArray> kept = Digests(disk);

    // The disk fills up while the second recording runs.
    SwitchRecording(true);
    {
        QFile fill(disk + "/filler-2.bin");
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'g');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }
    KeepRecording(0, 11);
    SwitchRecording(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return LogText().contains("record disk space too low"); }, kDeadlineMs));
    EXPECT_TRUE(ShowsText("The recording could not be saved", 10000));
    Grab().save("faults-disk-full.png");

    // Everything that was there before is there unchanged, and nothing half-written was added.
    const QMap<QString, QByteArray> now = Digests(disk);
    for (auto it = kept.begin(); it != kept.end(); ++it)
        EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
    for (const QString& name : now.keys())
        EXPECT_TRUE(kept.contains(name) || name == "filler-2.bin") << name.toStdString();
    EXPECT_GT(VideoSeconds(disk + "/" + first), 8.0);
    EXPECT_EQ(vyr.state(), QProcess::Running);
}

TEST_F(FaultsTest, DroppedLinkReconnectsByItselfWhileTheOthersPlayOn)
{
    // The second camera's link goes down for 5 s on SIGUSR1.
    StartFakes({kFirstCamera, kSecondCamera, kThirdCamera},
               {"--drop-link", QString::number(kSecondCamera), "--outage", "5"});
    StartVyr();
    for (int i = 0; i < 3; ++i)
        OpenPreview(i, i);

    ASSERT_EQ(::kill(pid_t(cameras.processId()), SIGUSR1), 0);
    QElapsedTimer sinceDrop;
    sinceDrop.start();
    qint64 stoppedAt = -1;
    qint64 backAt = -1;
    while (backAt < 0 && sinceDrop.elapsed() < 15000) {
        // The other windows never stall for long (a loaded machine given its due).
        for (int other : {0, 2})
            if (!PictureMoves(other, 3000)) {
                Grab().save(QString("faults-stalled-%1.png").arg(other));
                QFile log("faults-stalled.log");
                log.open(QIODevice::WriteOnly);
                log.write(LogText().toUtf8());
                FAIL() << "window " << other << " stalled " << sinceDrop.elapsed() << " ms after the drop";
            }
        const bool moving = PictureMoves(1, 700);
        if (!moving && stoppedAt < 0)
            stoppedAt = sinceDrop.elapsed();
        if (moving && stoppedAt >= 0)
            backAt = sinceDrop.elapsed();
    }
    ASSERT_GE(stoppedAt, 0) << "the dropped camera's window never stopped";
    EXPECT_GE(backAt, 0) << "not back 15 s after the drop";
    EXPECT_GE(backAt, 4000) << "back before the camera was";
    EXPECT_TRUE(PictureMoves(1, 5000));
}

TEST_F(FaultsTest, SilentCameraLeavesTheWindowResponsive)
{
    StartFakes({kFirstCamera, kSecondCamera});
    StartVyr();
    OpenPreview(0, 0);
    // The GUI thread's worst timer gap while the user clicks through the windows for a while.
    const auto worstGap = [&] {
        EXPECT_TRUE(hook.Call({{"cmd", "gaps"}, {"reset", true}})["ok"].toBool());
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 6000)
            Click(PreviewWindow(int(busy.elapsed() / 1000) % 4).center());
        const QJsonObject gaps = hook.Call({{"cmd", "gaps"}});
        EXPECT_GT(gaps["ticks"].toInt(), 0);
        return gaps["worstGapMs"].toInt();
    };
    // What this machine gives while every camera answers: a loaded machine's own pauses are
    // not the program's.
    const int answering = worstGap();

    // Every camera stops answering; their connections stay open. The user asks for the second
    // camera, whose log-in now hangs, while the first one's stream has gone quiet.
    ASSERT_EQ(::kill(pid_t(cameras.processId()), SIGSTOP), 0);
    OpenPreviewAsked(1, 1);
    const int silent = worstGap();
    EXPECT_LE(silent, std::max(200, answering + 100)) << "while every camera answered: " << answering << " ms";
    EXPECT_EQ(vyr.state(), QProcess::Running);
}

namespace {

// Where the user meets a cloud service: the account's device list refreshed from the device
// tree, the cloud-disk page of the left bar, and the cloud records of the camera a preview
// window shows.
enum class CloudPlace { DeviceList, CloudDisk, CloudRecords };

struct CloudFault {
    CloudPlace place;
    const char* kind;  // "500", "garbage" or "slow"
};

std::string CloudFaultName(const ::testing::TestParamInfo<CloudFault>& info)
{
    const char* place = info.param.place == CloudPlace::DeviceList ? "DeviceList"
                        : info.param.place == CloudPlace::CloudDisk ? "CloudDisk"
                                                                    : "CloudRecords";
    return std::string(place) + "_" + (info.param.kind[0] == '5' ? "Error500" : info.param.kind);
}

}  // namespace

class CloudFaultsTest : public FaultsTest, public ::testing::WithParamInterface<CloudFault> {};

TEST_P(CloudFaultsTest, SaysSoWithoutFreezingOrLosingTheStoredList)
{
    const CloudFault fault = GetParam();
    StartFakes({kFirstCamera, kSecondCamera}, {}, {"--cloud-disk", QString::number(kFirstCamera)});
    StartVyr();
    ASSERT_TRUE(QTest::qWaitFor([&] { return SavedDeviceIds() == QSet<int>{kFirstCamera, kSecondCamera}; },
                                kDeadlineMs));
    if (fault.place == CloudPlace::CloudRecords) {
        OpenPreview(0, 0);
        Click(PreviewWindow(0).center());  // the camera whose records the tab shows
    }

    const QString service = fault.place == CloudPlace::DeviceList ? "account&path=/device/list" : "disk";
    const bool slow = QByteArray(fault.kind) == "slow";
    // A slow reply comes in ten pieces over about 3 s.
    const QString gap = slow ? "&gap=300" : "";
    ASSERT_EQ(AccountControl(QString("fault?service=%1&kind=%2%3").arg(service, fault.kind, gap)), "armed\n");
    ASSERT_TRUE(hook.Call({{"cmd", "gaps"}, {"reset", true}})["ok"].toBool());
    QJsonObject asked;
    QString message;
    switch (fault.place) {
    case CloudPlace::DeviceList:  // what the refresh item of a group's menu sends
        asked = hook.Call({{"cmd", "invoke"},
                           {"class", "MainView"},
                           {"method", "sigGetUserDevList"},
                           {"args", QJsonArray{userId.toInt(), token}}});
        message = "The device list could not be refreshed";
        break;
    case CloudPlace::CloudDisk:
        asked = hook.Call({{"cmd", "click"}, {"name", "leftBarButton3"}});
        message = "Network connection fail";
        break;
    case CloudPlace::CloudRecords:
        asked = hook.Call({{"cmd", "set"}, {"name", "previewTabs"}, {"property", "currentIndex"}, {"value", 2}});
        message = "Network connection fail";
        break;
    }
    ASSERT_TRUE(asked["ok"].toBool()) << asked["error"].toString().toStdString();

    if (slow) {
        // The whole reply comes in the end, so there is nothing to say; the program must keep
        // answering while it trickles in, which takes about 3 s from its start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return AccountControl("spoiled") == "1\n"; }, kDeadlineMs));
        QTest::qWait(3500);
    } else {
        const bool shown = ShowsText(message, kDeadlineMs);
        if (!shown)
            Grab().save(QString("faults-cloud-%1-%2.png").arg(int(fault.place)).arg(fault.kind));
        EXPECT_TRUE(shown) << message.toStdString();
    }
    // A GUI thread waiting for the answer would miss its timer by the whole request.
    const QJsonObject gaps = hook.Call({{"cmd", "gaps"}});
    EXPECT_GT(gaps["ticks"].toInt(), 0);
    EXPECT_LT(gaps["worstGapMs"].toInt(), 1000);

    // The armed fault was spent on a reply, once.
    EXPECT_EQ(AccountControl("spoiled"), "1\n");
    EXPECT_FALSE(IniDump(folder.IniPath()).isEmpty()) << "the settings file no longer parses";
    EXPECT_EQ(SavedDeviceIds(), (QSet<int>{kFirstCamera, kSecondCamera}));
    EXPECT_EQ(vyr.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloudFaultsTest,
                         ::testing::Values(CloudFault{CloudPlace::DeviceList, "500"},
                                           CloudFault{CloudPlace::DeviceList, "garbage"},
                                           CloudFault{CloudPlace::CloudDisk, "500"},
                                           CloudFault{CloudPlace::CloudDisk, "garbage"},
                                           CloudFault{CloudPlace::CloudRecords, "500"},
                                           CloudFault{CloudPlace::CloudRecords, "garbage"},
                                           CloudFault{CloudPlace::DeviceList, "slow"},
                                           CloudFault{CloudPlace::CloudDisk, "slow"},
                                           CloudFault{CloudPlace::CloudRecords, "slow"}),
                         CloudFaultName);
