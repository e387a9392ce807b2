/*
 * Writes a recording's still-encoded frames into one MP4 file, and names, recognises and deletes
 * such files. Write takes the frames in list order and sets up each track from the first frame of
 * its kind that it can use. The name form is shared knowledge: DeleteOldest removes only what
 * IsRecordingName accepts, so a change to the names Name asks for must be matched in that pattern,
 * or old recordings are never deleted.
 */
#include "RecordFile.h"

#include "SaveName.h"
#include "mp4/MP4Writter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>

namespace {

// One line per written frame: off unless asked for (QT_LOGGING_RULES="vyr.record.frames.debug=true").
Q_LOGGING_CATEGORY(lcRecordFrames, "vyr.record.frames", QtInfoMsg)

using YK::Protocol::Device::FrameData;
using YK::Protocol::Device::IsAudioFrame;
using YK::Protocol::Device::IsVideoFrame;
using YK::Utility::MP4Writter;

const unsigned char* Bytes(const FrameData& frame)
{
    // Borrowed from the frame, not copied, so the pointer must not outlive it.
    return reinterpret_cast<const unsigned char*>(frame.data.data());
}

}  // namespace

namespace RecordFile {

int WriterAudioType(int frameType)
{
    switch (frameType) {
    case 21:
        return MP4Writter::AudioPcm;
    case 22:
        return MP4Writter::AudioAdpcm;
    case 24:
        return MP4Writter::AudioAac;
    case 26:
        return MP4Writter::AudioG711A;
    default:
        // 0 means no match; Write skips frames on it while it still looks for its first usable
        // audio frame.
        return 0;
    }
}

QString Name(const QString& folder, int devId, const QDateTime& startTime)
{
    const QString id = QString::number(devId);
    // Without an AM/PM marker Qt's hh counts to 23, so two in the afternoon gives 14. Dashes
    // replace colons, which Windows forbids in file names.
    const QString timeText = startTime.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
    return SaveName::Unique(folder, QStringLiteral("%1_%2.mp4").arg(id, timeText), id, timeText,
                            QStringLiteral("mp4"));
}

bool Write(const QString& path, const QList<FrameData>& frames, const RecordPano& pano)
{
    if (frames.isEmpty())
        return false;
    // Sizes, rate and codecs are starting values; the loop replaces them before the first payload
    // of each kind is written.
    MP4Writter writer(path.toUtf8().constData(), 0, 0, 0, MP4Writter::VideoH264, MP4Writter::AudioAac);
    writer.SetPanoInfo(true, pano.installMode, pano.panoX, pano.panoY, pano.panoR, frames.first().timestamp);
    bool firstVideo = true;
    bool firstAudio = true;
    for (const FrameData& frame : frames) {
        // Everything before the first frame of type 0, 50, 40 or 52 is dropped, audio included.
        // With types 22, 0, 22 the first 22 is lost, 0 selects H264, and the second 22 then sets
        // ADPCM audio.
        if (firstVideo) {
            writer.SetFrameRate(frame.frameRate != 0 ? frame.frameRate : 12);
            if (frame.type == 0 || frame.type == 50) {
                writer.SetVideoType(MP4Writter::VideoH264);
            } else if (frame.type == 40 || frame.type == 52) {
                writer.SetVideoType(MP4Writter::VideoH265);
            } else {
                qCDebug(lcRecordFrames) << "isFirstV v.type" << frame.type;
                continue;
            }
            writer.SetWidth(frame.width);
            writer.SetHeight(frame.height);
            firstVideo = false;
        }
        const bool video = IsVideoFrame(frame.type);
        if (firstAudio && !video) {
            const int audioType = WriterAudioType(frame.type);
            if (audioType == 0) {
                qCDebug(lcRecordFrames) << "isFirstA v.type" << frame.type;
                continue;
            }
            writer.SetAudioType(audioType);
            // Device audio at 16000 Hz is re-encoded at that rate, not the low one.
            writer.SetAudioRateSelector(frame.audio16k);
            firstAudio = false;
        }
        const int size = static_cast<int>(frame.data.size());
        if (video) {
            writer.WriteVideo(Bytes(frame), size, frame.timestamp);
            qCDebug(lcRecordFrames) << "v.type" << frame.type << "rate" << frame.frameRate;
        } else if (IsAudioFrame(frame.type)) {
            writer.WriteAudio(Bytes(frame), size, frame.timestamp);
            qCDebug(lcRecordFrames) << "v.type" << frame.type << "time" << frame.timestamp;
        }
    }
    if (writer.Close() == 0)
        return true;
    // A file cut short (a full disk) has no index and plays nowhere: it is ours, it goes.
    QFile::remove(path);
    return false;
}

bool IsRecordingName(const QString& fileName)
{
    // "<id>_<time>.mp4", or "<id>-<time>_<n>.mp4" when the first name was taken.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\d+(_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}|-\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}_\d+)\.mp4$)"));
    // The anchors demand a whole-name match: digits and a time pass, while "holiday.mp4" or a
    // recording renamed with extra text does not.
    return pattern.match(fileName).hasMatch();
}

bool DeleteOldest(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    QFileInfoList files = dir.entryInfoList({QStringLiteral("*.mp4")}, QDir::Files);
    // Downloads and the user's own videos share the folder: only our recordings go.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QFileInfo& file) { return !IsRecordingName(file.fileName()); }),
                files.end());
    if (files.isEmpty())
        return false;
    // Age is the last modification, not the time in the name. The empty check above is needed
    // because the result is dereferenced.
    const auto oldest = std::min_element(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    // One file goes per call; false can mean a failed delete as well as nothing to delete.
    const bool removed = QFile::remove(oldest->absoluteFilePath());
    qDebug() << "loop record delete" << oldest->fileName() << removed;
    return removed;
}

}  // namespace RecordFile
