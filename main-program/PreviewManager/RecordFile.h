#pragma once
// Record files on disk: writing one frame list as an MP4 file, their names, and the
// loop recording's deletion of the oldest one.
#include "RecordJob.h"

#include <QString>

namespace RecordFile {

// Any thread. The MP4 writer's audio type for a device audio frame type, 0 for other types.
int WriterAudioType(int frameType);

// Any thread. "<folder><devId>_<yyyy-MM-dd_hh-mm-ss>.mp4", numbered when taken.
QString Name(const QString& folder, int devId, const QDateTime& startTime);

// Any thread. Writes the frames from the first key frame on, with the device's audio
// from the first audio frame after it, and the panorama box stamped with the first
// frame's time. False when no file was finished (no key frame, or the writer failed); a
// file the writer began but could not finish is removed.
bool Write(const QString& path, const QList<YK::Protocol::Device::FrameData>& frames, const RecordPano& pano);

// Any thread. Whether a file name is one Name gives: device id, start time, an optional
// counter, ".mp4".
bool IsRecordingName(const QString& fileName);

// Any thread. Removes the recording of this program in folder (a name IsRecordingName
// takes) with the oldest modification time; any other file is never touched. False when
// the folder is missing, holds none or the removal failed.
bool DeleteOldest(const QString& folder);

}  // namespace RecordFile
