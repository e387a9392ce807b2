/*
 * Tests the player window together with the reader that splits an MP4 file into pictures and
 * sound. PlayerRig joins the two by signals: pictures, sound and the play position go to the
 * window, and its stop, replay, jump and close requests go back to the reader. After Open has
 * started a file, the tests run the event loop until an effect shows, such as the end of the film,
 * and reach the controls by their object names.
 */
#include "LocalMedia.h"
#include "Mp4DisplayWidget.h"
#include "Mp4SpliterSystem.h"
#include "SavePaths.h"
#include "ScreenshotSucHint.h"
#include "SwitchModeWidget.h"
#include "VolumePort.h"
#include "VolumeWidget.h"
#include "render/GLYuvWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using YK::Protocol::Device::FrameData;

namespace {

// The window and the reader, connected as the main window connects them.
class PlayerRig {
public:
    // The volume starts at -1, so reading 0.5 later proves that it was written. The factory lambda
    // takes its own reference to the shared value, which therefore must be declared, and so
    // initialised, before the window.
    PlayerRig()
        : volume(std::make_shared<std::atomic<double>>(-1))
        , window(nullptr, [v = volume](int) { return std::make_unique<VolumePort>(v); })
    {
        spliter.SetPacing(false);
        // The window as context object puts this call on the window's thread when the reader emits
        // from another. The timestamp is divided down to seconds: 301000 becomes 301, shown as
        // 05:01.
        QObject::connect(&spliter, &Mp4SpliterSystem::sigSpliterFrameV, &window, [this](FrameData frame) {
            window.PlayVideo(QByteArray(frame.data.data(), int(frame.data.size())), frame.width, frame.height);
            window.UpdatePlayTime(frame.timestamp / 1000);
        });
        // Direct, so PlayAudio runs on the thread that emits the sound, without passing through
        // the window's event loop.
        QObject::connect(&spliter, &Mp4SpliterSystem::sigSpliterFrameA, &window, &Mp4DisplayWidget::PlayAudio,
                         Qt::DirectConnection);
        QObject::connect(&spliter, &Mp4SpliterSystem::sigPlayOver, &window, &Mp4DisplayWidget::PlayOver);
        QObject::connect(&window, &Mp4DisplayWidget::sigStopPlay, &window, [this] { spliter.StopPlay(); });
        QObject::connect(&window, &Mp4DisplayWidget::sigPlayAgain, &window, [this] { spliter.PlayAgain(); });
        QObject::connect(&window, &Mp4DisplayWidget::sigReStartPlay, &spliter, &Mp4SpliterSystem::ReStart);
        QObject::connect(&window, &Mp4DisplayWidget::sigJumpProgress, &window, [this](int seconds) {
            window.FinishJump();
            spliter.JumpProgress(seconds);
        });
        QObject::connect(&window, &Mp4DisplayWidget::sigClosePlay, &window, [this] { spliter.ClosePlay(); });
    }

    ~PlayerRig() { spliter.ClosePlay(); }

    void Open(const QString& path)
    {
        spliter.ClosePlay();
        window.Start();
        const PanoInfo info = spliter.ReadPanoInfo(path);
        window.SetPanoDisabled(info.installMode == 0);
        if (info.installMode != 0)
            window.SetPanoInfo(info);
        // Queued, so StartSpliter runs later from an event loop, not inside Open. It is looked up
        // by name at run time: a misspelling would still compile but start nothing.
        QMetaObject::invokeMethod(&spliter, "StartSpliter", Qt::QueuedConnection, Q_ARG(QString, path));
        const unsigned seconds = spliter.GetDuration(path);
        window.SetTotalTime(QString::asprintf("%02u:%02u", seconds / 60, seconds % 60));
        window.SetSubTitleText(QFileInfo(path).fileName());
        window.show();
        window.raise();
    }

    template <typename T>
    T* Child(const char* name) const
    {
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    bool Over() const { return Child<QYkWidget::CheckBox>("playButton")->IsChecked(); }

    std::shared_ptr<std::atomic<double>> volume;
    // Before the reader, which feeds it from its threads until it is gone.
    Mp4DisplayWidget window;
    Mp4SpliterSystem spliter;
};

QString Plain()
{
    // The screenshot test relies on this file name as the prefix of its pictures.
    return LocalMedia::Make("window.mp4", 1, 16000);
}

QStringList Pictures(const QString& folder)
{
    // Sorted by name, "x.jpg" comes before "x_1.jpg", since '.' sorts before '_'.
    return QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
}

}  // namespace

TEST(Mp4DisplayWidget, TheFirstPictureShowsTheVideoPage)
{
    PlayerRig rig;
    rig.window.Start();
    // The window is shown first, as a child of a hidden window would count as invisible anyway.
    rig.window.show();
    auto* video = rig.Child<GLYuvWidget>("video");
    EXPECT_FALSE(video->isVisible());
    rig.Open(Plain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->isVisible(); }, 30000));
}

TEST(Mp4DisplayWidget, InstallationModeZeroTurnsTheDisplayButtonAndTheTimeOff)
{
    PlayerRig rig;
    rig.Open(Plain());
    EXPECT_FALSE(rig.Child<QYkWidget::CheckBox>("displayButton")->isEnabled());
    EXPECT_TRUE(rig.Child<QWidget>("dateTimeHint")->isHidden());

    const QString fisheye = LocalMedia::WithPanoBox(Plain(), "fisheye.mp4", PanoInfo{2, 160, 120, 100, 1700000000000});
    // The same window opens both files, so the button and the time must also come back after
    // having been off.
    rig.Open(fisheye);
    EXPECT_TRUE(rig.Child<QYkWidget::CheckBox>("displayButton")->isEnabled());
    EXPECT_FALSE(rig.Child<QWidget>("dateTimeHint")->isHidden());
}

TEST(Mp4DisplayWidget, PopupALastEntryTurnsDewarpingOffAndIsSelectedAgain)
{
    PlayerRig rig;
    rig.Open(LocalMedia::WithPanoBox(Plain(), "fisheye2.mp4", PanoInfo{2, 160, 120, 100, 1700000000000}));
    auto* display = rig.Child<QYkWidget::CheckBox>("displayButton");
    auto* popup = rig.Child<SwitchModeWidget>("modePopupA");
    auto* video = rig.Child<GLYuvWidget>("video");
    const auto entries = [popup] { return popup->findChildren<QYkWidget::CheckBox*>(); };
    ASSERT_EQ(entries().size(), 6);

    display->click();
    ASSERT_TRUE(popup->isVisible());
    entries()[0]->click();  // cylinder view
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(display->IsChecked());
    EXPECT_TRUE(video->IsPanoHYEnabled());
    EXPECT_EQ(rig.window.ExpandMode(), 3);

    display->click();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(entries()[0]->IsChecked());
    entries()[5]->click();
    EXPECT_FALSE(video->IsPanoHYEnabled());
    EXPECT_EQ(rig.window.ExpandMode(), Mp4DisplayWidget::kNoExpandMode);

    // Reopening the popup must show the last choice, not fall back to the first entry, and must
    // not turn dewarping on by itself.
    display->click();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(entries()[5]->IsChecked());
    EXPECT_FALSE(entries()[0]->IsChecked());
    EXPECT_FALSE(video->IsPanoHYEnabled());
}

TEST(Mp4DisplayWidget, PicturesAfterTheEndAreIgnoredUntilAReplay)
{
    QTemporaryDir pictures;
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(pictures.path() + "/").toString());
    PlayerRig rig;
    rig.Open(Plain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Over(); }, 30000));

    // One picture in 4:2:0 layout: 3072 bytes of luma and half as much for both chroma planes,
    // 4608 in all.
    const QByteArray small(64 * 48 * 3 / 2, char(0x80));
    const auto shotSize = [&] {
        rig.Child<QPushButton>("screenshotButton")->click();
        const QStringList names = Pictures(pictures.path());
        return names.isEmpty() ? QSize() : QImage(pictures.path() + "/" + names.last()).size();
    };
    // The film is over, so this picture is dropped and the shot still has the film's 320 x 240.
    rig.window.PlayVideo(small, 64, 48);
    EXPECT_EQ(shotSize(), QSize(320, 240));

    rig.Child<QYkWidget::CheckBox>("playButton")->click();  // play again from the start
    EXPECT_FALSE(rig.Over());
    // No event loop runs in this test between the replay click and the shot, so pictures queued by
    // the reader cannot replace this one first.
    rig.window.PlayVideo(small, 64, 48);
    QDir(pictures.path()).removeRecursively();
    QDir().mkpath(pictures.path());
    EXPECT_EQ(shotSize(), QSize(64, 48));
    // The replay runs to its end again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Over(); }, 30000));
}

TEST(Mp4DisplayWidget, TheBarPassesFiveMinutesOnATenMinuteFile)
{
    const QString tenMinutes = LocalMedia::Make("ten-minutes.mp4", 600, 0, {}, QStringLiteral("64x64"), 1);
    PlayerRig rig;
    auto* current = rig.Child<QYkWidget::Text>("currentText");
    QStringList shown;
    // Connected after the rig's own handler, so the text has already been updated for the same
    // picture when it is read.
    QObject::connect(&rig.spliter, &Mp4SpliterSystem::sigSpliterFrameV, &rig.window,
                     [&](FrameData) { shown << current->GetText(); });
    rig.Open(tenMinutes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Over(); }, 120000));
    EXPECT_TRUE(shown.contains("05:01"));
    EXPECT_TRUE(shown.contains("09:59"));
    EXPECT_EQ(current->GetText(), "10:00");
}

TEST(Mp4DisplayWidget, ASecondScreenshotInOneSecondIsNumbered)
{
    QTemporaryDir pictures;
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(pictures.path() + "/").toString());
    PlayerRig rig;
    rig.Open(Plain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Over(); }, 30000));
    auto* button = rig.Child<QPushButton>("screenshotButton");

    // Two shots that straddle a second are taken again.
    QStringList names;
    for (int attempt = 0; attempt < 3 && names.size() != 2; ++attempt) {
        QDir(pictures.path()).removeRecursively();
        QDir().mkpath(pictures.path());
        const QString second = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
        button->click();
        button->click();
        // An unchanged second means that both clicks fell into it. Otherwise names stays empty and
        // the loop tries again, up to three attempts in all.
        if (QDateTime::currentDateTime().toString("yyyyMMddhhmmss") == second)
            names = Pictures(pictures.path());
    }
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].startsWith("window.mp4-")) << names[0].toStdString();
    EXPECT_EQ(names[1], QString(names[0]).replace(".jpg", "_1.jpg"));

    const QList<ScreenshotSucHint*> hints = rig.window.findChildren<ScreenshotSucHint*>();
    ASSERT_FALSE(hints.isEmpty());
    for (ScreenshotSucHint* hint : hints) {
        EXPECT_EQ(hint->x(), 16);
        // Hints do not stack: each one found has its bottom edge 118 px above the window's.
        EXPECT_EQ(hint->y(), rig.window.height() - hint->height() - 118);
        EXPECT_TRUE(hint->isVisible());
    }
}

TEST(Mp4DisplayWidget, OpeningAFileResetsTheVolume)
{
    PlayerRig rig;
    rig.Open(Plain());
    auto* slider = rig.Child<VolumeWidget>("volumeSlider");
    // 0.5 has an exact binary form and can be compared directly; 0.2 below has none and needs the
    // tolerance.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.volume->load() == 0.5; }, 10000));
    const QImage atHalf = slider->grab().toImage();

    emit slider->sigVolumeChange(20);
    slider->SetVolume(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(rig.volume->load() - 0.2) < 1e-9; }, 10000));
    EXPECT_NE(slider->grab().toImage(), atHalf);

    // The volume stands at 0.2 here, so waiting for 0.5 cannot succeed on the old value.
    rig.Open(Plain());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.volume->load() == 0.5; }, 10000));
    EXPECT_EQ(slider->grab().toImage(), atHalf);
}
