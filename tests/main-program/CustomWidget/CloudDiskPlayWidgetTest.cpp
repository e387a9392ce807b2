/*
 * Drives the player window through its buttons, its public calls and its children's signals, and
 * checks what it reports and shows. The fixture writes the window's signals to one list in the
 * order they arrive, so a test can compare whole sequences. Play() brings the window to a playing
 * state and then empties that list, which leaves the signals of the step under test. Sound is
 * followed through a shared atomic number that the window's volume port is given; tests wait for
 * it to change instead of reading it at once.
 */
#include "CloudDiskPlayWidget.h"
#include "PlayProgressBar.h"
#include "SavePaths.h"
#include "ScreenshotSucHint.h"
#include "VolumePort.h"
#include "VolumeWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/Text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// A grey I420 picture.
QByteArray Picture(int width, int height)
{
    // I420 has one brightness byte per pixel and two colour planes of a quarter of that size: 64 x
    // 48 gives 3072 + 2 x 768 = 4608 bytes. Both sides should be even.
    return QByteArray(width * height * 3 / 2, char(0x80));
}

class CloudDiskPlayWidgetTest : public ::testing::Test {
protected:
    // The volume starts at -1, which is no real level, so a later 0.5 proves that something was
    // written. The factory keeps its own copy of the shared pointer.
    CloudDiskPlayWidgetTest()
        : volume(std::make_shared<std::atomic<double>>(-1))
        , window(nullptr, [v = volume](int) { return std::make_unique<VolumePort>(v); })
    {
        // Names and signals are paired by index, so both arrays must keep the same order and the
        // loop's count must match their length.
        const char* names[] = {"sigStart",        "sigStop",      "sigPlayAgain", "sigPlayOver",
                               "sigPreVideo",     "sigNextVideo", "sigStopPlay",  "sigStartDownload"};
        using Signal = void (CloudDiskPlayWidget::*)();
        const Signal signals_[] = {&CloudDiskPlayWidget::sigStart,       &CloudDiskPlayWidget::sigStop,
                                   &CloudDiskPlayWidget::sigPlayAgain,   &CloudDiskPlayWidget::sigPlayOver,
                                   &CloudDiskPlayWidget::sigPreVideo,    &CloudDiskPlayWidget::sigNextVideo,
                                   &CloudDiskPlayWidget::sigStopPlay,    &CloudDiskPlayWidget::sigStartDownload};
        for (int i = 0; i < 8; ++i) {
            const QString name = QString::fromLatin1(names[i]);
            QObject::connect(&window, signals_[i], &window, [this, name] { emitted << name; });
        }
        // This signal carries a number, so it does not fit the array; it is logged with its value,
        // as in "sigJumpProgress(42)".
        QObject::connect(&window, &CloudDiskPlayWidget::sigJumpProgress, &window,
                         [this](int seconds) { emitted << QStringLiteral("sigJumpProgress(%1)").arg(seconds); });
    }

    template <typename T>
    T* Child(const char* name) const
    {
        // A missing child is reported by name. EXPECT is used because the fatal ASSERT macros do
        // not work in a function that returns a value.
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // A file prepared as the owner prepares it, playing its first picture.
    void Play(const QString& total = QStringLiteral("99:59"))
    {
        window.Start();
        window.SetDeviceId(35890616);
        window.SetTotalTime(total);
        window.SetPreDisabled(false);
        window.SetNextDisabled(false);
        window.show();
        // Success has to be set before the first picture, since a picture that arrives earlier is
        // dropped.
        window.SetPlayResult(true);
        window.PlayVideo(Picture(64, 48), 64, 48);
        // Drops what the preparation itself emitted.
        emitted.clear();
    }

    // The button is expected to be checked once the file has ended, and unchecked again after a
    // jump or a close.
    bool PlayChecked() const { return Child<QYkWidget::CheckBox>("playButton")->IsChecked(); }

    // The progress bar's texts: current and total.
    QStringList ProgressTexts() const
    {
        QStringList texts;
        // The texts come in no promised role, so callers search the list for a time instead of
        // using a position.
        for (auto* text : Child<PlayProgressBar>("progressBar")->findChildren<QYkWidget::Text*>())
            texts << text->GetText();
        return texts;
    }

    // Must stay declared before the window: members are built in this order, and the window's
    // initialiser captures this pointer.
    std::shared_ptr<std::atomic<double>> volume;
    CloudDiskPlayWidget window;
    QStringList emitted;
};

}  // namespace

TEST_F(CloudDiskPlayWidgetTest, PreviousAndNextPauseFirstAndResumeOrReplay)
{
    Play();
    Child<QYkWidget::IButton>("nextButton")->click();
    // From the playing state the request for the next file comes last, after sigStart and sigStop.
    EXPECT_EQ(emitted, (QStringList{"sigStart", "sigStop", "sigNextVideo"}));

    Play();
    window.PlayOver();
    EXPECT_TRUE(PlayChecked());
    emitted.clear();
    Child<QYkWidget::IButton>("nextButton")->click();
    // Once the file has ended, sigPlayAgain takes the place of sigStart; the rest of the sequence
    // is the same.
    EXPECT_EQ(emitted, (QStringList{"sigPlayAgain", "sigStop", "sigNextVideo"}));

    Play();
    Child<QYkWidget::IButton>("previousButton")->click();
    EXPECT_EQ(emitted, (QStringList{"sigStart", "sigStop", "sigPreVideo"}));
}

TEST_F(CloudDiskPlayWidgetTest, PauseResumeAndCloseWhilePaused)
{
    Play();
    auto* play = Child<QYkWidget::CheckBox>("playButton");
    play->click();
    EXPECT_EQ(emitted, QStringList{"sigStop"});
    emitted.clear();
    window.close();
    // Closing a paused window emits sigStart before sigStopPlay, so the owner sees the pause
    // lifted before the stop.
    EXPECT_EQ(emitted, (QStringList{"sigStart", "sigStopPlay"}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(PlayChecked());
}

TEST_F(CloudDiskPlayWidgetTest, TwoEndReportsGiveOnePlayOver)
{
    Play();
    auto* progress = Child<PlayProgressBar>("progressBar");
    // The end can be noticed by the bar or told by the owner. When the bar is first, the window
    // reports it once and the owner's later call adds nothing.
    emit progress->sigPlayOver();
    window.PlayOver();
    EXPECT_EQ(emitted, QStringList{"sigPlayOver"});
    EXPECT_TRUE(PlayChecked());

    Play();
    // When the owner is first, it already knows, so neither this call nor the bar's late signal
    // reports anything.
    window.PlayOver();
    emit progress->sigPlayOver();
    EXPECT_TRUE(emitted.isEmpty()) << emitted.join(',').toStdString();
    EXPECT_TRUE(PlayChecked());
}

TEST_F(CloudDiskPlayWidgetTest, JumpWhilePausedOrEndedOnlyReportsThePosition)
{
    Play();
    Child<QYkWidget::CheckBox>("playButton")->click();
    emitted.clear();
    emit Child<PlayProgressBar>("progressBar")->sigJumpProgress(42);
    EXPECT_EQ(emitted, QStringList{"sigJumpProgress(42)"});
    // The jump sets the button back to playing without a sigStart; the position is the one thing
    // reported.
    EXPECT_FALSE(PlayChecked());

    Play();
    window.PlayOver();
    emit Child<PlayProgressBar>("progressBar")->sigJumpProgress(7);
    EXPECT_EQ(emitted, QStringList{"sigJumpProgress(7)"});
    EXPECT_FALSE(PlayChecked());
}

TEST_F(CloudDiskPlayWidgetTest, PlayTimeMovesTheBarWithinTheFileOnly)
{
    Play();
    const qint64 base = 1590000000;
    // The first stamp becomes the zero point, so an absolute time in seconds shows as 00:00.
    window.SetPlayTime(base);
    EXPECT_TRUE(ProgressTexts().contains("00:00")) << ProgressTexts().join(',').toStdString();
    // 2999 seconds past the base is 49 x 60 + 59, hence 49:59. One second more would read 50:00,
    // but the bar is expected to stay where it was.
    window.SetPlayTime(base + 2999);
    EXPECT_TRUE(ProgressTexts().contains("49:59")) << ProgressTexts().join(',').toStdString();
    window.SetPlayTime(base + 3000);
    EXPECT_TRUE(ProgressTexts().contains("49:59")) << ProgressTexts().join(',').toStdString();
    // An earlier stamp becomes the base: one second past it shows 00:01.
    window.SetPlayTime(base - 100);
    window.SetPlayTime(base - 99);
    EXPECT_TRUE(ProgressTexts().contains("00:01")) << ProgressTexts().join(',').toStdString();
}

TEST_F(CloudDiskPlayWidgetTest, ANewFileShowsTheDefaultVolumeButKeepsTheSound)
{
    auto* slider = Child<VolumeWidget>("volumeSlider");
    // The starting level reaches the output as a fraction: 50 on the slider is 0.5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return volume->load() == 0.5; }, 10000));
    Play();
    slider->SetVolume(20);
    // The test emits the signal itself, as a user's move would, to pass the new level on to the
    // output.
    emit slider->sigVolumeChange(20);
    // Compared with a small tolerance, because 0.2 has no exact binary form.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(volume->load() - 0.2) < 1e-9; }, 10000));
    window.Start();
    EXPECT_EQ(slider->Volume(), 50);
    // Moving the slider later reaches the output, so an unchanged level here is no lag.
    emit slider->sigVolumeChange(30);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qAbs(volume->load() - 0.3) < 1e-9; }, 10000));
}

TEST_F(CloudDiskPlayWidgetTest, PicturesBeforeASuccessfulPlayOrAfterTheEndAreDropped)
{
    window.Start();
    window.show();
    window.PlayVideo(Picture(64, 48), 64, 48);
    // No successful result was set, so the picture was dropped and there is nothing to save.
    EXPECT_FALSE(window.Screenshot(QDir::temp().filePath("unused.jpg")));
    window.SetPlayResult(false);
    EXPECT_TRUE(Child<QWidget>("failHint")->isVisible());
    EXPECT_FALSE(Child<QWidget>("playButton")->isEnabled());
    EXPECT_FALSE(Child<QWidget>("downloadButton")->isEnabled());
    EXPECT_FALSE(Child<QWidget>("screenshotButton")->isEnabled());
}

TEST_F(CloudDiskPlayWidgetTest, DownloadShowsTheNoticeAndAsks)
{
    Play();
    Child<QYkWidget::IButton>("downloadButton")->click();
    EXPECT_EQ(emitted, QStringList{"sigStartDownload"});
    auto* notice = Child<QWidget>("downloadNotice");
    EXPECT_TRUE(notice->isVisible());
    // The notice must go away by itself; nothing in the test closes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 5000));
}

TEST_F(CloudDiskPlayWidgetTest, ScreenshotsAreNamedByDeviceAndTimeAndNumbered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(folder.path() + "/").toString());
    Play();
    // A size other than Play()'s 64 x 48, so the size read from the file shows that the latest
    // picture was saved.
    window.PlayVideo(Picture(320, 240), 320, 240);

    // Both names come from one second; a tick between them starts the pair again.
    QStringList names;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Cleared before each attempt, so that the numbering starts afresh and exactly two files
        // are left to compare.
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.filePath(name));
        ASSERT_TRUE(window.Screenshot(QString()));
        ASSERT_TRUE(window.Screenshot(QString()));
        // Sorted by name, the numbered file comes first and the one with the device number second.
        names = QDir(folder.path()).entryList({"*.jpg"}, QDir::Files, QDir::Name);
        ASSERT_EQ(names.size(), 2);
        // Cuts the time out of both names: the part before "_" in the first, and the part between
        // "-" and "." in the second. If they are equal, both shots fell into the same second.
        if (names[0].section('_', 0, 0) == names[1].section('-', 1).section('.', 0, 0))
            break;
    }
    const QString time = names[1].section('-', 1).section('.', 0, 0);
    EXPECT_EQ(names[1], "35890616-" + time + ".jpg");
    EXPECT_EQ(names[0], time + "_1.jpg");

    QProcess probe;
    // Needs ffprobe on the search path. It prints the first video stream's width and height as
    // bare values joined by a comma.
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
                            "csv=p=0", folder.filePath(names[1])});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), "320,240");
    EXPECT_FALSE(window.findChildren<ScreenshotSucHint*>().isEmpty());
}

TEST_F(CloudDiskPlayWidgetTest, APictureFolderThatIsAFileGivesFalseAndNoToast)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString blocker = folder.filePath("pictures");
    QFile file(blocker);
    // Opening for writing creates an empty file, which then stands where the picture folder would
    // have to be, so no picture can be saved beneath it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SavePaths::SetPicturePathUrl(QUrl::fromLocalFile(blocker + "/").toString());
    Play();
    EXPECT_FALSE(window.Screenshot(QString()));
    EXPECT_TRUE(window.findChildren<ScreenshotSucHint*>().isEmpty());
}
