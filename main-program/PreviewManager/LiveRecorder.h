#pragma once
// Live recording of the previewed devices. Frames are gathered per device until a segment
// is full (ten minutes of stream time ending at a key frame, or a bound of RecordLimits);
// full segments and a stopped recording's last frames become MP4 files on a writer thread
// of its own, so no stream and no GUI call waits for a file. Before each file the free
// space of the record folder is checked: loop recording deletes the oldest recordings of
// this program, otherwise a recording ends when the space runs out.
#include "RecordJob.h"
#include "RecordLimits.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

#include <memory>

class RecordWriterThread;

class LiveRecorder : public QObject {
    Q_OBJECT

public:
    using FrameData = YK::Protocol::Device::FrameData;

    // Owner thread.
    LiveRecorder();
    // Owner thread. Segments handed over and not yet written are written first.
    ~LiveRecorder() override;

    // Any thread, before recordings start. The bounds of a segment held in memory.
    void SetLimits(const RecordLimits& limits);
    // Any thread. Starts recording devId; thumbnail is the picture sigRecordFinish shows.
    // False when the device is recorded already.
    bool Start(int devId, const FrameData& thumbnail, const RecordPano& pano);
    // Any thread. Ends the device's recording; its last file is written on the writer
    // thread (sigRecordWritten tells when). Nothing happens when it is not recorded.
    void Stop(int devId);
    // Library threads, one per device. Adds a frame to the device's recording, if any;
    // true when a full segment was handed over (WriteSegments writes it).
    bool Feed(int devId, const FrameData& frame);
    // Any thread. Sends the device's handed-over segments to the writer thread.
    void WriteSegments(int devId);

signals:
    // The recording ended: image is its first picture, null when it ended without a file.
    void sigRecordFinish(int devId, QImage image);
    void sigDirNotExist();
    // A record file was written (fileName) or none could be (fileName empty).
    void sigRecordWritten(int devId, QString fileName, bool isSuc);

private:
    // A recording: its frames and what the file needs of the device.
    struct FrameList {
        QList<FrameData> frames;
        bool waiting = true;  // until the first key frame
        RecordPano pano;
        qint64 bytes = 0;      // payload of frames
        qint64 startedMs = 0;  // on the limits' clock, at the first frame
    };

    // Under m_lock. Moves the gathered frames into a segment for the writer.
    void HandOver(int devId, FrameList& list);
    // Under m_lock. Forgets a recording and the segments it handed over.
    void Drop(int devId);
    void Post(const QList<RecordJob>& jobs);
    // Writer thread.
    void Write(const RecordJob& job);

    QMutex m_lock;  // guards every map and m_limits
    QMap<int, FrameList> m_recordings;
    QMap<int, QList<RecordJob>> m_finishedSegments;
    QMap<int, FrameData> m_thumbnails;
    QMap<int, QDateTime> m_startTimes;  // of the file being gathered
    RecordLimits m_limits;

    std::unique_ptr<RecordWriterThread> m_writer;
};
