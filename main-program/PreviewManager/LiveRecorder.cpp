#include "LiveRecorder.h"

#include "DiskSpace.h"
#include "PictureImage.h"
#include "RecordFile.h"
#include "RecordWriterThread.h"
#include "SavePaths.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>

#include <cmath>

using YK::Protocol::Device::IsKeyFrame;
using YK::Protocol::Device::IsVideoFrame;

namespace {

// A segment file covers this much stream time; it is handed over at the next key frame.
constexpr qint64 kSegmentMs = 600000;
// Loop recording deletes below this much free space at a stop, and writes segments
// only with at least one whole GiB; without it, nothing is written below the minimum.
constexpr double kLoopStopMinGiB = 1.0;
constexpr double kMinimumGiB = 0.1;

}  // namespace

LiveRecorder::LiveRecorder() : m_writer(std::make_unique<RecordWriterThread>()) {}

LiveRecorder::~LiveRecorder()
{
    QList<RecordJob> pending;
    {
        QMutexLocker locker(&m_lock);
        for (const auto& jobs : qAsConst(m_finishedSegments))
            pending += jobs;
        m_finishedSegments.clear();
    }
    Post(pending);
    // Runs what is queued, then joins the writer.
    m_writer.reset();
}

void LiveRecorder::SetLimits(const RecordLimits& limits)
{
    QMutexLocker locker(&m_lock);
    m_limits = limits;
}

bool LiveRecorder::Start(int devId, const FrameData& thumbnail, const RecordPano& pano)
{
    QMutexLocker locker(&m_lock);
    if (m_recordings.contains(devId))
        return false;
    m_thumbnails.insert(devId, thumbnail);
    FrameList list;
    list.pano = pano;
    m_recordings.insert(devId, list);
    m_startTimes.insert(devId, QDateTime::currentDateTime());
    return true;
}

bool LiveRecorder::Feed(int devId, const FrameData& frame)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_recordings.find(devId);
    if (it == m_recordings.end())
        return false;
    FrameList& list = *it;
    const bool key = IsKeyFrame(frame.type);
    if (key)
        list.waiting = false;
    if (list.waiting)
        return false;
    const qint64 size = static_cast<qint64>(frame.data.size());
    if (list.frames.isEmpty()) {
        list.startedMs = m_limits.Now();
        list.frames.append(frame);
        list.bytes = size;
        return false;
    }
    bool handOver = false;
    if (IsVideoFrame(frame.type)) {
        const qint64 elapsed = frame.timestamp - list.frames.first().timestamp;
        // Past ten minutes the segment ends at the next key frame, which opens the next
        // one, so both files decode from their start; a clock that went back ends it now.
        handOver = elapsed < 0 || (elapsed > kSegmentMs && key);
    }
    const bool full = list.bytes + size > m_limits.bytes || list.frames.size() >= m_limits.frames
        || m_limits.Now() - list.startedMs >= m_limits.wallMs;
    if (full && !handOver && !key) {
        // Memory is full and no key frame came to open the next file: this frame ends
        // the segment, and the next one waits for a key frame it can decode from.
        list.frames.append(frame);
        HandOver(devId, list);
        list.waiting = true;
        return true;
    }
    if (handOver || full) {
        HandOver(devId, list);
        handOver = true;
    }
    if (list.frames.isEmpty())
        list.startedMs = m_limits.Now();
    list.frames.append(frame);
    list.bytes += size;
    return handOver;
}

void LiveRecorder::HandOver(int devId, FrameList& list)
{
    RecordJob job;
    job.devId = devId;
    job.kind = RecordJob::Segment;
    job.frames.swap(list.frames);
    job.startTime = m_startTimes.value(devId);
    job.pano = list.pano;
    m_finishedSegments[devId].append(job);
    m_startTimes.insert(devId, QDateTime::currentDateTime());
    list.bytes = 0;
}

void LiveRecorder::WriteSegments(int devId)
{
    QList<RecordJob> jobs;
    {
        QMutexLocker locker(&m_lock);
        jobs = m_finishedSegments.take(devId);
    }
    Post(jobs);
}

void LiveRecorder::Drop(int devId)
{
    m_recordings.remove(devId);
    m_startTimes.remove(devId);
    m_thumbnails.remove(devId);
    m_finishedSegments.remove(devId);
}

void LiveRecorder::Post(const QList<RecordJob>& jobs)
{
    for (const RecordJob& job : jobs)
        m_writer->Post([this, job] { Write(job); });
}

void LiveRecorder::Stop(int devId)
{
    QElapsedTimer took;
    took.start();
    {
        QMutexLocker locker(&m_lock);
        if (!m_recordings.contains(devId))
            return;
    }
    if (!QFileInfo(SavePaths::RecordFolder()).isDir()) {
        emit sigRecordFinish(devId, QImage());
        {
            QMutexLocker locker(&m_lock);
            Drop(devId);
        }
        emit sigDirNotExist();
        return;
    }

    FrameData thumbnail;
    QList<RecordJob> jobs;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_recordings.find(devId);
        if (it == m_recordings.end())
            return;
        thumbnail = m_thumbnails.value(devId);
        // Segments not yet taken by the segment writer go first, so the files keep their order.
        jobs = m_finishedSegments.take(devId);
        RecordJob last;
        last.devId = devId;
        last.kind = RecordJob::Last;
        last.frames.swap(it->frames);
        last.startTime = m_startTimes.value(devId);
        last.pano = it->pano;
        jobs.append(last);
        Drop(devId);
    }
    emit sigRecordFinish(devId, PictureImage(thumbnail));
    qDebug() << "frameList.size" << jobs.last().frames.size();
    Post(jobs);
    qDebug() << "StopRecord time" << took.elapsed() << " ms";
}

void LiveRecorder::Write(const RecordJob& job)
{
    const QString folder = SavePaths::RecordFolder();
    // An unknown free space skips these rules: a failed query never ends a recording
    // nor deletes one.
    auto free = DiskSpace::FreeGiB(folder);
    if (free && SavePaths::LoopRecording()) {
        if (job.kind == RecordJob::Last) {
            if (*free < kLoopStopMinGiB)
                RecordFile::DeleteOldest(folder);
        } else {
            while (free && std::trunc(*free) == 0 && RecordFile::DeleteOldest(folder))
                free = DiskSpace::FreeGiB(folder);
        }
    } else if (free && *free < kMinimumGiB) {
        qDebug() << "record disk space too low" << *free;
        emit sigRecordFinish(job.devId, QImage());
        if (job.kind == RecordJob::Segment) {
            // The recording ends here: what it gathered since is dropped with it.
            QMutexLocker locker(&m_lock);
            Drop(job.devId);
        }
        emit sigRecordWritten(job.devId, QString(), false);
        return;
    }
    const QString path = RecordFile::Name(folder, job.devId, job.startTime);
    const bool written = RecordFile::Write(path, job.frames, job.pano);
    qDebug() << "record file" << path << (written ? "written" : "not written");
    emit sigRecordWritten(job.devId, written ? path : QString(), written);
}
