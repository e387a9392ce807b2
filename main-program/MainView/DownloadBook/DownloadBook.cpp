/*
 * Follows each download from its name to its finished file. Start picks a free name and puts an
 * empty placeholder in the data folder. The worker's reports then end the job, and a completed one
 * is moved into the record folder. The job map is the shared state: running tells whether a
 * completion still counts, and tempPath is emptied once the temporary file is moved or given up
 * for removal. Entries outlive their downloads and leave the map when Remove is called with
 * withFile.
 */
#include "DownloadBook.h"
#include "DownloadName.h"
#include "SavePaths.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {
// Numbered names tried before a job is given a name or reported as failed.
constexpr int kMaxNumber = 10000;

// Number 0 is the plain name: "clip" gives "clip.mp4" for 0 and "clip(3).mp4" for 3.
QString NumberedName(const QString& base, int n)
{
    return n == 0 ? base + QStringLiteral(".mp4") : QStringLiteral("%1(%2).mp4").arg(base).arg(n);
}

// Moves a file, by copying and removing it when a plain rename cannot (another file system).
bool MoveFile(const QString& from, const QString& to)
{
    if (QFile::rename(from, to))
        return true;
    if (!QFile::copy(from, to))
        return false;
    // The target is complete by now, so a source that cannot be removed is logged and the move
    // still counts as done.
    if (!QFile::remove(from))
        qDebug() << "download: moved file left its temporary copy" << from;
    return true;
}

// Removes a file on this thread; nothing when there is none.
void RemoveNow(const QString& path)
{
    // The existence test keeps an absent file from being logged as a failed removal.
    if (!path.isEmpty() && QFileInfo::exists(path) && !QFile::remove(path))
        qDebug() << "download: cannot remove" << path;
}
}  // namespace

DownloadBook::DownloadBook(QString dataFolder, QObject* parent)
    : QObject(parent), m_dataFolder(std::move(dataFolder))
{
    QDir().mkpath(m_dataFolder);
}

QString DownloadBook::RecordFolder()
{
    return SavePaths::RecordFolder();
}

QString DownloadBook::FreeName(const QString& base, const QString& recordFolder) const
{
    for (int n = 0; n < kMaxNumber; ++n) {
        const QString name = NumberedName(base, n);
        // Unfinished jobs hold their names in the data folder, finished ones in the record folder.
        // With "clip.mp4" in the first and "clip(1).mp4" in the second, the result is
        // "clip(2).mp4".
        if (!QFileInfo::exists(recordFolder + name) && !QFileInfo::exists(m_dataFolder + name))
            return name;
    }
    // An empty name tells Start that every number from 0 to 9999 is taken.
    return {};
}

DownloadBook::Job DownloadBook::Start(Kind kind, const QString& base, const QString& fallbackBase)
{
    Job job;
    // Counting up before use makes the first id 1, so 0 stays the value of a Job that was never
    // started.
    job.id = ++m_lastId;
    job.kind = kind;
    QString plain = DownloadName::PlainBase(base);
    if (plain.isEmpty())
        plain = DownloadName::PlainBase(fallbackBase);
    const QString recordFolder = RecordFolder();
    job.fileName = FreeName(plain, recordFolder);
    // With no number free, the job's own id makes the name: job 12 of "clip" becomes
    // "clip_12.mp4".
    if (job.fileName.isEmpty())
        job.fileName = NumberedName(plain + QStringLiteral("_%1").arg(job.id), 0);
    job.tempPath = m_dataFolder + job.fileName;
    job.finalPath = recordFolder + job.fileName;
    // ReadWrite creates a missing file and does not truncate an existing one. A failure is logged,
    // and the job is still listed and returned.
    QFile placeholder(job.tempPath);
    if (!placeholder.open(QIODevice::ReadWrite))
        qDebug() << "download: cannot create" << job.tempPath << placeholder.errorString();
    placeholder.close();
    // The job is in the map before the signal goes out, so a directly connected slot can already
    // look it up with Find.
    m_jobs.insert(job.id, job);
    emit sigJobAdded(job.id, job.fileName);
    return job;
}

std::optional<DownloadBook::Job> DownloadBook::StartCard(
    int protocolVersion, const QDate& day, const YK::Protocol::Device::TFCard::VideoInfoList& list, int row)
{
    if (row < 0 || static_cast<size_t>(row) >= list.size())
        return std::nullopt;
    const auto& info = list[static_cast<size_t>(row)];
    // The border is the one CardBase uses: versions up to 2 take the device's own file name, 3 and
    // above the stamped one.
    return Start(protocolVersion < 3 ? Kind::OldCard : Kind::NewCard,
                 DownloadName::CardBase(protocolVersion, day, info), DownloadName::Stamp(day, info));
}

// The pointer leads into the job map, so do not keep it across a call that may remove the job.
const DownloadBook::Job* DownloadBook::Find(int id) const
{
    const auto it = m_jobs.constFind(id);
    return it == m_jobs.constEnd() ? nullptr : &*it;
}

void DownloadBook::OnProgress(int current, int total, int id)
{
    emit sigJobProgress(current, total, id);
}

bool DownloadBook::MoveIntoPlace(Job& job)
{
    const QFileInfo target(job.finalPath);
    const QString folder = target.absolutePath() + QLatin1Char('/');
    QString base = target.fileName();
    // Numbering starts from the name the job already has, so a taken "clip(1).mp4" is followed by
    // "clip(1)(1).mp4".
    base.chop(4);  // ".mp4"
    for (int n = 0; n < kMaxNumber; ++n) {
        const QString path = n == 0 ? job.finalPath : folder + NumberedName(base, n);
        if (QFileInfo::exists(path))
            continue;
        // A failed move ends the search at once; tempPath and finalPath keep their values for the
        // caller's log line.
        if (!MoveFile(job.tempPath, path))
            return false;
        job.finalPath = path;
        return true;
    }
    return false;
}

void DownloadBook::OnCompleted(int id)
{
    const auto it = m_jobs.find(id);
    // A cancelled or given-up job is no longer running, so a completion that arrives late does not
    // move its file.
    if (it == m_jobs.end() || !it->running || it->tempPath.isEmpty())
        return;
    it->running = false;
    if (MoveIntoPlace(*it)) {
        it->tempPath.clear();
        const QFileInfo moved(it->finalPath);
        it->moved = true;
        it->movedSize = moved.size();
        it->movedTime = moved.lastModified();
        return;
    }
    qDebug() << "download: cannot move" << it->tempPath << "to" << it->finalPath;
    emit sigJobRowRemoved(id);
}

void DownloadBook::OnFailed(int id)
{
    const auto it = m_jobs.find(id);
    if (it != m_jobs.end())
        it->running = false;
    emit sigJobRowRemoved(id);
}

void DownloadBook::DropTempFile(Job& job)
{
    if (!job.tempPath.isEmpty() && QFileInfo::exists(job.tempPath))
        emit sigDelFile(job.tempPath);
    job.tempPath.clear();
}

bool DownloadBook::OwnsFinalFile(const Job& job)
{
    if (!job.moved || job.finalPath.isEmpty())
        return false;
    const QFileInfo file(job.finalPath);
    // Size and time must both match, so a file changed after the move no longer counts as the
    // job's and is left on disk.
    return file.exists() && file.size() == job.movedSize && file.lastModified() == job.movedTime;
}

void DownloadBook::DropUnfinished()
{
    for (Job& job : m_jobs) {
        if (!job.running)
            continue;
        job.running = false;
        // Removed directly instead of through sigDelFile, so the removal has been tried by the
        // time this returns and no other thread is needed.
        RemoveNow(job.tempPath);
        job.tempPath.clear();
    }
}

void DownloadBook::OnGivenUp(int id)
{
    const auto it = m_jobs.find(id);
    if (it == m_jobs.end())
        return;
    it->running = false;
    // Unlike OnFailed, this leaves the row in the downloads window and drops just the temporary
    // file.
    DropTempFile(*it);
}

void DownloadBook::OnCancel(int id)
{
    const auto it = m_jobs.find(id);
    if (it == m_jobs.end())
        return;
    // The worker is told first, so that it can stop writing before the partial file is dropped
    // below.
    if (m_cancel)
        m_cancel(id);
    it->running = false;
    if (it->kind == Kind::OldCard)
        DropTempFile(*it);
}

void DownloadBook::Remove(int id, bool withFile)
{
    // The row goes even when the id is unknown. Without withFile the job stays in the map and, if
    // unfinished, keeps running.
    emit sigJobRowRemoved(id);
    if (!withFile)
        return;
    const auto it = m_jobs.find(id);
    if (it == m_jobs.end())
        return;
    // The worker lets go of the file before it is removed under it.
    if (it->running && m_cancel)
        m_cancel(id);
    RemoveNow(it->tempPath);
    if (OwnsFinalFile(*it))
        RemoveNow(it->finalPath);
    m_jobs.erase(it);
}

void DownloadBook::OpenFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(RecordFolder()));
}
