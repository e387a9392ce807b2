// CPU time of writing a ten-minute 1080p H.264 stream (25 fps) into an MP4 file through
// MP4Writter, against `ffmpeg -c copy` remuxing the same stream to MP4. Both are timed as
// whole processes doing the same work: start, read and split the stream file, write the
// MP4 file. This program runs itself for the writer's side.
//
//   mp4_bench [folder]   the stream is made in folder (default: a temporary one) unless
//                        it exists there already; the written files go there too
//   mp4_bench --write STREAM OUTPUT
//                        the writer's side alone: exit status 0 when OUTPUT was written
#include "BenchSupport.h"
#include "mp4/MP4Writter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kRounds = 3;
constexpr double kTargetRatio = 1.5;

const char kWriteMode[] = "--write";

// The writer's side: each access unit goes to the writer as it is read, as a device's
// frames arrive, 40 ms apart.
int WriteStream(const QString& input, const QString& output)
{
    YK::Utility::MP4Writter writer(output.toUtf8().constData(), 1920, 1080, 25, YK::Utility::MP4Writter::VideoH264,
                                   YK::Utility::MP4Writter::AudioAac);
    bool failed = false;
    const bool read = Bench::ReadAccessUnits(input, [&](const uint8_t* data, int size, bool, int64_t timestamp) {
        failed = failed || writer.WriteVideo(data, size, timestamp) != 0;
    });
    const bool closed = writer.Close() == 0;
    return read && closed && !failed ? 0 : 1;
}

double MeasureWriter(const QString& input, const QString& output)
{
    const pid_t pid = Bench::Spawn(QCoreApplication::applicationFilePath(), {kWriteMode, input, output});
    if (pid == 0)
        return 0;
    bool succeeded = false;
    const double seconds = Bench::WaitCpuSeconds(pid, &succeeded);
    return succeeded ? seconds : 0;
}

double MeasureFfmpeg(const QString& input, const QString& output)
{
    return Bench::FfmpegCpuSeconds({"-nostdin", "-loglevel", "error", "-y", "-f", "h264", "-framerate", "25", "-i",
                                    input, "-c", "copy", output});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kWriteMode) == 0)
        return WriteStream(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString stream = folder.filePath("bench1080p-10min.h264");
    const QStringList encoding{"-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-g", "50", "-b:v", "2M",
                               "-f", "h264"};
    if (!Bench::MakeTestStream(stream, 600, encoding, "ten minutes of 1080p")) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(stream));
        return 2;
    }
    // Best of a few rounds each, alternating, so both see the same machine load.
    double ours = 0;
    double reference = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double writer = MeasureWriter(stream, folder.filePath("writer.mp4"));
        const double ffmpeg = MeasureFfmpeg(stream, folder.filePath("ffmpeg.mp4"));
        if (writer <= 0 || ffmpeg <= 0) {
            std::fprintf(stderr, "a run failed\n");
            return 2;
        }
        ours = round == 0 ? writer : std::min(ours, writer);
        reference = round == 0 ? ffmpeg : std::min(reference, ffmpeg);
    }
    const double ratio = ours / reference;
    std::printf("H.264 1920x1080, ten minutes, %.0f MB, whole processes (best of %d)\n",
                QFileInfo(stream).size() / 1e6, kRounds);
    std::printf("  read + MP4Writter    %6.3f CPU-s\n", ours);
    std::printf("  ffmpeg -c copy       %6.3f CPU-s\n", reference);
    std::printf("  ratio %.3f (at most %.1f) %s\n", ratio, kTargetRatio, ratio <= kTargetRatio ? "ok" : "ABOVE TARGET");
    return ratio <= kTargetRatio ? 0 : 1;
}
