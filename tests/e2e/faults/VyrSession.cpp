/*
 * Runs Vyr as a separate process beside simulated services and works it through the screen with
 * xdotool and screen grabs. StartFakes starts the account service, then the cameras, and writes
 * the configuration from the lines both print. StartVyr needs the user id and token read there,
 * while LaunchVyr can be used without an account. LaunchVyr records the settled window's screen
 * rectangle in place, and clicks and grabs are offset by it, so they need a finished launch. Fatal
 * checks leave only the method they stand in, so a test must look at HasFatalFailure itself to
 * stop.
 */
#include "VyrSession.h"

#include <QDate>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <csignal>
#include <cstdlib>

namespace {

// xdotool's --shell geometry of the window; empty when it cannot be read.
QRect WindowGeometry(quint32 id)
{
    QProcess geometry;
    geometry.start("xdotool", {"getwindowgeometry", "--shell", QString::number(id)});
    if (!geometry.waitForFinished(10000) || geometry.exitCode() != 0)
        return {};
    // Each line reads NAME=number; a missing name or a value that is no number counts as 0.
    QMap<QString, int> value;
    for (const QString& line : QString::fromUtf8(geometry.readAllStandardOutput()).split('\n'))
        value[line.section('=', 0, 0)] = line.section('=', 1).toInt();
    return QRect(value["X"], value["Y"], value["WIDTH"], value["HEIGHT"]);
}

void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(10000);
}

}  // namespace

QRect VyrSession::PreviewWindow(int index)
{
    // Indices run row by row: index 3 has w = 513 and h = 288, so its corner is (262 + 513, 72 +
    // 288) = (775, 360).
    const int w = kGridWidth / 2;
    const int h = kGridHeight / 2;
    return QRect(kGridLeft + (index % 2) * w, kGridTop + (index / 2) * h, w, h);
}

void VyrSession::TearDown()
{
    for (QProcess* p : {&vyr, &cameras, &account})
        Stop(*p);
}

void VyrSession::StartFakes(const QList<int>& cameraIds, const QStringList& simulatorOptions,
                            const QStringList& accountOptions)
{
    ASSERT_TRUE(folder.CopyProgram("Vyr"));
    QStringList accountArgs{"--user", "alice:Secret#1", "--lifetime", "600"};
    // Port 0 lets the system choose, so the real ports are known only from the lines read once the
    // simulator is ready.
    QStringList simulatorArgs{"--listen",   "127.0.0.1:0", "--relay",    "127.0.0.1:0", "--dispatch",
                              "127.0.0.1:0", "--state",    "127.0.0.1:0", "--lifetime", "600"};
    for (int id : cameraIds) {
        accountArgs << "--device" << QString("alice:%1:admin:pw").arg(id);
        simulatorArgs << "--device" << QString("%1:admin:pw").arg(id);
    }
    account.start(VYR_ACCOUNT_SIM, accountArgs + accountOptions);
    ASSERT_TRUE(ReadUntilReady(account, accountLines));
    // Without a user line the split gives a single empty part, so the size check stops here before
    // user[1] is read.
    const QStringList user = accountLines.value("user").value(0).split(' ');  // name id token
    ASSERT_EQ(user.size(), 3);
    userId = user[1];
    token = user[2];
    cameras.setProcessChannelMode(QProcess::SeparateChannels);
    cameras.start(VYR_DEVICE_SIM, simulatorArgs + simulatorOptions);
    ASSERT_TRUE(ReadUntilReady(cameras, cameraLines));
    WriteConfig();
}

void VyrSession::WriteConfig()
{
    const QString config = folder.Path() + "/vyr.conf";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FakeServicesConfig(accountLines, cameraLines));
    // Closing writes out what is still buffered, before a program is started that reads the file.
    file.close();
    folder.SetVariable("VYR_CONFIG", config);
}

void VyrSession::StartVyr()
{
    folder.SetVariable("VYR_ACCESS_TOKEN", token);
    LaunchVyr({"-M", "L", "-UI", userId, "-LOG", "1"});
}

void VyrSession::LaunchVyr(const QStringList& args)
{
    folder.SetVariable("VYR_AUTOMATION", folder.RunDir());
    folder.SetVariable("LC_ALL", "en_US.UTF-8");
    folder.Start(vyr, "Vyr", args);
    window = folder.WaitForWindow(vyr.processId(), "Vyr", kDeadlineMs);
    ASSERT_NE(window, 0u);
    // The window may be made again and takes its size after it is mapped: it has settled once
    // it holds the same place twice in a row at its full size.
    QRect last;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The id is looked up on every poll because a window made again has a new one; with
            // none visible the old id stays.
            const QList<quint32> shown = ProgramFolder::VisibleWindows(vyr.processId(), "Vyr");
            if (!shown.isEmpty())
                window = shown.first();
            const QRect now = WindowGeometry(window);
            // An unreadable geometry is an empty rectangle and equals the initial last, so the
            // width test is what keeps it from counting as settled.
            const bool settled = now == last && now.width() >= 1280;
            last = now;
            if (!settled)
                QTest::qWait(200);
            return settled;
        },
        kDeadlineMs));
    place = last;
    // A test may launch Vyr again, so a connection to an earlier run is dropped first.
    hook.Disconnect();
    ASSERT_TRUE(hook.Connect(folder.RunDir(), "Vyr"));
}

void VyrSession::KillVyr()
{
    ::kill(pid_t(vyr.processId()), SIGKILL);
    ASSERT_TRUE(vyr.waitForFinished(10000));
}

void VyrSession::Click(QPoint inWindow, int count) const
{
    DismissLoadHint();
    const QPoint at = place.topLeft() + inWindow;
    QProcess xdotool;
    // The pointer leaves the window afterwards, so no button shows its hover picture.
    const QPoint away = place.bottomRight() + QPoint(50, 50);
    // One xdotool run does the move, the clicks and the move away in order; count 2 gives two
    // presses of button 1, 60 ms apart.
    xdotool.start("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                              QString::number(count), "--delay", "60", "1", "mousemove", QString::number(away.x()),
                              QString::number(away.y())});
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    ASSERT_EQ(xdotool.exitCode(), 0);
}

void VyrSession::DismissLoadHint() const
{
    if (vyr.state() != QProcess::Running)
        return;
    for (quint32 id : ProgramFolder::VisibleWindows(vyr.processId(), "Vyr")) {
        if (id == window)
            continue;
        // The hint is told from Vyr's other windows by its exact size alone, so a change to the
        // dialog's size must be followed here and in the button's offset.
        const QRect hint = WindowGeometry(id);
        if (hint.size() != QSize(440, 350))
            continue;
        // Its one button, "Got it".
        const QPoint button = hint.topLeft() + QPoint(361, 301);
        QProcess::execute("xdotool", {"mousemove", QString::number(button.x()), QString::number(button.y()),
                                      "click", "1"});
    }
}

QImage VyrSession::Grab() const
{
    // Window 0 means the whole screen, so whatever covers Vyr is in the picture too.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void VyrSession::OpenPreview(int row, int previewWindow)
{
    Click(PreviewWindow(previewWindow).center());
    // Row 2, for example, is clicked at y = 195 + 2 * 34 = 263.
    Click(QPoint(kTreeRowX, kTreeFirstRow + row * kTreeRowHeight), 2);
    const bool moves = PictureMoves(previewWindow, kDeadlineMs);
    if (!moves)
        Grab().save(QString("faults-no-picture-%1.png").arg(previewWindow));
    EXPECT_TRUE(moves) << "window " << previewWindow;
}

bool VyrSession::PictureMoves(int previewWindow, int ms) const
{
    // Inside the window's frame, below its state tag and above its name.
    const QRect area = PreviewWindow(previewWindow).adjusted(20, 50, -20, -50);
    const auto picture = [&] {
        DismissLoadHint();
        // The copy starts at its own (0, 0), so the sampling below counts from the area's corner,
        // not the window's.
        return Grab().copy(area);
    };
    // The window's own animations sit in its middle, so only the sides count.
    const auto sides = [&area](int x) { return std::abs(x - area.width() / 2) > 90; };
    // Later pictures are compared with this first one, not with the one before. The area is 473
    // wide, so sampled columns up to 144 and from 328 count.
    const QImage first = picture();
    return QTest::qWaitFor(
        [&] {
            const QImage now = picture();
            bool changed = false;
            QSet<QRgb> colours;  // a camera's picture, not the window's own grey pages: many colours
            for (int y = 0; y < now.height(); y += 8)
                for (int x = 0; x < now.width(); x += 8)
                    if (sides(x)) {
                        changed |= now.pixel(x, y) != first.pixel(x, y);
                        colours.insert(now.pixel(x, y));
                    }
            // Both tests must hold in the same picture, so a changing page with fewer than six
            // sampled colours does not pass.
            return changed && colours.size() >= 6;
        },
        ms);
}

bool VyrSession::ShowsText(const QString& part, int ms)
{
    return !hook.WaitForObject({{"textContains", part}}, ms).isEmpty();
}

QString VyrSession::LogText() const
{
    // The name follows the date at the call, and a file that cannot be opened reads as empty text.
    QFile file(folder.Bin() + "/LOG/Vyr(" + QDate::currentDate().toString("yyyy-MM-dd") + ").log");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString VyrSession::AccountRequests() const
{
    return AccountControl("requests");
}

QString VyrSession::AccountControl(const QString& pathAndQuery) const
{
    QProcess control;
    // Both arguments are filled in at once, so a percent sign in pathAndQuery is not taken for a
    // placeholder. Without -f, curl also returns the body of an HTTP error.
    control.start("curl", {"-s", QString("http://%1/control/%2").arg(accountLines.value("account").value(0), pathAndQuery)});
    control.waitForFinished(10000);
    return QString::fromUtf8(control.readAllStandardOutput());
}
