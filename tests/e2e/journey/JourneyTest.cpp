// A user's journey through both real programs under Xvfb, driven through their automation hook
// against the fake account service and four simulated cameras on loopback: log in with a
// password, see the cameras online, watch them in a 4-window grid, record and take a picture,
// play a cloud recording, open a pushed alarm from the message centre, find the recording and
// the picture among the saved files and play the recording to its end, and leave through the
// login program. Each step checks what
// the window shows and what the programs stored; pictures of the main pages go to shots/.
#include "AutomationClient.h"
#include "IniReader.h"
#include "MediaTool.h"
#include "FakePeerLines.h"
#include "ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int kDeadlineMs = 60000;
constexpr const char* kNumber = "13800000000";
constexpr const char* kPassword = "Secret#1";
constexpr int kCameras[] = {2300001, 2300002, 2300003, 2300004};
// The second camera is a fisheye.
constexpr int kFisheye = 2300002;
// The third camera has alarms in the cloud.
constexpr int kAlarmCamera = 2300003;
// The first camera turns and flips, and its memory card holds one recording at this hour.
constexpr int kPtzCard = 2300001;
constexpr int kCardHour = 10;
// The simulator's live-stream requests: pan and tilt, and flip.
constexpr int kPtzCommand = 3104;
constexpr int kFlipCommand = 3105;
// Every camera streams one known colour; the windows must show it.
const QColor kPicture(0x20, 0x80, 0xc0);
constexpr int kRecordSeconds = 15;
const QSize kSdSize(320, 180);

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

bool IsOk(const QJsonObject& reply)
{
    return reply.value("ok").toBool();
}

// What a command-line tool printed; empty when it failed or did not end within the deadline.
QString Output(const QString& program, const QStringList& args)
{
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(kDeadlineMs) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The simulator's flags of a camera.
QString CameraFlags(int camera)
{
    if (camera == kFisheye)
        return ":fisheye";
    if (camera == kPtzCard)
        return QString(":ptz:card=%1").arg(kCardHour);
    return {};
}

class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(kShots).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(kShots));
        ASSERT_TRUE(folder.CopyProgram("Vyr"));
        ASSERT_TRUE(folder.CopyProgram("VyrLogin"));
        for (const char* sub : {"files/Record", "files/Screenshot", "media"})
            ASSERT_TRUE(QDir(folder.Path()).mkpath(sub));
        StartFakes();
        WriteConfig();
        folder.SetVariable("VYR_AUTOMATION", HookDir());
        // The agreement's web view refuses its sandbox as root.
        folder.SetVariable("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // The simulated memory card keeps the hours of the UTC day.
        folder.SetVariable("TZ", "UTC");
    }

    void TearDown() override
    {
        // The programs start each other apart from the test's own processes.
        for (qint64 pid : folder.RunningPrograms())
            ::kill(pid_t(pid), SIGKILL);
        for (QProcess* p : {&login, &cameras, &account})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    QString HookDir() const { return folder.Path() + "/hook"; }
    QString RecordDir() const { return folder.Path() + "/files/Record"; }
    QString PictureDir() const { return folder.Path() + "/files/Screenshot"; }
    QString MessageStore() const { return folder.Path() + "/home/Documents/Vyr/data/dataBase.db"; }
    QString MessageTable() const { return "messagetbl_" + accountLines.value("user").value(0).section(' ', 1, 1); }
    QString AccountControl(const QString& pathAndQuery) const
    {
        return Output("curl", {"-sf", "--max-time", "10", "http://" + accountLines.value("account").value(0) + "/control/" + pathAndQuery});
    }

    void StartFakes()
    {
        // The cameras' streams: one solid colour, made by ffmpeg.
        const QString media = folder.Path() + "/media";
        // Small pictures at a low rate keep four sanitizer-built decoders light on a busy machine.
        for (const auto& [name, size] : {std::pair{"hd", "640x360"}, std::pair{"sd", "320x180"}})
            ASSERT_TRUE(MediaTool::Ffmpeg({"-f", "lavfi", "-i", QString("color=c=0x2080c0:size=%1:rate=10").arg(size),
                                           "-t", "2", "-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "ultrafast",
                                           "-g", "10", "-bf", "0", "-f", "h264", media + "/" + name + ".h264"}));

        QStringList accountArgs{"--user", QString("alice:%1:86%2").arg(kPassword, kNumber), "--lifetime", "900"};
        QStringList cameraArgs{"--listen", "127.0.0.1:0", "--relay", "127.0.0.1:0", "--dispatch", "127.0.0.1:0",
                               "--state", "127.0.0.1:0", "--lifetime", "900", "--fps", "10", "--hd-size", "640x360",
                               "--hd-file", media + "/hd.h264", "--sd-size", "320x180", "--sd-file", media + "/sd.h264"};
        for (int id : kCameras) {
            accountArgs << "--device" << QString("alice:%1:admin:pw").arg(id);
            cameraArgs << "--device" << QString("%1:admin:pw%2").arg(id).arg(CameraFlags(id));
        }
        // Every camera keeps a day of recordings on the cloud disk; one has alarms.
        for (int id : kCameras)
            accountArgs << "--cloud-disk" << QString::number(id);
        accountArgs << "--alarm" << QString::number(kAlarmCamera);
        account.setProcessChannelMode(QProcess::SeparateChannels);
        account.start(VYR_ACCOUNT_SIM, accountArgs);
        ASSERT_TRUE(ReadUntilReady(account, accountLines));
        cameras.setProcessChannelMode(QProcess::SeparateChannels);
        cameras.start(VYR_DEVICE_SIM, cameraArgs);
        ASSERT_TRUE(ReadUntilReady(cameras, cameraLines));
    }

    void WriteConfig()
    {
        const QString config = folder.Path() + "/vyr.conf";
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FakeServicesConfig(accountLines, cameraLines));
        // Later lines win: the fake cloud's alarm service instead of nobody.
        const QString alarm = QString("http://127.0.0.1:%1/").arg(PortOf(accountLines, "alarm"));
        file.write(QString("devicealarm.url=%1\nalarmpush.servers=%1\n").arg(alarm).toUtf8());
        file.close();
        folder.SetVariable("VYR_CONFIG", config);

        // Saved files go where the test looks; the close button ends the program.
        QSettings store(folder.IniPath(), QSettings::IniFormat);
        store.setValue("SystemConfig/minFlag", false);
        store.setValue("AppLanguage/language", 0);
        store.setValue("Path/recordPath", QUrl::fromLocalFile(RecordDir()).toString() + "/");
        store.setValue("Path/picPath", QUrl::fromLocalFile(PictureDir()).toString() + "/");
    }

    // Saves a picture of the program's main window into shots/.
    void Shot(AutomationClient& hook, const QString& windowClass, const QString& name)
    {
        const QJsonObject reply = hook.Call(
            {{"cmd", "grab"}, {"topLevel", true}, {"class", windowClass}, {"visible", true}, {"path", kShots + "/" + name + ".png"}});
        EXPECT_TRUE(IsOk(reply)) << name.toStdString() << ": " << reply.value("error").toString().toStdString();
    }

    // What a program shows: its visible named widgets and buttons, for failure messages.
    static std::string Showing(AutomationClient& hook)
    {
        QStringList shown;
        for (const QJsonValue& value : hook.Find({}))
            if (const QJsonObject o = value.toObject(); !o.value("name").toString().isEmpty() || !o.value("text").toString().isEmpty())
                shown << QString("%1[%2 \"%3\"]").arg(o.value("class").toString(), o.value("name").toString(), o.value("text").toString());
        return shown.join(' ').toStdString();
    }

    // A busy machine may raise the load hint over the window at any time; the user closes it.
    static void DismissLoadHint(AutomationClient& hook)
    {
        for (const QJsonValue& hint : hook.Find({{"class", "CpuHintView"}}))
            hook.Call({{"cmd", "click"}, {"class", "QAbstractButton"}, {"under", hint.toObject().value("id")}});
    }

    // Clicks the visible object the selector finds; false when there is none within the deadline.
    bool Click(AutomationClient& hook, QJsonObject selector, const QJsonObject& extra = {})
    {
        DismissLoadHint(hook);
        selector.insert("visible", true);
        const QJsonObject found = hook.WaitForObject(selector, kDeadlineMs);
        EXPECT_FALSE(found.isEmpty()) << QJsonDocument(selector).toJson(QJsonDocument::Compact).toStdString()
                                      << " is not shown; shown: " << Showing(hook);
        if (found.isEmpty())
            return false;
        QJsonObject request = extra;
        request.insert("cmd", "click");
        request.insert("id", found.value("id"));
        return IsOk(hook.Call(request));
    }

    // Clicks a preview window and waits until it has the focus, which the toolbar acts on.
    void FocusWindow(const QJsonValue& window)
    {
        ASSERT_TRUE(IsOk(vyrHook.Call({{"cmd", "click"}, {"id", window}})));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return vyrHook.Call({{"cmd", "read"}, {"id", window}, {"property", "isFocus"}}).value("value").toBool(); },
            kDeadlineMs));
    }

    // Logs in on the login program's phone page; the main program's hook once it runs.
    void LogIn(const QString& expectedButtonText)
    {
        ASSERT_TRUE(loginHook.Connect(HookDir(), "VyrLogin", kDeadlineMs));
        const QJsonObject button = loginHook.WaitForObject({{"name", "phoneLoginButton"}}, kDeadlineMs);
        ASSERT_FALSE(button.isEmpty()) << Showing(loginHook);
        EXPECT_EQ(button.value("text").toString(), expectedButtonText);
        const QJsonObject accountBox = loginHook.WaitForObject({{"name", "phoneAccount"}});
        const QJsonObject number = loginHook.WaitForObject({{"class", "QLineEdit"}, {"under", accountBox.value("id")}});
        // The page may show the last account already: its fields are emptied first, as a user
        // selects and overtypes them.
        for (const QJsonObject& field : {QJsonObject{{"id", number.value("id")}}, QJsonObject{{"name", "phonePassword"}}}) {
            QJsonObject empty = field;
            empty.insert("cmd", "key");
            empty.insert("key", "Ctrl+A");
            ASSERT_TRUE(IsOk(loginHook.Call(empty)));
            empty.insert("key", "Backspace");
            ASSERT_TRUE(IsOk(loginHook.Call(empty)));
        }
        ASSERT_TRUE(IsOk(loginHook.Call({{"cmd", "type"}, {"id", number.value("id")}, {"input", kNumber}})));
        ASSERT_TRUE(IsOk(loginHook.Call({{"cmd", "type"}, {"name", "phonePassword"}, {"input", kPassword}})));
        EXPECT_EQ(loginHook.Call({{"cmd", "read"}, {"id", number.value("id")}, {"property", "text"}}).value("value").toString(),
                  kNumber);
        if (!loginHook.Call({{"cmd", "read"}, {"name", "phoneAgreementBox"}, {"property", "checked"}}).value("value").toBool()) {
            ASSERT_TRUE(Click(loginHook, {{"name", "phoneAgreementBox"}}));
        }
        ASSERT_TRUE(loginHook.WaitFor({{"cmd", "read"}, {"name", "phoneLoginButton"}, {"property", "enabled"}},
                                      [](const QJsonObject& r) { return r.value("value").toBool(); }, kDeadlineMs));
        ASSERT_TRUE(Click(loginHook, {{"name", "phoneLoginButton"}}));

        // The login program hands over to the main program and ends.
        ASSERT_TRUE(vyrHook.Connect(HookDir(), "Vyr", kDeadlineMs));
        const qint64 pid = qint64(vyrHook.Call({{"cmd", "ping"}}).value("pid").toDouble());
        ASSERT_GT(pid, 0);
        vyrPids << pid;
        loginHook.Disconnect();
    }

    // Waits for process pid to end (gone, or a zombie nobody has reaped yet); false when it
    // still runs after ms.
    static bool WaitForExit(qint64 pid, int ms)
    {
        return QTest::qWaitFor(
            [pid] {
                QFile stat(QString("/proc/%1/stat").arg(pid));
                return !stat.open(QIODevice::ReadOnly) || stat.readAll().split(')').value(1).trimmed().startsWith('Z');
            },
            ms);
    }

    // Every visible device row of the list.
    QStringList DeviceRows(AutomationClient& hook)
    {
        QStringList rows;
        for (const QJsonValue& list : hook.Find({{"class", "ItemWidget"}}))
            for (const QJsonValue& row :
                 hook.Call({{"cmd", "read"}, {"id", list.toObject().value("id")}, {"property", "rows"}}).value("value").toArray())
                rows << row.toString();
        return rows;
    }

    double ReadNumber(const QJsonObject& target, const char* property)
    {
        QJsonObject request = target;
        request.insert("cmd", "read");
        request.insert("property", property);
        return vyrHook.Call(request).value("value").toDouble();
    }

    QString ReadText(const QString& name, const QJsonValue& under)
    {
        return vyrHook.Call({{"cmd", "read"}, {"name", name}, {"under", under}, {"property", "text"}}).value("value").toString();
    }

    // The focused window's camera has a day of recordings on the cloud disk: the cloud tab lists
    // them as tiles of the event strip, a double click on the newest plays it, and the preview
    // comes back.
    void PlayCloudRecording()
    {
        ASSERT_TRUE(Click(vyrHook, {{"class", "QYkWidget::TButton"}, {"text", "云录像"},
                                    {"under", vyrHook.WaitForObject({{"name", "previewTabs"}}).value("id")}}));
        const QJsonObject page = vyrHook.WaitForObject({{"name", "cloudRecordPage"}, {"visible", true}}, kDeadlineMs);
        ASSERT_FALSE(page.isEmpty()) << Showing(vyrHook);
        const QJsonValue under = page.value("id");
        ASSERT_TRUE(Click(vyrHook, {{"name", "playbackModeSwitch"}, {"under", under}}));
        // The strip is as wide as the day's two tiles once the list is in.
        const QJsonObject strip{{"class", "TFPlaybackVideoList"}, {"under", under}};
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReadNumber(strip, "scrollAreaWidth") == 2 * 108 - 2; }, kDeadlineMs))
            << "strip width " << ReadNumber(strip, "scrollAreaWidth") << "; shown: " << Showing(vyrHook);
        const QJsonObject tiles = vyrHook.WaitForObject({{"class", "TFPlaybackVideoItem"}, {"under", under}, {"visible", true}});
        ASSERT_FALSE(tiles.isEmpty()) << Showing(vyrHook);
        const QJsonObject video{{"class", "GLYuvWidget"}, {"under", under}};
        const double before = ReadNumber(video, "framesShown");
        ASSERT_TRUE(IsOk(vyrHook.Call({{"cmd", "click"}, {"id", tiles.value("id")}, {"pos", QJsonArray{53, 30}}, {"double", true}})));
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReadNumber(video, "framesShown") > before; }, kDeadlineMs))
            << "no cloud pictures; shown: " << Showing(vyrHook);
        // A second of the clip's 25 pictures a second.
        const double started = ReadNumber(video, "framesShown");
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReadNumber(video, "framesShown") >= started + 25; }, kDeadlineMs));
        Shot(vyrHook, "MainView", "cloud-recordings");
        ASSERT_TRUE(Click(vyrHook, {{"class", "QYkWidget::TButton"}, {"text", "预览"},
                                    {"under", vyrHook.WaitForObject({{"name", "playbackTabs"}, {"under", under}}).value("id")}}));
        EXPECT_FALSE(vyrHook.WaitForObject({{"name", "previewPage"}, {"visible", true}}, kDeadlineMs).isEmpty()) << Showing(vyrHook);
    }

    // Pushes an alarm with a picture once the program has subscribed: it is stored unread, the
    // message centre lists it, a click opens its picture and the store marks it read.
    void OpenPushedAlarm()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return AccountControl("subscriptions").toInt() > 0; }, kDeadlineMs));
        const qint64 pushedFrom = QDateTime::currentSecsSinceEpoch() * 1000;
        ASSERT_EQ(AccountControl(QString("push?device=%1").arg(kAlarmCamera)), "pushed 1");
        const QString readMark = QString("SELECT isCheck FROM \"%1\" WHERE deviceID = %2 AND alarmTimeIms >= %3")
                                     .arg(MessageTable())
                                     .arg(kAlarmCamera)
                                     .arg(pushedFrom);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Output("sqlite3", {MessageStore(), readMark}) == "0"; }, kDeadlineMs))
            << Output("sqlite3", {MessageStore(), "SELECT * FROM \"" + MessageTable() + "\""}).toStdString();
        ASSERT_TRUE(Click(vyrHook, {{"name", "leftBarButton1"}}));
        const QJsonObject messages = vyrHook.WaitForObject({{"name", "messageListPage"}, {"visible", true}}, kDeadlineMs);
        ASSERT_FALSE(messages.isEmpty()) << Showing(vyrHook);
        Shot(vyrHook, "MainView", "messages");
        // The newest message is the first row.
        ASSERT_TRUE(Click(vyrHook, {{"class", "MessageItemWidget"}, {"under", messages.value("id")}}, {{"pos", QJsonArray{60, 35}}}));
        const QJsonObject view = vyrHook.WaitForObject({{"class", "AlarmPicShowView"}, {"topLevel", true}, {"visible", true}}, kDeadlineMs);
        ASSERT_FALSE(view.isEmpty()) << Showing(vyrHook);
        EXPECT_FALSE(vyrHook.WaitForObject({{"class", "FlexibleImage"}, {"under", view.value("id")}, {"visible", true}}, kDeadlineMs).isEmpty())
            << "no alarm picture; shown: " << Showing(vyrHook);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Output("sqlite3", {MessageStore(), readMark}) == "1"; }, kDeadlineMs));
        Shot(vyrHook, "AlarmPicShowView", "alarm-picture");
        vyrHook.Call({{"cmd", "invoke"}, {"id", view.value("id")}, {"method", "close"}});
        ASSERT_TRUE(Click(vyrHook, {{"name", "leftBarButton0"}}));
    }

    // My files lists the one picture and the one recording; a double click plays the recording
    // to its end, its name shown and its pictures counted.
    void PlayRecordingInMyFiles(const QString& recordFile, double duration)
    {
        const QJsonValue page = vyrHook.WaitForObject({{"name", "myFilePage"}}).value("id");
        const auto oneTile = [&](const char* list) {
            return QTest::qWaitFor([&] { return ReadNumber({{"class", list}, {"under", page}}, "scrollAreaHeight") == 112 - 8; }, kDeadlineMs);
        };
        EXPECT_TRUE(oneTile("MyPicList")) << Showing(vyrHook);
        ASSERT_TRUE(Click(vyrHook, {{"class", "QYkWidget::TButton"}, {"text", "视频"}, {"under", page}}));
        EXPECT_TRUE(oneTile("MyVideoList")) << Showing(vyrHook);
        const QJsonObject tiles = vyrHook.WaitForObject(
            {{"class", "FileListItem"}, {"visible", true}, {"under", vyrHook.WaitForObject({{"class", "MyVideoList"}}).value("id")}});
        ASSERT_FALSE(tiles.isEmpty()) << Showing(vyrHook);
        ASSERT_TRUE(IsOk(vyrHook.Call({{"cmd", "click"}, {"id", tiles.value("id")}, {"pos", QJsonArray{60, 40}}, {"double", true}})));
        const QJsonObject player = vyrHook.WaitForObject({{"class", "Mp4DisplayWidget"}, {"topLevel", true}, {"visible", true}}, kDeadlineMs);
        ASSERT_FALSE(player.isEmpty()) << Showing(vyrHook);
        const QJsonValue under = player.value("id");
        EXPECT_FALSE(vyrHook.WaitForObject({{"text", QFileInfo(recordFile).fileName()}, {"under", under}}).isEmpty())
            << Showing(vyrHook);
        const QJsonObject video{{"name", "video"}, {"under", under}};
        EXPECT_TRUE(QTest::qWaitFor([&] { return ReadNumber(video, "framesShown") > 0; }, kDeadlineMs));
        // At its end the play button turns back to "play" and the position reads the length.
        EXPECT_TRUE(vyrHook.WaitFor({{"cmd", "read"}, {"name", "playButton"}, {"under", under}, {"property", "checked"}},
                                    [](const QJsonObject& r) { return r.value("value").toBool(); }, int(duration * 1000) + kDeadlineMs));
        const QString total = ReadText("totalText", under);
        EXPECT_EQ(ReadText("currentText", under), total);
        const int seconds = total.section(':', 0, 0).toInt() * 60 + total.section(':', 1).toInt();
        EXPECT_NEAR(seconds, duration, 1.0) << total.toStdString();
        Shot(vyrHook, "Mp4DisplayWidget", "my-files-player");
        // The cameras send 10 pictures a second; a busy machine may skip some on screen.
        const double played = ReadNumber(video, "framesShown");
        EXPECT_GE(played, duration * 10 / 2) << "of " << duration << " s";
        vyrHook.Call({{"cmd", "invoke"}, {"id", under}, {"method", "close"}});
    }

    // The grid window that shows the camera; undefined when none does.
    QJsonValue WindowOf(const QJsonArray& windows, int camera)
    {
        for (const QJsonValue& window : windows) {
            const QJsonValue id = window.toObject().value("id");
            const QJsonObject name = vyrHook.Call({{"cmd", "read"}, {"name", "nameLabel"}, {"under", id}, {"property", "text"}});
            if (name.value("value").toString() == QString("ID:%1").arg(camera))
                return id;
        }
        return QJsonValue::Undefined;
    }

    // How many pictures the selected widget has shown.
    double FramesShown(const QJsonObject& selector)
    {
        QJsonObject request = selector;
        request.insert("cmd", "read");
        request.insert("property", "framesShown");
        return vyrHook.Call(request).value("value").toDouble();
    }

    // True once the selected widget has shown more pictures than it had at the call.
    bool FramesKeepComing(const QJsonObject& selector, int more = 5)
    {
        const double seen = FramesShown(selector);
        return QTest::qWaitFor([&] { return FramesShown(selector) > seen + more; }, kDeadlineMs);
    }

    // Waits until the simulator prints that the camera received the live-stream request;
    // the request's two values, empty when it did not come within the deadline.
    QStringList WaitForControl(int camera, int command)
    {
        const QString head = QString("control %1 %2 ").arg(camera).arg(command);
        QStringList values;
        const bool came = QTest::qWaitFor(
            [&] {
                while (cameras.canReadLine()) {
                    const QString line = QString::fromUtf8(cameras.readLine()).trimmed();
                    if (line.startsWith("control "))
                        cameraControls << line;
                }
                for (const QString& line : cameraControls)
                    if (line.startsWith(head)) {
                        values = line.mid(head.size()).split(' ');
                        return true;
                    }
                return false;
            },
            kDeadlineMs);
        return came ? values : QStringList();
    }

    // Turns the pan-tilt camera to the left and flips its picture from its window.
    void TurnAndFlip(const QJsonArray& windows)
    {
        const QJsonValue window = WindowOf(windows, kPtzCard);
        ASSERT_FALSE(window.isUndefined()) << Showing(vyrHook);
        FocusWindow(window);
        ASSERT_TRUE(Click(vyrHook, {{"name", "ptzBox"}}));
        EXPECT_TRUE(vyrHook.Call({{"cmd", "read"}, {"name", "ptzBox"}, {"property", "checked"}}).value("value").toBool());
        // The arrows show while the pointer is over the window; the user presses the left one,
        // which the camera receives as direction 2 at speed 1.
        ASSERT_TRUE(IsOk(vyrHook.Call({{"cmd", "click"}, {"name", "arrow_left"}, {"under", window}})));
        EXPECT_EQ(WaitForControl(kPtzCard, kPtzCommand), QStringList({"2", "1"}));
        ASSERT_TRUE(Click(vyrHook, {{"name", "flipButton"}}));
        EXPECT_EQ(WaitForControl(kPtzCard, kFlipCommand), QStringList({"0", "0"}));
        // The camera keeps streaming to its window.
        EXPECT_TRUE(FramesKeepComing({{"id", window}}));
        Shot(vyrHook, "MainView", "ptz-flip");
    }

    // Shows the fisheye window dewarped; its pictures keep coming.
    void DewarpFisheye(const QJsonArray& windows)
    {
        const QJsonValue window = WindowOf(windows, kFisheye);
        ASSERT_FALSE(window.isUndefined()) << Showing(vyrHook);
        FocusWindow(window);
        ASSERT_TRUE(Click(vyrHook, {{"name", "displayModeButton"}}));
        // A ceiling camera offers the dewarped square first.
        const QJsonObject modes = vyrHook.WaitForObject({{"name", "displayModesFixed"}, {"visible", true}}, kDeadlineMs);
        ASSERT_FALSE(modes.isEmpty()) << Showing(vyrHook);
        ASSERT_TRUE(Click(vyrHook, {{"class", "QYkWidget::CheckBox"}, {"under", modes.value("id")}}));
        const QJsonObject video{{"name", "video"}, {"under", window}};
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return vyrHook.Call({{"cmd", "read"}, {"name", "video"}, {"under", window}, {"property", "dewarping"}})
                    .value("value")
                    .toBool();
            },
            kDeadlineMs));
        EXPECT_TRUE(FramesKeepComing(video));
        Shot(vyrHook, "MainView", "fisheye-dewarped");
    }

    // Plays the memory card's recording of the chosen hour from the time line, then downloads
    // it into the record folder.
    void PlayAndDownloadCardHour(const QJsonArray& windows)
    {
        ASSERT_TRUE(Click(vyrHook, {{"name", "leftBarButton0"}}));
        const QJsonValue window = WindowOf(windows, kPtzCard);
        ASSERT_FALSE(window.isUndefined()) << Showing(vyrHook);
        FocusWindow(window);
        const QJsonObject tabs = vyrHook.WaitForObject({{"name", "previewTabs"}, {"visible", true}});
        ASSERT_TRUE(Click(vyrHook, {{"class", "QAbstractButton"}, {"text", "卡回放"}, {"under", tabs.value("id")}}));
        // The cloud page has a player of the same make: every lookup stays on this page.
        const QJsonObject page = vyrHook.WaitForObject({{"name", "cardPlaybackPage"}, {"visible", true}});
        ASSERT_FALSE(page.isEmpty()) << Showing(vyrHook);
        const auto enabled = [&](const char* name) {
            return vyrHook.WaitFor({{"cmd", "read"}, {"name", name}, {"under", page.value("id")}, {"property", "enabled"}},
                                   [](const QJsonObject& r) { return r.value("value").toBool(); }, kDeadlineMs);
        };
        // The day's search ends with the play button enabled.
        ASSERT_TRUE(enabled("playbackPlayButton")) << Showing(vyrHook);
        const QJsonObject axis = vyrHook.WaitForObject({{"class", "TimeLine"}, {"under", page.value("id")}});
        ASSERT_FALSE(axis.isEmpty()) << Showing(vyrHook);
        // A double click on the day's axis plays from the time under the pointer: the hour's start.
        const int x = axis.value("w").toInt() * kCardHour / 24;
        ASSERT_TRUE(IsOk(vyrHook.Call({{"cmd", "click"}, {"id", axis.value("id")}, {"pos", QJsonArray{x, 20}}, {"double", true}})));
        const QJsonObject video{{"name", "playbackVideo"}, {"under", page.value("id")}};
        EXPECT_TRUE(QTest::qWaitFor([&] { return FramesShown(video) > 10; }, kDeadlineMs)) << Showing(vyrHook);
        const QString hour = QDateTime::currentDateTimeUtc().date().toString("yyyy/MM/dd")
            + QString(" %1:00:0").arg(kCardHour, 2, 10, QChar('0'));
        // The time line's marker follows the picture's time, which is also written over the
        // picture for devices that ask for it (this one does not: the label stays hidden).
        const QJsonObject stamp =
            vyrHook.Call({{"cmd", "find"}, {"name", "playbackDateTime"}, {"under", page.value("id")}}).value("objects").toArray().at(0).toObject();
        ASSERT_FALSE(stamp.isEmpty());
        QString shown;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                shown = vyrHook.Call({{"cmd", "read"}, {"class", "QYkWidget::Text"}, {"under", stamp.value("id")}, {"property", "text"}})
                            .value("value")
                            .toString();
                return shown.startsWith(hour);
            },
            kDeadlineMs))
            << shown.toStdString();
        const int marker = vyrHook.Call({{"cmd", "read"}, {"id", axis.value("id")}, {"property", "curClickX"}}).value("value").toInt();
        EXPECT_GE(marker, x);
        EXPECT_LE(marker, x + 1);
        Shot(vyrHook, "MainView", "card-playback");

        // The recordings as tiles: the first and only one played, then downloaded.
        const QStringList before = QDir(RecordDir()).entryList({"*.mp4"}, QDir::Files);
        ASSERT_TRUE(Click(vyrHook, {{"name", "playbackModeSwitch"}, {"under", page.value("id")}}));
        const QJsonObject tiles = vyrHook.WaitForObject({{"class", "TFPlaybackVideoItem"}, {"under", page.value("id")}, {"visible", true}});
        ASSERT_FALSE(tiles.isEmpty()) << Showing(vyrHook);
        const double played = FramesShown(video);
        ASSERT_TRUE(IsOk(vyrHook.Call({{"cmd", "click"}, {"id", tiles.value("id")}, {"pos", QJsonArray{50, 30}}, {"double", true}})));
        EXPECT_TRUE(QTest::qWaitFor([&] { return FramesShown(video) > played + 10; }, kDeadlineMs)) << Showing(vyrHook);
        ASSERT_TRUE(enabled("playbackDownloadButton")) << Showing(vyrHook);
        ASSERT_TRUE(Click(vyrHook, {{"name", "playbackDownloadButton"}, {"under", page.value("id")}}));
        Shot(vyrHook, "MainView", "card-download");
        // A download appears in the record folder once complete.
        QString downloaded;
        QJsonObject probe;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                for (const QString& name : QDir(RecordDir()).entryList({"*.mp4"}, QDir::Files))
                    if (!before.contains(name)) {
                        downloaded = RecordDir() + "/" + name;
                        probe = MediaTool::Ffprobe({"-show_format", "-show_streams", downloaded});
                        return probe.value("format").toObject().value("duration").toString().toDouble() > 0;
                    }
                return false;
            },
            kDeadlineMs))
            << downloaded.toStdString();
        EXPECT_EQ(probe.value("streams").toArray().at(0).toObject().value("codec_name").toString(), "h264");
        // The card holds 10 s.
        EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 10.0, 1.0);
    }

    const QString kShots = QStringLiteral(VYR_JOURNEY_SHOTS);
    ProgramFolder folder;
    QProcess account;
    QProcess cameras;
    QProcess login;
    QList<qint64> vyrPids;
    FakePeerLines accountLines;
    FakePeerLines cameraLines;
    AutomationClient loginHook;
    AutomationClient vyrHook;
    QStringList cameraControls;
};

TEST_F(JourneyTest, LogInWatchRecordFindAndLeave)
{
    // Log in with a password on the phone page.
    folder.Start(login, "VyrLogin", {});
    ASSERT_TRUE(loginHook.Connect(HookDir(), "VyrLogin", kDeadlineMs));
    ASSERT_FALSE(loginHook.WaitForObject({{"name", "phoneLoginButton"}}, kDeadlineMs).isEmpty()) << Showing(loginHook);
    Shot(loginHook, "LoginView", "login");
    LogIn("登录");
    EXPECT_TRUE(QTest::qWaitFor([&] { return login.state() == QProcess::NotRunning; }, kDeadlineMs));
    EXPECT_EQ(login.exitCode(), 0);

    // The device list: the four cameras, online.
    QStringList rows;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            rows = DeviceRows(vyrHook);
            return rows.size() == 4 && rows.filter("\tonline").size() == 4;
        },
        kDeadlineMs))
        << rows.join(' ').toStdString();
    Shot(vyrHook, "MainView", "device-list");

    // A 4-window grid; a double click on each row puts its camera into the next window.
    ASSERT_TRUE(Click(vyrHook, {{"props", QJsonObject{{"splitKey", "2"}}}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return vyrHook.Find({{"class", "PreviewWidget"}}).size() == 4; }, kDeadlineMs));
    // The user picks the first window; each camera then goes to the next free one.
    const QJsonArray windows = vyrHook.Find({{"class", "PreviewWidget"}});
    ASSERT_EQ(windows.size(), 4);
    FocusWindow(windows.at(0).toObject().value("id"));
    const QJsonObject list = vyrHook.Find({{"class", "ItemWidget"}}).at(0).toObject();
    for (int row = 0; row < 4; ++row)
        ASSERT_TRUE(IsOk(vyrHook.Call({{"cmd", "click"}, {"id", list.value("id")},
                                       {"pos", QJsonArray{40, 34 * row + 17}}, {"double", true}})));
    // Every window plays: it shows the video page, its frames keep coming, and the centre of
    // its picture is the cameras' colour.
    for (int i = 0; i < windows.size(); ++i) {
        const QJsonValue id = windows.at(i).toObject().value("id");
        const auto frames = [&] {
            return vyrHook.Call({{"cmd", "read"}, {"id", id}, {"property", "framesShown"}}).value("value").toDouble();
        };
        if (!QTest::qWaitFor([&] { return frames() > 0; }, kDeadlineMs)) {
            Shot(vyrHook, "MainView", "failed-preview");
            FAIL() << "window " << windows.at(i).toObject().value("name").toString().toStdString() << " on page "
                   << vyrHook.Call({{"cmd", "read"}, {"id", id}, {"property", "currentPage"}}).value("value").toInt()
                   << " shows no frames; shown: " << Showing(vyrHook);
        }
        const double seen = frames();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frames() > seen + 5; }, kDeadlineMs)) << "window " << i;
        EXPECT_EQ(vyrHook.Call({{"cmd", "read"}, {"id", id}, {"property", "currentPage"}}).value("value").toInt(), 4);
        const QString path = folder.Path() + QString("/window%1.png").arg(i);
        QColor centre;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (!IsOk(vyrHook.Call({{"cmd", "grab"}, {"name", "video"}, {"under", id}, {"path", path}})))
                    return false;
                const QImage picture(path);
                centre = picture.isNull() ? QColor() : picture.pixelColor(picture.rect().center());
                return Near(centre, kPicture, 16);
            },
            kDeadlineMs))
            << "window " << i << " shows " << centre.name().toStdString();
    }
    Shot(vyrHook, "MainView", "preview-grid");

    // PTZ and flip on one camera, the fisheye dewarped.
    TurnAndFlip(windows);
    DewarpFisheye(windows);

    // Record the first window for 15 s, then take a picture of it.
    FocusWindow(windows.at(0).toObject().value("id"));
    const QString recorded =
        vyrHook.Call({{"cmd", "read"}, {"name", "nameLabel"}, {"under", windows.at(0).toObject().value("id")}, {"property", "text"}})
            .value("value")
            .toString();
    ASSERT_TRUE(recorded.startsWith("ID:")) << recorded.toStdString();
    // The recording lasts at least from the reply to the first click to the second click, at
    // most from the first click to the reply to the second.
    QElapsedTimer outer;
    outer.start();
    ASSERT_TRUE(Click(vyrHook, {{"name", "recordButton"}}));
    QElapsedTimer inner;
    inner.start();
    // The user watches the recording run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inner.elapsed() >= kRecordSeconds * 1000; }, kRecordSeconds * 2000));
    const double shortest = inner.elapsed() / 1000.0;
    ASSERT_TRUE(Click(vyrHook, {{"name", "recordButton"}}));
    const double longest = outer.elapsed() / 1000.0;
    QString recordFile;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList files = QDir(RecordDir()).entryList({"*.mp4"}, QDir::Files);
            if (files.size() != 1)
                return false;
            recordFile = RecordDir() + "/" + files.first();
            const QJsonObject probe = MediaTool::Ffprobe({"-show_format", "-show_streams", recordFile});
            return probe.value("format").toObject().value("duration").toString().toDouble() > 0;
        },
        kDeadlineMs));
    // The file is named after the camera of the window recorded.
    EXPECT_TRUE(QFileInfo(recordFile).fileName().startsWith(recorded.mid(3) + "_")) << recordFile.toStdString();
    const QJsonObject probe = MediaTool::Ffprobe({"-show_format", "-show_streams", recordFile});
    // A recording starts on a key frame: up to one second of the stream may be left out.
    const double duration = probe.value("format").toObject().value("duration").toString().toDouble();
    EXPECT_GE(duration, shortest - 1.5);
    EXPECT_LE(duration, longest + 0.5);
    const QJsonObject video = probe.value("streams").toArray().at(0).toObject();
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    // The grid's windows play the cameras' SD stream.
    EXPECT_EQ(QSize(video.value("width").toInt(), video.value("height").toInt()), kSdSize);

    ASSERT_TRUE(Click(vyrHook, {{"name", "screenshotButton"}}));
    QString pictureFile;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList files = QDir(PictureDir()).entryList({"*.jpg"}, QDir::Files);
            pictureFile = files.isEmpty() ? QString() : PictureDir() + "/" + files.first();
            return !pictureFile.isEmpty() && QImageReader(pictureFile).canRead();
        },
        kDeadlineMs));
    const QImage picture(pictureFile);
    EXPECT_EQ(picture.size(), kSdSize);
    EXPECT_TRUE(Near(picture.pixelColor(picture.rect().center()), kPicture, 16));

    // The recorded camera's cloud recordings, then an alarm pushed to the message centre.
    PlayCloudRecording();
    if (HasFatalFailure())
        return;
    OpenPushedAlarm();
    if (HasFatalFailure())
        return;

    // My files: the picture and the recording are listed.
    ASSERT_TRUE(Click(vyrHook, {{"name", "leftBarButton2"}}));
    ASSERT_FALSE(vyrHook.WaitForObject({{"name", "myFilePage"}}).isEmpty());
    Shot(vyrHook, "MainView", "my-files");
    PlayRecordingInMyFiles(recordFile, duration);
    if (HasFatalFailure())
        return;

    // The memory card's recording of one hour, played on the time line and downloaded.
    PlayAndDownloadCardHour(windows);

    // Settings: English, through the login program, and back.
    for (const auto& [language, loginText] : {std::pair{"English", "Log in"}, std::pair{"中文 (简体)", "登录"}}) {
        ASSERT_TRUE(Click(vyrHook, {{"name", "leftBarButton4"}}));
        ASSERT_FALSE(vyrHook.WaitForObject({{"name", "setPage"}}).isEmpty());
        Shot(vyrHook, "MainView", QString("settings-%1").arg(language == QString("English") ? "zh" : "en"));
        const QJsonObject chooser = vyrHook.WaitForObject({{"class", "GroupCombox"}, {"under", vyrHook.WaitForObject({{"name", "setPage"}}).value("id")}});
        ASSERT_TRUE(Click(vyrHook, {{"class", "QYkWidget::CheckBox"}, {"under", chooser.value("id")}}));
        ASSERT_TRUE(Click(vyrHook, {{"class", "QAbstractButton"}, {"text", language}}));
        // The program hands over within the click and leaves without a reply.
        const QJsonObject sure = vyrHook.WaitForObject({{"class", "QAbstractButton"}, {"text", language == QString("English") ? "确定" : "OK"}});
        ASSERT_FALSE(sure.isEmpty()) << Showing(vyrHook);
        vyrHook.Call({{"cmd", "click"}, {"id", sure.value("id")}}, 5000);
        const qint64 leaving = vyrPids.last();
        EXPECT_TRUE(WaitForExit(leaving, kDeadlineMs));
        EXPECT_EQ(ReadIniWithPython(folder.IniPath(), "AppLanguage/language"),
                  QString(language == QString("English") ? "2" : "0"));
        LogIn(loginText);
    }

    // Log out: the login program comes back.
    ASSERT_TRUE(Click(vyrHook, {{"name", "userNameButton"}}));
    const QJsonObject logout = vyrHook.WaitForObject({{"name", "logoutButton"}});
    ASSERT_FALSE(logout.isEmpty()) << Showing(vyrHook);
    vyrHook.Call({{"cmd", "click"}, {"id", logout.value("id")}}, 5000);
    EXPECT_TRUE(WaitForExit(vyrPids.last(), kDeadlineMs));
    ASSERT_TRUE(loginHook.Connect(HookDir(), "VyrLogin", kDeadlineMs));
    EXPECT_FALSE(loginHook.WaitForObject({{"name", "phoneLoginButton"}}, kDeadlineMs).isEmpty());
    EXPECT_EQ(ReadIniWithPython(folder.IniPath(), "AutoFlag/autoFlag"), QString("0"));
}

}  // namespace
