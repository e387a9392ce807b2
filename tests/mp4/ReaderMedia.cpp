/*
 * Runs ffprobe and ffmpeg through MediaTool and turns their output into values that tests can
 * compare: packet times with key flags, or one hash for each decoded picture. Problems are
 * recorded as non-fatal failures, so callers still get a result and should check its size before
 * indexing.
 */
#include "ReaderMedia.h"

#include "MediaTool.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ReaderMedia {

int64_t VideoProbe::Milliseconds(const VideoPacket& packet) const
{
    // Multiplies first so that only the end result is cut: 3600 ticks at 1/90000 give 3600000 /
    // 90000 = 40.
    return packet.dts * 1000 * timeBaseNum / timeBaseDen;
}

VideoProbe ProbeVideo(const QString& path)
{
    VideoProbe probe;
    const QJsonObject result = MediaTool::Ffprobe(
        {"-select_streams", "v:0", "-show_entries", "stream=time_base:packet=dts,flags", path});
    const QStringList base = result["streams"].toArray().first()["time_base"].toString().split('/');
    EXPECT_EQ(base.size(), 2) << path.toStdString();
    // A malformed time base leaves 0/1, with which every packet is at 0 ms.
    if (base.size() == 2) {
        probe.timeBaseNum = base[0].toLongLong();
        probe.timeBaseDen = base[1].toLongLong();
    }
    for (const QJsonValue& packet : result["packets"].toArray())
        probe.packets.push_back({packet["dts"].toVariant().toLongLong(), packet["flags"].toString().startsWith('K')});
    return probe;
}

std::vector<std::string> PictureHashes(const QStringList& input)
{
    QByteArray out;
    QByteArray errors;
    // Passthrough stops ffmpeg from repeating or dropping pictures to hold a frame rate, which
    // would change the number of hashes.
    const bool decoded = MediaTool::Ffmpeg(QStringList{"-xerror"} + input
                                               + QStringList{"-fps_mode", "passthrough", "-f", "framemd5", "-"},
                                           &out, &errors);
    EXPECT_TRUE(decoded) << errors.toStdString();
    std::vector<std::string> hashes;
    for (const QByteArray& line : out.split('\n')) {
        // Lines with # are the framemd5 header; in the others the hash is the last comma-separated
        // field.
        if (!line.isEmpty() && !line.startsWith('#'))
            hashes.push_back(line.split(',').last().trimmed().toStdString());
    }
    return hashes;
}

}  // namespace ReaderMedia
