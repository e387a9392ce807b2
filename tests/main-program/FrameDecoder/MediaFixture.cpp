/*
 * Runs ffmpeg as a child process and loads the files it writes, either split into packets by
 * libavformat or as plain bytes. Problems are reported as gtest failures, and the readers then
 * return an empty vector.
 */
#include "MediaFixture.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace MediaFixture {

void RunFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    // Error output is merged in, so that readAll below can show it.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-y", "-nostdin", "-loglevel", "error"} + arguments);
    // A fatal assertion leaves only this function; the calling test runs on.
    ASSERT_TRUE(ffmpeg.waitForFinished(120000)) << "ffmpeg did not finish";
    ASSERT_EQ(ffmpeg.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAll().toStdString();
}

std::vector<Packet> ReadPackets(const QString& path)
{
    std::vector<Packet> packets;
    AVFormatContext* format = nullptr;
    const QByteArray name = path.toUtf8();
    // On failure libavformat frees the context itself, so there is nothing to close.
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "libavformat cannot open " << name.constData();
        return packets;
    }
    avformat_find_stream_info(format, nullptr);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(format, packet) >= 0) {
        Packet out;
        // Copied before the unref below, which gives up the packet's bytes.
        out.data.assign(packet->data, packet->data + packet->size);
        out.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        packets.push_back(std::move(out));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return packets;
}

std::vector<char> ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    return std::vector<char>(bytes.begin(), bytes.end());
}

}  // namespace MediaFixture
