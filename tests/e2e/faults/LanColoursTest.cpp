// The real Vyr without an account against four cameras of one colour each, every camera its
// own simulator on 127.0.0.2 .. 127.0.0.5 at one LAN port, listed in the settings file by the
// device list's own store: each double-clicked in the tree lands in the focused window, and the
// screen as the X server holds it shows its colour there.
#include "ColourStreams.h"
#include "DevListStore.h"
#include "MediaTool.h"
#include "VyrSession.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int kCameras = 4;
constexpr int kFirstId = 3100001;
constexpr const char* kPassword = "pw-cam";

bool Near(QRgb shown, QRgb colour)
{
    return std::abs(qRed(shown) - qRed(colour)) <= 16 && std::abs(qGreen(shown) - qGreen(colour)) <= 16 &&
           std::abs(qBlue(shown) - qBlue(colour)) <= 16;
}

QString ColourName(QRgb colour)
{
    return QString("0x%1").arg(colour & 0xFFFFFF, 6, 16, QChar('0'));
}

// The whole screen as the X server holds it; null when import failed.
QImage ScreenShot(const QString& path)
{
    QFile::remove(path);
    QProcess import;
    import.start("import", {"-window", "root", path});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return {};
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QRect GlobalRect(const QJsonObject& described)
{
    return QRect(described["x"].toInt(), described["y"].toInt(), described["w"].toInt(), described["h"].toInt());
}

}  // namespace

class LanColoursTest : public VyrSession {
protected:
    void TearDown() override
    {
        for (auto& camera : lanCameras)
            if (camera->state() != QProcess::NotRunning) {
                camera->kill();
                camera->waitForFinished(10000);
            }
        VyrSession::TearDown();
    }

    // Camera i on 127.0.0.(2 + i) at port (0: the system's choice); its port, 0 when it did not start.
    int StartLanCamera(int i, int port)
    {
        const QString device = QString("%1:admin:%2:colour=%3")
                                   .arg(kFirstId + i)
                                   .arg(kPassword, ColourName(PreviewPageTest::CameraColour(i)));
        auto camera = std::make_unique<QProcess>();
        camera->start(VYR_DEVICE_SIM, {"--device", device, "--listen", QString("127.0.0.%1:%2").arg(2 + i).arg(port),
                                       "--hd-size", "640x360", "--sd-size", "640x360", "--audio-file", "none",
                                       "--lifetime", "600"});
        FakePeerLines lines;
        const bool ready = ReadUntilReady(*camera, lines);
        if (!ready)
            ADD_FAILURE() << "camera " << i << ": " << camera->readAllStandardError().toStdString();
        lanCameras.push_back(std::move(camera));
        return ready ? PortOf(lines, "device").toInt() : 0;
    }

    // The program's list without an account (user 0), written as the program writes it.
    void WriteDeviceList(int lanPort)
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.ConfigDir());
        DevListSystem::Group all;
        all.expand = true;
        for (int i = 0; i < kCameras; ++i) {
            YK::Protocol::Device::Info info;
            info.id = kFirstId + i;
            info.ip = "127.0.0." + std::to_string(2 + i);
            info.port = lanPort;
            info.userName = "admin";
            info.password = kPassword;
            all.devList.append(info);
        }
        DevListStore(0).Write({all}, {});
    }

    // The visible preview windows on the screen, row by row.
    QList<QRect> PreviewWindows()
    {
        QList<QRect> windows;
        for (const QJsonValue& found : hook.Find({{"class", "PreviewWidget"}}))
            windows << GlobalRect(found.toObject());
        std::sort(windows.begin(), windows.end(), [](const QRect& a, const QRect& b) {
            return std::make_pair(a.y(), a.x()) < std::make_pair(b.y(), b.x());
        });
        return windows;
    }

    std::vector<std::unique_ptr<QProcess>> lanCameras;
};

TEST_F(LanColoursTest, CamerasDoubleClickedInTheTreeShowTheirColours)
{
    ASSERT_TRUE(folder.CopyProgram("Vyr"));
    const int lanPort = StartLanCamera(0, 0);
    ASSERT_NE(lanPort, 0);
    for (int i = 1; i < kCameras; ++i)
        ASSERT_EQ(StartLanCamera(i, lanPort), lanPort) << "camera " << i;
    // Relay and dispatch lead to dead loopback addresses: a log-in tries the LAN address only.
    const QString config = folder.Path() + "/vyr.conf";
    ASSERT_TRUE(MediaTool::WriteFile(
        config, QString("device.lanPort=%1\ndevice.builtInRelay=127.0.0.10\ndevice.relayTable1=127.0.0.11\n"
                        "device.relayTable2=127.0.0.12\ndevice.dispatchTable1=127.0.0.13\n"
                        "device.dispatchTable2=127.0.0.14\ndevice.dispatchHost=127.0.0.15\n"
                        "update.url=http://127.0.0.1:9/\ndevicealarm.url=http://127.0.0.1:9/\n"
                        "alarmpush.servers=127.0.0.1:9\n")
                    .arg(lanPort)
                    .toUtf8()));
    folder.SetVariable("VYR_CONFIG", config);
    WriteDeviceList(lanPort);
    ASSERT_TRUE(QFile::exists(folder.IniPath()));

    LaunchVyr({"-M", "N", "-LOG", "1"});
    // The tree's rows: one rows widget for the one group, a row per camera in list order.
    QJsonObject rowsWidget;
    QJsonArray rows;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QJsonArray found = hook.Find({{"class", "ItemWidget"}});
            if (found.isEmpty())
                return false;
            rowsWidget = found.first().toObject();
            rows = hook.Call({{"cmd", "read"}, {"id", rowsWidget["id"]}, {"property", "rows"}})["value"].toArray();
            return rows.size() == kCameras;
        },
        kDeadlineMs))
        << "rows: " << QJsonDocument(rows).toJson().toStdString();
    const QList<QRect> windows = PreviewWindows();
    ASSERT_GE(windows.size(), kCameras);

    for (int i = 0; i < kCameras; ++i) {
        ASSERT_TRUE(rows[i].toString().startsWith(QString("ID:%1\t").arg(kFirstId + i))) << rows[i].toString().toStdString();
        const QPoint row(GlobalRect(rowsWidget).x() + 60, GlobalRect(rowsWidget).y() + i * 34 + 17);
        Click(windows[i].center() - place.topLeft());
        Click(row - place.topLeft(), 2);
    }

    // Every window's centre, read from the screen, is its camera's colour once pictures flow.
    QImage screen;
    const auto showsColours = [&] {
        DismissLoadHint();
        screen = ScreenShot(folder.Path() + "/screen.png");
        if (screen.isNull())
            return false;
        for (int i = 0; i < kCameras; ++i)
            if (!Near(screen.pixel(windows[i].center()), PreviewPageTest::CameraColour(i)))
                return false;
        return true;
    };
    if (!QTest::qWaitFor(showsColours, kDeadlineMs))
        screen.save("lan-colours-screen.png");
    ASSERT_FALSE(screen.isNull());
    for (int i = 0; i < kCameras; ++i)
        EXPECT_TRUE(Near(screen.pixel(windows[i].center()), PreviewPageTest::CameraColour(i)))
            << "window " << i << " shows " << QColor(screen.pixel(windows[i].center())).name().toStdString();
}
