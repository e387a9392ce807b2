/*
 * Writes the test's media files, points the settings at their folders, and drives the page by
 * emitting the signals its widgets would send. Helpers that read the page look directly into the
 * view's members, so they report its state at that moment. Files have to exist before the page
 * opens or before a later scan, since the name lists are those of the last scan.
 */
#include "MyFilePageFixture.h"

#include "AlarmPicShowView.h"
#include "DelPicHintView.h"
#include "FileMenu.h"
#include "MediaTool.h"
#include "Mp4DisplayWidget.h"
#include "MyPicList.h"
#include "MyVideoList.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStackedLayout>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// Returns void because ASSERT_TRUE needs that. A failure ends just this helper, and the caller
// goes on. The file must be open for setFileTime to work.
void SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QStringList Names(const QList<QFileInfo>& list)
{
    QStringList names;
    for (const QFileInfo& info : list)
        names << info.fileName();
    return names;
}
}  // namespace

void MyFilePageFixture::SetUp()
{
    SetPageFixture::SetUp();
    QDir().mkpath(PicFolder());
    QDir().mkpath(RecordFolder());
    // The setting holds a file URL, not a plain path, so the folder is converted before it is
    // stored.
    SetIni("Path/picPath", QUrl::fromLocalFile(PicFolder()).toString());
    SetIni("Path/recordPath", QUrl::fromLocalFile(RecordFolder()).toString());
}

QString MyFilePageFixture::MakePicture(const QString& name, int minutesAgo) const
{
    const QString path = PicFolder() + name;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_TRUE(image.save(path, "JPG"));
    // Set after saving, because writing the file would stamp it with the current time. All ages
    // count from the one stored now, so 5 and 1 minutes ago differ by exactly 240 s.
    SetModified(path, now.addSecs(-60 * minutesAgo));
    return path;
}

QString MyFilePageFixture::MakeRecording(const QString& name, int minutesAgo) const
{
    const QString path = RecordFolder() + name;
    // The sole input is a test pattern, so the recording has 3 * 25 = 75 frames and no audio
    // track.
    EXPECT_TRUE(MediaTool::Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "3", "-c:v", "libx264",
                                   "-pix_fmt", "yuv420p", "-f", "mp4", path}));
    SetModified(path, now.addSecs(-60 * minutesAgo));
    return path;
}

void MyFilePageFixture::Rescan() const
{
    // Pictures come first, so the page is left on the recordings side.
    emit view->sigGetMyPicList();
    emit view->sigGetMyVideoList();
}

// As the tests use it, 0 is the picture list, 1 the recordings, 2 no pictures and 3 no recordings.
int MyFilePageFixture::StackPage() const { return view->m_myFileStack->currentIndex(); }
QStringList MyFilePageFixture::PicNames() const { return Names(view->m_picFileList); }
QStringList MyFilePageFixture::VideoNames() const { return Names(view->m_videoFileList); }
MyPicList* MyFilePageFixture::PicList() const { return view->m_myPicList; }
AlarmPicShowView* MyFilePageFixture::Viewer() const { return view->m_picShowView.data(); }
DelPicHintView* MyFilePageFixture::DeleteQuestion() const { return view->m_delPicHintView.data(); }
FileMenu* MyFilePageFixture::Menu() const { return view->m_fileMenu.get(); }
// Null until a recording has been opened, so tests check it before use.
Mp4DisplayWidget* MyFilePageFixture::Player() const { return view->m_mp4Player.data(); }
void MyFilePageFixture::ShowMenu(int row) const { emit view->m_myPicList->sigShowMenu(QPoint(10, 10), row); }
void MyFilePageFixture::ShowPic(int row) const { emit view->m_myPicList->sigShowPic(row); }
// The row is passed on unchecked, which lets a test send one past the end of the list.
void MyFilePageFixture::ShowVideo(int row) const { emit view->m_myVideoList->sigShowVideo(row); }
// Needs an open viewer, since Viewer() is dereferenced without a check; call ShowPic first.
void MyFilePageFixture::StepPicture(bool next) const
{
    if (next)
        emit Viewer()->sigShowNextPic();
    else
        emit Viewer()->sigShowPrePic();
}
void MyFilePageFixture::DeleteInViewer() const { emit Viewer()->sigDelPic(); }

// Tells whether the audio object exists, not whether anything is audible. The pointer is read
// under the lock that guards it.
bool MyFilePageFixture::PlayerHasSound() const
{
    QMutexLocker locker(&view->m_playerAudioLock);
    return view->m_playerAudio != nullptr;
}
