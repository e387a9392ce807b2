// The real Vyr's settings and saved-files pages under Xvfb, used with xdotool clicks: a
// setting changed on the page is in the settings file after the program ends, and the saved
// files page shows the picture and the recording the test put in the folders.
#include "IniReader.h"
#include "MediaTool.h"
#include "ProgramFolder.h"
#include "WindowClicker.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

namespace {

constexpr int kDeadlineMs = 60000;

// Places in the window, from its top-left corner: the 10 px shadow, the 59 px top bar, then the
// 60 px left bar whose 60 x 60 entries start 20 px down.
QPoint LeftBarEntry(int index)
{
    return QPoint(10 + 30, 10 + 59 + 20 + 60 * index + 30);
}
const QPoint kCloseButton(10 + 1280 - 5 - 15 - 10, 10 + 59 / 2);
// The files page's "视频" tab, right of "图片" in the tab row over the file column.
const QPoint kVideoTab(203, 104);
// The settings page's "消息免打扰" box, first in the recording-settings row.
const QPoint kNotMessagesBox(325, 392);
// The settings page's background, right of the path buttons.
const QPoint kSetPageBackground(1200, 170);
// Pixels near colour inside the image.
int CountNear(const QImage& image, const QColor& colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                             && std::abs(c.blue() - colour.blue()) <= tolerance
                         ? 1
                         : 0;
        }
    return count;
}

class VyrSetPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.CopyProgram("Vyr"));
        for (const char* sub : {"files/Record", "files/Screenshot"})
            ASSERT_TRUE(QDir(folder.Path()).mkpath(sub));
        // The program ends on its close button, and looks for its files where the test put them.
        QSettings store(folder.IniPath(), QSettings::IniFormat);
        store.setValue("SystemConfig/minFlag", false);
        store.setValue("SystemConfig/notMessagesFlag", false);
        store.setValue("SystemConfig/hintMusicFlag", true);
        store.setValue("Path/recordPath", QUrl::fromLocalFile(RecordDir()).toString() + "/");
        store.setValue("Path/picPath", QUrl::fromLocalFile(PictureDir()).toString() + "/");
    }
    void TearDown() override
    {
        if (vyr.state() != QProcess::NotRunning) {
            vyr.kill();
            vyr.waitForFinished(10000);
        }
    }

    QString RecordDir() const { return folder.Path() + "/files/Record"; }
    QString PictureDir() const { return folder.Path() + "/files/Screenshot"; }

    // Starts Vyr without an account; false when its window does not come.
    bool Start()
    {
        folder.Start(vyr, "Vyr", {"-M", "N"});
        window = folder.WaitForWindow(vyr.processId(), "Vyr", kDeadlineMs);
        if (window == 0)
            return false;
        clicker.emplace(vyr.processId(), window);
        origin = clicker->Origin();
        return true;
    }

    // Clicks at a place of the window until effect holds; a busy machine's load hint blocks the
    // window until it is answered.
    bool ClickUntil(const QPoint& inWindow, const std::function<bool()>& effect)
    {
        return clicker->ClickUntil(inWindow, effect, kDeadlineMs / 3);
    }

    // The window as the screen shows it (its alpha channel keeps a grab of the window blank).
    QImage Shot() const
    {
        const QSize size = ProgramFolder::WindowSize(window);
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x(), origin.y(), size.width(), size.height())
            .toImage();
    }

    // The file column shows a tile of colour: most of a 174 x 100 face above its 28 px band.
    bool ShowsTile(const QColor& colour, int tolerance) const
    {
        const QImage column = Shot().copy(10 + 60, 10 + 59, 190, 661);
        return CountNear(column, colour, tolerance) >= 174 * (100 - 28) * 9 / 10;
    }

    ProgramFolder folder;
    QProcess vyr;
    quint32 window = 0;
    QPoint origin;
    std::optional<WindowClicker> clicker;
};

TEST_F(VyrSetPageTest, SavedFilesShowTheFolderContentsAndAChangedSettingIsStored)
{
    // A red picture and a three-second recording, made by ffmpeg.
    ASSERT_TRUE(MediaTool::Ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=320x180", "-frames:v", "1",
                                   PictureDir() + "/20260101120000.jpg"}));
    ASSERT_TRUE(MediaTool::Ffmpeg({"-f", "lavfi", "-i", "testsrc2=d=3:s=320x180:r=25", "-c:v", "libx264",
                                   "-pix_fmt", "yuv420p", RecordDir() + "/20260101120000.mp4"}));
    ASSERT_TRUE(Start());

    EXPECT_TRUE(ClickUntil(LeftBarEntry(2), [&] { return ShowsTile(QColor(255, 0, 0), 40); }))
        << "the picture's thumbnail";
    EXPECT_TRUE(ClickUntil(kVideoTab, [&] { return ShowsTile(QColor("#5e5e5e"), 2); })) << "the recording's tile";

    ASSERT_TRUE(ClickUntil(LeftBarEntry(4), [&] {
        const QImage shot = Shot();
        return !shot.isNull() && shot.pixelColor(kSetPageBackground) == QColor("#f7f7f7");
    })) << "the settings page";
    // Written at once: quiet messages turn the alert sound off.
    EXPECT_TRUE(ClickUntil(kNotMessagesBox, [&] {
        return ReadIniWithPython(folder.IniPath(), "SystemConfig/notMessagesFlag") == QString("true");
    }));
    ASSERT_TRUE(ClickUntil(kCloseButton, [&] { return vyr.state() == QProcess::NotRunning; }));
    EXPECT_EQ(vyr.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vyr.exitCode(), 0);
    EXPECT_EQ(ReadIniWithPython(folder.IniPath(), "SystemConfig/notMessagesFlag"), QString("true"));
    EXPECT_EQ(ReadIniWithPython(folder.IniPath(), "SystemConfig/hintMusicFlag"), QString("false"));
}

}  // namespace
