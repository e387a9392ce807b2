/*
 * Runs the saved-files page in a real main window, from scanning the folders to viewing, playing
 * and deleting files. Each test makes files of known age, opens the page, and then emits the
 * signals a user's actions would cause. Since lists are sorted newest first, the ages fix which
 * row a file takes. The deletion tests add a newer file while the question is open, which shifts
 * the rows and shows that the file, not its row number, is what gets deleted.
 */
#include "MyFilePageFixture.h"

#include "AlarmPicShowView.h"
#include "DelPicHintView.h"
#include "FileMenu.h"
#include "Mp4DisplayWidget.h"
#include "MyVideoList.h"
#include "widgets/IButton.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using MyFilePageTest = MyFilePageFixture;

TEST_F(MyFilePageTest, ScansListRegularFilesNewestFirstWhateverTheCase)
{
    MakePicture("b.jpg", 5);
    MakePicture("a.JPG", 1);
    // A folder with a picture's name: the scan must leave it out although the suffix matches.
    QDir().mkpath(PicFolder() + "x.jpg");
    MakeRecording("old.mp4", 10);
    MakeRecording("X.MP4", 2);
    Open(0);
    EXPECT_EQ(StackPage(), 0);
    EXPECT_EQ(PicNames(), (QStringList{"a.JPG", "b.jpg"}));
    emit view->sigGetMyVideoList();
    EXPECT_EQ(StackPage(), 1);
    EXPECT_EQ(VideoNames(), (QStringList{"X.MP4", "old.mp4"}));
}

TEST_F(MyFilePageTest, EmptyOrMissingFoldersShowTheEmptyPages)
{
    // The picture folder is missing while the recording folder exists but is empty, so the two
    // checks cover both cases.
    QDir(PicFolder()).removeRecursively();
    Open(0);
    EXPECT_EQ(StackPage(), 2);
    emit view->sigGetMyVideoList();
    EXPECT_EQ(StackPage(), 3);
}

TEST_F(MyFilePageTest, DurationsShowMinutesAndSeconds)
{
    // Minutes do not roll over into hours, so 7500 s reads 125:00. The largest 32-bit value gives
    // 00:00 rather than a huge number of minutes.
    const struct {
        unsigned seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {3, "00:03"}, {65, "01:05"}, {125 * 60, "125:00"}, {4294967295u, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordingDurationText(c.seconds), c.text) << c.seconds;
}

TEST_F(MyFilePageTest, TheMenuDeletesTheFileItWasOpenedFor)
{
    const QString chosen = MakePicture("chosen.jpg", 5);
    MakePicture("older.jpg", 9);
    Open(0);
    // chosen.jpg is the newer of the two, 5 minutes old against 9, so it stands in row 0.
    ShowMenu(0);
    ASSERT_TRUE(Menu()->isVisible());
    emit Menu()->sigDelFile();
    ASSERT_NE(DeleteQuestion(), nullptr);
    // A screenshot arrives while the question is open and takes row 0.
    const QString fresh = MakePicture("fresh.jpg", 0);
    emit view->sigGetMyPicList();
    ASSERT_EQ(PicNames().first(), "fresh.jpg");
    // By now fresh.jpg holds row 0 and chosen.jpg row 1. Deleting by the remembered row would
    // remove the wrong file.
    emit DeleteQuestion()->sigSure();
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_EQ(PicNames(), (QStringList{"fresh.jpg", "older.jpg"}));
}

TEST_F(MyFilePageTest, TheViewerStepsAndDeletesThePictureItShows)
{
    MakePicture("p0.jpg", 1);
    MakePicture("p1.jpg", 2);
    const QString last = MakePicture("p2.jpg", 3);
    Open(0);
    ShowPic(0);
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_TRUE(TextsOf(Viewer()).contains("p0.jpg"));
    // Ages 1, 2 and 3 minutes put p0 to p2 in rows 0 to 2, so two steps reach the last one.
    StepPicture(true);
    StepPicture(true);
    EXPECT_TRUE(TextsOf(Viewer()).contains("p2.jpg"));
    // Steps beyond either end stay on the list.
    StepPicture(true);
    EXPECT_TRUE(TextsOf(Viewer()).contains("p2.jpg"));

    DeleteInViewer();
    const QString fresh = MakePicture("fresh.jpg", 0);
    // The new picture pushes p2.jpg from row 2 to row 3 while the question about it is still open.
    emit view->sigGetMyPicList();
    emit DeleteQuestion()->sigSure();
    EXPECT_FALSE(QFile::exists(last));
    EXPECT_TRUE(QFile::exists(fresh));
    // The last picture went: the viewer moves to the one before it.
    EXPECT_TRUE(TextsOf(Viewer()).contains("p1.jpg"));
    // One step back from p1.jpg must give p0.jpg, which shows that the viewer's position was
    // adjusted to the shifted rows as well.
    StepPicture(false);
    EXPECT_TRUE(TextsOf(Viewer()).contains("p0.jpg"));
}

TEST_F(MyFilePageTest, DeletingTheLastPictureShowsTheEmptyPage)
{
    const QString only = MakePicture("only.jpg", 1);
    Open(0);
    ShowPic(0);
    DeleteInViewer();
    emit DeleteQuestion()->sigSure();
    EXPECT_FALSE(QFile::exists(only));
    EXPECT_EQ(StackPage(), 2);
    // The viewer stays open even though the list behind it has become empty.
    EXPECT_TRUE(Viewer()->isVisible());
}

TEST_F(MyFilePageTest, ThePlayerShowsTheLengthAndStepsAndItsSoundEndsWithIt)
{
    MakeRecording("new.mp4", 1);
    MakeRecording("old.mp4", 2);
    Open(0);
    emit view->sigGetMyVideoList();
    // Just rows 0 and 1 exist, so row 7 must not create a player.
    ShowVideo(7);
    EXPECT_EQ(Player(), nullptr);
    ShowVideo(0);
    ASSERT_NE(Player(), nullptr);
    EXPECT_TRUE(TextsOf(Player()).contains("00:03")) << TextsOf(Player()).join(",").toStdString();
    auto* previous = Player()->findChild<QYkWidget::IButton*>("previousButton");
    auto* next = Player()->findChild<QYkWidget::IButton*>("nextButton");
    ASSERT_TRUE(previous && next);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    // Moves from row 0 to row 1, the last, so the two buttons swap their enabled states.
    emit Player()->sigNextVideo();
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(PlayerHasSound());
    Player()->close();
    // Checked right after close() with no wait, so the audio object must be released before
    // close() returns.
    EXPECT_FALSE(PlayerHasSound());
}

}  // namespace
