#include "ReaderMedia.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace ReaderMedia {

namespace {

// Standard output of a tool that must succeed.
QByteArray Run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    QByteArray out;
    while (process.state() != QProcess::NotRunning && process.waitForReadyRead(120000))
        out += process.readAllStandardOutput();
    process.waitForFinished(120000);
    out += process.readAllStandardOutput();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << arguments.join(' ').toStdString() << "\n"
                                     << process.readAllStandardError().toStdString();
    return out;
}

}  // namespace

void RunFfmpeg(const QStringList& arguments)
{
    Run("ffmpeg", QStringList{"-y", "-nostdin", "-loglevel", "error"} + arguments);
}

int64_t VideoProbe::Milliseconds(const VideoPacket& packet) const
{
    return packet.dts * 1000 * timeBaseNum / timeBaseDen;
}

VideoProbe ProbeVideo(const QString& path)
{
    VideoProbe probe;
    const QStringList common{"-v", "error", "-select_streams", "v:0", "-of", "csv=p=0"};
    const QList<QByteArray> base =
        Run("ffprobe", common + QStringList{"-show_entries", "stream=time_base", path}).trimmed().split('/');
    if (base.size() == 2) {
        probe.timeBaseNum = base[0].toLongLong();
        probe.timeBaseDen = base[1].toLongLong();
    }
    const QByteArray packets = Run("ffprobe", common + QStringList{"-show_entries", "packet=dts,flags", path});
    for (const QByteArray& line : packets.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() >= 2)
            probe.packets.push_back({fields[0].toLongLong(), fields[1].startsWith('K')});
    }
    return probe;
}

std::vector<std::string> PictureHashes(const QStringList& input, const QByteArray& stdinBytes)
{
    const QByteArray out = Run("ffmpeg", QStringList{"-nostdin", "-loglevel", "error", "-xerror"} + input
                                             + QStringList{"-fps_mode", "passthrough", "-f", "framemd5", "-"},
                               stdinBytes);
    std::vector<std::string> hashes;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        hashes.push_back(line.split(',').last().trimmed().toStdString());
    }
    return hashes;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace ReaderMedia
