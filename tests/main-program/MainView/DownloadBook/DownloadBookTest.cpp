/*
 * Runs the download book on real files in a temporary folder, playing the part of the download and
 * file workers by calling its report methods directly. A job starts with a reserved placeholder in
 * the data folder; completion moves the file to the record folder, while giving up, cancelling or
 * removing decides which files go and who deletes them. Tests write into a job's temporary path to
 * stand for received data, then check files, signals and the calls to the cancel function. The
 * jobs they hold are copies from the start, so later changes are read through Find. The last tests
 * guard files that belong to someone else: other downloads, recordings and finished jobs.
 */
#include "DownloadBook.h"
#include "RecordFile.h"
#include "SavePaths.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The file is closed when the function returns, so the data is on disk for the next step. A failed
// open ends only this helper, not the test that called it.
void WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A missing file reads as empty, so a comparison with non-empty contents also proves that the file
// exists.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers QDesktopServices::openUrl for local files instead of a file manager.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Qt calls this slot by the name given to setUrlHandler, so renaming it means changing the
    // string "open" there as well.
    void open(const QUrl& url) { urls.append(url); }
};

class DownloadBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The closing slash matters: tests build expected paths by appending a file name directly.
        m_recordFolder = m_root.path() + QStringLiteral("/Record/");
        ASSERT_TRUE(QDir().mkpath(m_recordFolder));
        // This setting lies outside the book and is made before the book is created; every test
        // sets it anew to its own folder.
        SavePaths::SetRecordPathUrl(QUrl::fromLocalFile(m_recordFolder).toString());
        m_book = std::make_unique<DownloadBook>(m_root.path() + QStringLiteral("/data/"));
        // Collects the ids in call order, so tests can check both which jobs were cancelled and in
        // what sequence.
        m_book->SetCancelFunction([this](int id) { m_cancelled.append(id); });
    }

    // The last argument is the same for all jobs and serves as the name when the base leaves
    // nothing usable.
    DownloadBook::Job Start(const QString& base, DownloadBook::Kind kind = DownloadBook::Kind::NewCard)
    {
        return m_book->Start(kind, base, QStringLiteral("Rec1_20200322081500"));
    }

    // Declared before the book and therefore destroyed after it, so the folder still exists while
    // the book is torn down.
    QTemporaryDir m_root;
    QString m_recordFolder;
    std::unique_ptr<DownloadBook> m_book;
    QList<int> m_cancelled;
};

// The first job takes the plain name and the second gets "(1)" because of the first one's
// placeholder. With "(2)" then occupied by hand, the third ends at "(3)".
TEST_F(DownloadBookTest, NamesAreNumberedAcrossBothFolders)
{
    const QString base = QStringLiteral("Rec7_20200322081500_A_1");
    EXPECT_EQ(Start(base).fileName, base + ".mp4");
    EXPECT_EQ(Start(base).fileName, base + "(1).mp4");
    // A name taken only in the data folder (a download still running) is skipped too.
    WriteFile(m_book->DataFolder() + base + "(2).mp4", "running");
    const DownloadBook::Job third = Start(base);
    EXPECT_EQ(third.fileName, base + "(3).mp4");
    EXPECT_EQ(third.tempPath, m_book->DataFolder() + third.fileName);
    EXPECT_EQ(third.finalPath, m_recordFolder + third.fileName);
    EXPECT_TRUE(QFileInfo::exists(third.tempPath)) << "placeholder keeps the next job apart";
    // Ids count the jobs, not the name suffixes; the equal 3 comes only from the skipped "(2)".
    EXPECT_EQ(third.id, 3);
}

TEST_F(DownloadBookTest, CardDownloadsTakeTheSelectedRowOnlyWhenItExists)
{
    YK::Protocol::Device::TFCard::VideoInfo alarm;
    // File id 7 and the start time 08:15 on 22 March 2020 become the "Rec7_20200322081500" part of
    // the expected name.
    alarm.fileId = 7;
    alarm.fileType = 3;
    alarm.startHour = 8;
    alarm.startMinute = 15;
    YK::Protocol::Device::TFCard::VideoInfoList list{alarm};
    const QDate day(2020, 3, 22);
    // A row chosen before the list shrank, and no row at all, start nothing and take no id.
    EXPECT_FALSE(m_book->StartCard(3, day, list, 1));
    EXPECT_FALSE(m_book->StartCard(3, day, list, -1));
    // Row 0 is refused as well when the list is empty, so the check is against the list's size and
    // not just for a negative row.
    EXPECT_FALSE(m_book->StartCard(3, day, {}, 0));

    const auto first = m_book->StartCard(3, day, list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->kind, DownloadBook::Kind::NewCard);
    EXPECT_EQ(first->fileName, "Rec7_20200322081500_A_1.mp4");
    // The same row may be downloaded twice; the second job gets a numbered name instead of sharing
    // the first one's file.
    EXPECT_EQ(m_book->StartCard(3, day, list, 0)->fileName, "Rec7_20200322081500_A_1(1).mp4");

    // With 2 as the first argument the job takes the entry's own file name and swaps its
    // extension, so "rec0815.h264" becomes "rec0815.mp4".
    list[0].fileName = "rec0815.h264";
    const auto old = m_book->StartCard(2, day, list, 0);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->kind, DownloadBook::Kind::OldCard);
    EXPECT_EQ(old->fileName, "rec0815.mp4");
}

TEST_F(DownloadBookTest, OutsideNamesStayInsideTheFolders)
{
    for (const QString& name : {QStringLiteral("../../x.h264"), QStringLiteral("a/b:c.h264"), QString(),
                                QStringLiteral("..")}) {
        const DownloadBook::Job job = Start(name, DownloadBook::Kind::OldCard);
        // Comparing the parent folder catches any separator that survives: "a/b:c.h264" kept as it
        // is would end up in a subfolder "a".
        EXPECT_EQ(QFileInfo(job.finalPath).absolutePath() + "/", m_recordFolder) << name.toStdString();
        EXPECT_EQ(QFileInfo(job.tempPath).absolutePath() + "/", m_book->DataFolder()) << name.toStdString();
        EXPECT_FALSE(job.fileName.startsWith('.')) << job.fileName.toStdString();
    }
    // The empty name has nothing to build on, so the fallback name given by Start is used.
    EXPECT_TRUE(QFileInfo::exists(m_book->DataFolder() + "Rec1_20200322081500.mp4"));
}

TEST_F(DownloadBookTest, CompletionMovesTheFileAndAFailedMoveKeepsIt)
{
    QSignalSpy rowsRemoved(m_book.get(), &DownloadBook::sigJobRowRemoved);
    const DownloadBook::Job done = Start(QStringLiteral("clip"));
    WriteFile(done.tempPath, "frames");
    // Another file took the final name meanwhile: the next free one is used.
    WriteFile(done.finalPath, "someone else's");
    m_book->OnCompleted(done.id);
    EXPECT_FALSE(QFileInfo::exists(done.tempPath));
    // The book's record follows the move to "clip(1).mp4", while the local copy still holds the
    // old path, which the check on the foreign file uses.
    EXPECT_EQ(m_book->Find(done.id)->finalPath, m_recordFolder + "clip(1).mp4");
    EXPECT_EQ(ReadFile(m_recordFolder + "clip(1).mp4"), "frames");
    EXPECT_EQ(ReadFile(done.finalPath), "someone else's");
    // A successful job keeps its row; only the failed move below removes one.
    EXPECT_TRUE(rowsRemoved.isEmpty());

    // The record folder vanished before the end: the job fails, its data stays.
    const DownloadBook::Job lost = Start(QStringLiteral("lost"));
    WriteFile(lost.tempPath, "frames");
    ASSERT_TRUE(QDir(m_recordFolder).removeRecursively());
    m_book->OnCompleted(lost.id);
    ASSERT_EQ(rowsRemoved.size(), 1);
    EXPECT_EQ(rowsRemoved.at(0).at(0).toInt(), lost.id);
    EXPECT_EQ(ReadFile(lost.tempPath), "frames");
    // The failed job can still be looked up and still points to its data, so the received frames
    // are not lost from sight.
    EXPECT_EQ(m_book->Find(lost.id)->tempPath, lost.tempPath);
}

TEST_F(DownloadBookTest, GiveUpAndCancelRemoveTheRightTemporaryFiles)
{
    // The book requests these removals by signal instead of deleting the files itself. Each
    // takeFirst empties the record again, so the next check counts from zero.
    QSignalSpy removals(m_book.get(), &DownloadBook::sigDelFile);
    const DownloadBook::Job given = Start(QStringLiteral("given"));
    m_book->OnGivenUp(given.id);
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals.takeFirst().at(0).toString(), given.tempPath);
    m_book->OnGivenUp(given.id);
    EXPECT_TRUE(removals.isEmpty()) << "a second give-up finds nothing left";

    // An older-protocol job cancelled after a newer device was searched still loses its file.
    const DownloadBook::Job old = Start(QStringLiteral("old"), DownloadBook::Kind::OldCard);
    const DownloadBook::Job newer = Start(QStringLiteral("newer"), DownloadBook::Kind::NewCard);
    // Whether the file is removed depends on the kind stored in the job being cancelled, not on
    // the kind started last.
    m_book->OnCancel(old.id);
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals.takeFirst().at(0).toString(), old.tempPath);
    // A newer job's partial file is the worker's to clean up.
    m_book->OnCancel(newer.id);
    EXPECT_TRUE(removals.isEmpty());
    // Both kinds reach the cancel function, although only the older one also asks for its file to
    // be removed.
    EXPECT_EQ(m_cancelled, (QList<int>{old.id, newer.id}));
}

TEST_F(DownloadBookTest, RemovalWithFileCancelsARunningJobFirst)
{
    QSignalSpy rowsRemoved(m_book.get(), &DownloadBook::sigJobRowRemoved);
    const DownloadBook::Job running = Start(QStringLiteral("running"));
    bool fileThereAtCancel = false;
    // Notes whether the file still existed at the moment of the call, which proves the order:
    // cancel first, delete afterwards.
    m_book->SetCancelFunction([&](int id) {
        fileThereAtCancel = id == running.id && QFileInfo::exists(running.tempPath);
        m_cancelled.append(id);
    });
    m_book->Remove(running.id, true);
    EXPECT_TRUE(fileThereAtCancel);
    EXPECT_FALSE(QFileInfo::exists(running.tempPath));
    // Removal drops the job itself, so a pointer obtained from Find must not be used after it.
    EXPECT_EQ(m_book->Find(running.id), nullptr);

    // A finished job: its moved file goes, nothing is cancelled; removal without file keeps it.
    const DownloadBook::Job finished = Start(QStringLiteral("finished"));
    const DownloadBook::Job kept = Start(QStringLiteral("kept"));
    m_book->OnCompleted(finished.id);
    m_book->OnCompleted(kept.id);
    m_book->Remove(finished.id, true);
    m_book->Remove(kept.id, false);
    EXPECT_FALSE(QFileInfo::exists(finished.finalPath));
    EXPECT_TRUE(QFileInfo::exists(kept.finalPath));
    EXPECT_EQ(m_cancelled, QList<int>{running.id});
    // One signal for each of the three removals, whether or not the file was deleted with the job.
    EXPECT_EQ(rowsRemoved.size(), 3);
    // Reports for a removed job change nothing.
    m_book->OnCompleted(running.id);
    m_book->OnGivenUp(running.id);
    EXPECT_EQ(rowsRemoved.size(), 3);
}

TEST_F(DownloadBookTest, OpenFolderOpensTheRecordFolder)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    m_book->OpenFolder();
    // The handler is registered for the whole process and the recorder is local, so it has to be
    // unregistered before the test ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls.at(0), QUrl::fromLocalFile(m_recordFolder));
}

TEST_F(DownloadBookTest, LoopRecordingDeletesRecordingsAndNeverADownload)
{
    // The downloads are dated 30 days back and the recording's name 25, so choosing simply the
    // oldest file would hit a download first.
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    // The last is a camera's cloud-disk file, named like the recordings of this program.
    const QStringList downloads{QStringLiteral("Rec7_20200322081500_A_1"), QStringLiteral("rec0815"),
                                QStringLiteral("x"), QStringLiteral("5_2020-03-01_08-15-00.mp4")};
    QStringList files;
    for (const QString& base : downloads) {
        const DownloadBook::Job job = Start(base, DownloadBook::Kind::CloudDisk);
        m_book->OnCompleted(job.id);
        QFile file(job.finalPath);
        // Opened for writing because the file time can be changed only through an open file that
        // allows it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        files << job.finalPath;
    }
    const QString recording = RecordFile::Name(m_recordFolder, 5, old.addDays(5));
    WriteFile(recording, "recording");

    EXPECT_TRUE(RecordFile::DeleteOldest(m_recordFolder));
    EXPECT_FALSE(QFileInfo::exists(recording));
    // Four downloads are still in the folder, yet the second call reports that there was nothing
    // to delete.
    EXPECT_FALSE(RecordFile::DeleteOldest(m_recordFolder));
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

TEST_F(DownloadBookTest, RemovalWithFileSparesAFileThatTookTheNameLater)
{
    // A cancelled job gave its name up; a later download took it and finished.
    const DownloadBook::Job cancelled = Start(QStringLiteral("clip"));
    m_book->OnCancel(cancelled.id);
    m_book->OnGivenUp(cancelled.id);
    // The book only asked for the removal; the name becomes free for the next job once the file is
    // really gone.
    ASSERT_TRUE(QFile::remove(cancelled.tempPath));  // the file worker's removal
    const DownloadBook::Job later = Start(QStringLiteral("clip"));
    // The rest relies on both jobs sharing one final path, so the test stops here if they do not.
    ASSERT_EQ(later.finalPath, cancelled.finalPath);
    WriteFile(later.tempPath, "later frames");
    m_book->OnCompleted(later.id);
    // The cancelled job never finished, so the file now at its final path is not its own, even
    // though the path matches.
    m_book->Remove(cancelled.id, true);
    EXPECT_EQ(ReadFile(later.finalPath), "later frames");

    // A finished job's file was replaced since (deleted, and another download took the name).
    const DownloadBook::Job replaced = Start(QStringLiteral("scene"));
    WriteFile(replaced.tempPath, "frames");
    m_book->OnCompleted(replaced.id);
    ASSERT_TRUE(QFile::remove(replaced.finalPath));
    WriteFile(replaced.finalPath, "someone else's frames");
    // Having completed is not enough either: the file at the path must still be the one this job
    // moved there.
    m_book->Remove(replaced.id, true);
    EXPECT_EQ(ReadFile(replaced.finalPath), "someone else's frames");

    // The job's own moved file goes.
    m_book->Remove(later.id, true);
    EXPECT_FALSE(QFileInfo::exists(later.finalPath));
}

TEST_F(DownloadBookTest, UnfinishedJobsLoseTheirTemporaryFilesAtOnce)
{
    const DownloadBook::Job done = Start(QStringLiteral("done"));
    WriteFile(done.tempPath, "frames");
    m_book->OnCompleted(done.id);
    const DownloadBook::Job running = Start(QStringLiteral("running"));
    WriteFile(running.tempPath, "part");
    // Nothing is written for this job, so its temporary file is just the placeholder, which has to
    // go too.
    const DownloadBook::Job waiting = Start(QStringLiteral("waiting"));
    QSignalSpy removals(m_book.get(), &DownloadBook::sigDelFile);
    // Deletes the files directly and before returning, unlike a give-up, which leaves that to the
    // receiver of sigDelFile.
    m_book->DropUnfinished();
    EXPECT_FALSE(QFileInfo::exists(running.tempPath));
    EXPECT_FALSE(QFileInfo::exists(waiting.tempPath));
    EXPECT_EQ(ReadFile(done.finalPath), "frames");
    EXPECT_TRUE(removals.isEmpty()) << "the file worker may be gone";
    // No job is cancelled on this path either, so whoever calls it cannot count on the cancel
    // function to stop running downloads.
    EXPECT_TRUE(m_cancelled.isEmpty());
}

}  // namespace

#include "DownloadBookTest.moc"
