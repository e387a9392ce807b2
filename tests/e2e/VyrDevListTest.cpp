// The real Vyr handed an account by the login program (-M L -UI, VYR_ACCESS_TOKEN) against
// the fake account service and two simulated cameras: the list comes from the account, both
// cameras are asked for their state, the list is saved and the device column is drawn.
#include "FakePeerLines.h"
#include "ProgramFolder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kDeadlineMs = 60000;
constexpr int kOnline = 2200001;
constexpr int kOffline = 2200002;

bool IniHasWithPython(const QString& file, const QString& section, const QString& key)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import configparser,sys\n"
                             "p=configparser.RawConfigParser(); p.optionxform=str; p.read(sys.argv[1])\n"
                             "sys.exit(0 if p.has_option(sys.argv[2], sys.argv[3]) else 1)",
                             file, section, key});
    return python.waitForFinished(10000) && python.exitCode() == 0;
}

}  // namespace

class VyrDevListTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (QProcess* p : {&vyr, &cameras, &account})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    ProgramFolder folder;
    QProcess account;
    QProcess cameras;
    QProcess vyr;
};

TEST_F(VyrDevListTest, AccountListIsPolledSavedAndDrawn)
{
    ASSERT_TRUE(folder.CopyProgram("Vyr"));
    account.start(VYR_ACCOUNT_SIM, {"--user", "alice:Secret#1", "--device",
                                    QString("alice:%1:admin:pw").arg(kOnline), "--device",
                                    QString("alice:%1:admin:pw").arg(kOffline), "--lifetime", "200"});
    FakePeerLines accountLines;
    ASSERT_TRUE(ReadUntilReady(account, accountLines));
    const QStringList user = accountLines.value("user").value(0).split(' ');  // name id token
    ASSERT_EQ(user.size(), 3);

    cameras.start(VYR_DEVICE_SIM, {"--device", QString("%1:admin:pw").arg(kOnline), "--device",
                                   QString("%1:admin:pw:offline").arg(kOffline), "--listen", "127.0.0.1:0",
                                   "--relay", "127.0.0.1:0", "--dispatch", "127.0.0.1:0", "--state",
                                   "127.0.0.1:0", "--lifetime", "200"});
    FakePeerLines cameraLines;
    ASSERT_TRUE(ReadUntilReady(cameras, cameraLines));

    const QString config = folder.Path() + "/vyr.conf";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FakeServicesConfig(accountLines, cameraLines));
    file.close();
    folder.SetVariable("VYR_CONFIG", config);
    folder.SetVariable("VYR_ACCESS_TOKEN", user[2]);

    folder.Start(vyr, "Vyr", {"-M", "L", "-UI", user[1]});
    const quint32 window = folder.WaitForWindow(vyr.processId(), "Vyr");
    ASSERT_NE(window, 0u);

    // The simulator prints "state <id> <state>" per answered state request.
    QSet<int> asked;
    QString cameraOutput;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            cameraOutput += QString::fromUtf8(cameras.readAllStandardOutput());
            for (const QString& line : cameraOutput.split('\n'))
                if (line.startsWith("state "))
                    asked.insert(line.section(' ', 1, 1).toInt());
            return asked.contains(kOnline) && asked.contains(kOffline);
        },
        kDeadlineMs))
        << cameraOutput.toStdString();

    QProcess control;
    control.start("curl", {"-s", QString("http://%1/control/requests").arg(accountLines.value("account").value(0))});
    ASSERT_TRUE(control.waitForFinished(10000));
    const QString requests = QString::fromUtf8(control.readAllStandardOutput());
    bool listAskedWithToken = false;
    for (const QString& line : requests.split('\n'))
        listAskedWithToken |= line.contains("\"suffix\":\"device/list\"") && line.contains(user[2]);
    EXPECT_TRUE(listAskedWithToken) << requests.toStdString();

    // The picture comes from the screen: the window's alpha channel keeps a grab of it blank.
    // It is taken again until the window has settled at its place and size.
    int length = 0;
    int barRows = 0;
    (void)QTest::qWaitFor(
        [&] {
            QProcess geometry;
            geometry.start("xdotool", {"getwindowgeometry", "--shell", QString::number(window)});
            if (!geometry.waitForFinished(10000))
                return false;
            QMap<QString, int> place;
            for (const QString& line : QString::fromUtf8(geometry.readAllStandardOutput()).split('\n'))
                place[line.section('=', 0, 0)] = line.section('=', 1).toInt();
            const QImage shot = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, place["X"], place["Y"], place["WIDTH"], place["HEIGHT"])
                                    .toImage();
            if (shot.isNull())
                return false;
            // The white device column: the first white run across the middle of the window (a
            // busy machine may show the load hint over the rest).
            const int y = shot.height() / 2;
            int start = 0;
            while (start < shot.width() && shot.pixelColor(start, y) != QColor("#ffffff"))
                ++start;
            length = 0;
            while (start + length < shot.width() && shot.pixelColor(start + length, y) == QColor("#ffffff"))
                ++length;
            // The bottom bar at the column's foot, above the window's shadow.
            barRows = 0;
            for (int row = y; row < shot.height() && start < shot.width(); ++row)
                barRows += shot.pixelColor(start + 10, row) == QColor("#f7f7f7") ? 1 : 0;
            return std::abs(length - 190) <= 1 && std::abs(barRows - 52) <= 2;
        },
        kDeadlineMs);
    EXPECT_NEAR(length, 190, 1);
    EXPECT_NEAR(barRows, 52, 2);

    // The list worker saves on every commit and state round.
    const QString section = "devices";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return IniHasWithPython(folder.IniPath(), section, user[1] + "\\group")
                && IniHasWithPython(folder.IniPath(), section, user[1] + "\\devlist");
        },
        kDeadlineMs));
    QSettings ini(folder.IniPath(), QSettings::IniFormat);
    QSet<int> saved;
    for (const QVariant& entry : ini.value("devices/" + user[1] + "/devlist").toList())
        saved.insert(entry.toMap().value("id").toInt());
    EXPECT_EQ(saved, (QSet<int>{kOnline, kOffline}));
}
