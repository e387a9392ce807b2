#pragma once
// Files made and checked by the ffmpeg and ffprobe command lines, as readers we did not write.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace ReaderMedia {

// Runs ffmpeg with the arguments (after -y -loglevel error); fails the test on error.
void RunFfmpeg(const QStringList& arguments);

struct VideoPacket {
    int64_t dts = 0;
    bool key = false;
};

struct VideoProbe {
    int64_t timeBaseNum = 0;
    int64_t timeBaseDen = 1;
    std::vector<VideoPacket> packets;  // of the first video stream, in file order

    // A packet's decoding time in whole milliseconds.
    int64_t Milliseconds(const VideoPacket& packet) const;
};

VideoProbe ProbeVideo(const QString& path);

// MD5 of every decoded picture (ffmpeg's framemd5 muxer, decoding errors fatal), with the
// input arguments and, for "-i -", the bytes on standard input.
std::vector<std::string> PictureHashes(const QStringList& input, const QByteArray& stdinBytes = {});

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

}  // namespace ReaderMedia
