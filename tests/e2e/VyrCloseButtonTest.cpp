// The real Vyr's close button under Xvfb, clicked with xdotool: to the tray while a tray runs,
// or the end of the program when the settings say so.
#include "IniReader.h"
#include "ProgramFolder.h"
#include "WindowClicker.h"

#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Where the close button sits, from the window's top-left corner: the 10 px shadow, then the
// 1280 px content whose top bar ends in the window buttons (124 x 59) and a 5 px gap; the
// close button is the last 20 px image before the buttons' 15 px end gap, centred in height.
const QPoint kCloseButton(10 + 1280 - 5 - 15 - 10, 10 + 59 / 2);

class VyrCloseButtonTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.CopyProgram("Vyr")); }
    void TearDown() override
    {
        for (QProcess* p : {&vyr, &tray})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    void SetMinFlag(bool on)
    {
        QSettings store(folder.IniPath(), QSettings::IniFormat);
        store.setValue("SystemConfig/minFlag", on);
    }

    // Starts Vyr without an account and clicks its close button until effect holds (a busy
    // machine's load hint blocks the window until it is answered); the window's id.
    quint32 StartAndClickClose(const std::function<bool(quint32)>& effect)
    {
        folder.Start(vyr, "Vyr", {"-M", "N"});
        const quint32 id = folder.WaitForWindow(vyr.processId(), "Vyr");
        EXPECT_NE(id, 0u);
        if (id == 0)
            return 0;
        EXPECT_TRUE(WindowClicker(vyr.processId(), id).ClickUntil(kCloseButton, [&] { return effect(id); }, 20000));
        return id;
    }

    ProgramFolder folder;
    QProcess vyr;
    QProcess tray;
};

TEST_F(VyrCloseButtonTest, WithATrayTheWindowHidesAndTheProgramRuns)
{
    tray.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "64"});
    ASSERT_TRUE(tray.waitForStarted());
    SetMinFlag(true);
    const quint32 id = StartAndClickClose([](quint32 window) {
        return ProgramFolder::WindowInfo(window).contains("IsUnMapped");
    });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(ProgramFolder::WindowInfo(id).contains("IsUnMapped")) << ProgramFolder::WindowInfo(id).toStdString();
    EXPECT_FALSE(vyr.waitForFinished(1000));
    EXPECT_EQ(vyr.state(), QProcess::Running);
}

TEST_F(VyrCloseButtonTest, WithoutCloseToTrayTheProgramEndsAndSavesItsLists)
{
    SetMinFlag(false);
    ASSERT_NE(StartAndClickClose([&](quint32) { return vyr.state() == QProcess::NotRunning; }), 0u);
    ASSERT_EQ(vyr.state(), QProcess::NotRunning);
    EXPECT_EQ(vyr.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vyr.exitCode(), 0);
    EXPECT_TRUE(ReadIniWithPython(folder.IniPath(), "devices/0/HD").has_value());
}

}  // namespace
