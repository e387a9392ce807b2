/*
 * Makes the media files that the tests play and keeps them in one temporary folder shared by the
 * whole process. Make runs ffmpeg, WithPanoBox copies a file and adds a trailer to it, and
 * FfmpegPictures decodes a file into raw pictures to compare with.
 */
#include "LocalMedia.h"

#include "MediaTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace LocalMedia {

QString Folder()
{
    static std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    return folder->path();
}

QString Make(const QString& name, int seconds, int sampleRate, const QStringList& extra, const QString& size, int rate)
{
    const QString path = Folder() + QLatin1Char('/') + name;
    // The name alone decides. A second call with the same name but other settings gets the first
    // file, so each set of settings needs its own name.
    if (QFile::exists(path))
        return path;
    QStringList args{"-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1:rate=%2").arg(size).arg(rate)};
    if (sampleRate > 0)
        args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:sample_rate=%1").arg(sampleRate);
    args << "-t" << QString::number(seconds) << "-c:v" << "libx264" << "-pix_fmt" << "yuv420p";
    if (sampleRate > 0)
        args << "-c:a" << "aac";
    // Placed after the standard options, extra can override them: a second -t replaces the one
    // built from seconds.
    args << extra << path;
    QByteArray err;
    if (!MediaTool::Ffmpeg(args, nullptr, &err)) {
        ADD_FAILURE() << "ffmpeg failed: " << err.toStdString();
        return {};
    }
    return path;
}

QString WithPanoBox(const QString& source, const QString& name, const YK::Utility::PanoInfo& info)
{
    QByteArray bytes = MediaTool::ReadFile(source);
    // Appends the lowest byte first: 3801 is 0x0ED9 and becomes d9 0e 00 00.
    auto put32 = [&bytes](quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    };
    // 0x20 is 32: these 4 bytes and the seven 4-byte values that follow.
    bytes.append(QByteArray::fromHex("00000020"));  // box size, big-endian
    put32(3801);
    put32(quint32(info.installMode));
    put32(quint32(info.panoX));
    put32(quint32(info.panoY));
    put32(quint32(info.panoR));
    // The low half goes before the high half, so the eight bytes form one little-endian 64-bit
    // number.
    put32(quint32(quint64(info.time) & 0xFFFFFFFF));
    put32(quint32(quint64(info.time) >> 32));
    const QString path = Folder() + QLatin1Char('/') + name;
    EXPECT_TRUE(MediaTool::WriteFile(path, bytes));
    return path;
}

QByteArray FfmpegPictures(const QString& path)
{
    QByteArray out;
    QByteArray err;
    // With passthrough, ffmpeg neither repeats nor drops pictures to hold a steady rate.
    EXPECT_TRUE(MediaTool::Ffmpeg({"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-f", "rawvideo",
                                   "-pix_fmt", "yuv420p", "-"},
                                  &out, &err))
        << err.toStdString();
    return out;
}

}  // namespace LocalMedia
