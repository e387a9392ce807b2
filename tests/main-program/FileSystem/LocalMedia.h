#pragma once
// Recordings for the local player's tests, made by the ffmpeg command line once per test
// program, and the panorama box appended by hand, byte by byte, as the writer lays it out.
#include "mp4/PanoInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace LocalMedia {

// Test thread. The folder that holds the files; made on first use, removed at exit.
QString Folder();

// Test thread. folder/name, made once by `ffmpeg -f lavfi -i testsrc=... [-f lavfi -i
// sine=...] ... extra` for seconds; an empty path (and a test failure) when ffmpeg fails.
// sampleRate 0 gives no sound.
QString Make(const QString& name, int seconds, int sampleRate, const QStringList& extra = {},
             const QString& size = QStringLiteral("320x240"), int rate = 25);

// Test thread. A copy of source with the 32-byte panorama box of info appended.
QString WithPanoBox(const QString& source, const QString& name, const YK::Utility::PanoInfo& info);

// Test thread. Every picture of the file decoded by ffmpeg as packed I420, in order.
QByteArray FfmpegPictures(const QString& path);

}  // namespace LocalMedia
