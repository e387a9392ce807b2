// The real Vyr's close button under Xvfb, clicked with xdotool: to the tray while a tray runs,
// or the end of the program when the settings say so.
#include "IniReader.h"
#include "ProgramFolder.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Where the close button sits, from the window's top-left corner: the 10 px shadow, then the
// 1280 px content whose top bar ends in the window buttons (124 x 59) and a 5 px gap; the
// close button is the last 20 px image before the buttons' 15 px end gap, centred in height.
const QPoint kCloseButton(10 + 1280 - 5 - 15 - 10, 10 + 59 / 2);

int Field(const QString& info, const char* name)
{
    return QRegularExpression(QString::fromLatin1(name) + ":\\s+(-?\\d+)").match(info).captured(1).toInt();
}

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

    // Starts Vyr without an account and clicks its close button; the window's id.
    quint32 StartAndClickClose()
    {
        folder.Start(vyr, "Vyr", {"-M", "N"});
        const quint32 id = folder.WaitForWindow(vyr.processId(), "Vyr");
        EXPECT_NE(id, 0u);
        if (id == 0)
            return 0;
        const QString info = ProgramFolder::WindowInfo(id);
        const QPoint at = QPoint(Field(info, "Absolute upper-left X"), Field(info, "Absolute upper-left Y")) + kCloseButton;
        QProcess click;
        // Away first: a synchronous move to where the pointer already is would wait forever.
        click.start("xdotool", {"mousemove", "0", "0", "mousemove", "--sync", QString::number(at.x()),
                                QString::number(at.y()), "click", "1"});
        EXPECT_TRUE(click.waitForFinished(10000));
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
    const quint32 id = StartAndClickClose();
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProgramFolder::WindowInfo(id).contains("IsUnMapped"); }, 10000))
        << ProgramFolder::WindowInfo(id).toStdString();
    EXPECT_FALSE(vyr.waitForFinished(1000));
    EXPECT_EQ(vyr.state(), QProcess::Running);
}

TEST_F(VyrCloseButtonTest, WithoutCloseToTrayTheProgramEndsAndSavesItsLists)
{
    SetMinFlag(false);
    ASSERT_NE(StartAndClickClose(), 0u);
    ASSERT_TRUE(vyr.waitForFinished(20000));
    EXPECT_EQ(vyr.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vyr.exitCode(), 0);
    EXPECT_TRUE(ReadIniWithPython(folder.IniPath(), "devices/0/HD").has_value());
}

}  // namespace
