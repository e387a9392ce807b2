#pragma once
// What ffprobe and ffmpeg, readers we did not write, see in a file.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace ReaderMedia {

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

// MD5 of every picture that ffmpeg decodes from the input (decoding errors are fatal);
// empty when ffmpeg fails.
std::vector<std::string> PictureHashes(const QStringList& input);

}  // namespace ReaderMedia
