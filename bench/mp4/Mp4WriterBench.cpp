// CPU time of writing a ten-minute 1080p H.264 stream (25 fps) into an MP4 file through
// MP4Writter, against `ffmpeg -c copy` remuxing the same stream to MP4.
//
//   mp4_bench [folder]   the stream is made in folder (default: a temporary one) unless
//                        it exists there already; the written files go there too
#include "BenchSupport.h"
#include "mp4/MP4Writter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 3;
constexpr double kTargetRatio = 1.5;

struct Frame {
    std::vector<unsigned char> data;
    int64_t timestamp = 0;
};

// The stream's access units, as a device would deliver them, 40 ms apart.
std::vector<Frame> ReadFrames(const QString& path)
{
    std::vector<Frame> frames;
    Bench::ReadAccessUnits(path, [&frames](const uint8_t* data, int size, bool, int64_t timestamp) {
        frames.push_back({std::vector<unsigned char>(data, data + size), timestamp});
    });
    return frames;
}

double MeasureWriter(const std::vector<Frame>& frames, const QString& output)
{
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_SELF, &before);
    {
        YK::Utility::MP4Writter writer(output.toUtf8().constData(), 1920, 1080, 25,
                                       YK::Utility::MP4Writter::VideoH264, YK::Utility::MP4Writter::AudioAac);
        for (const Frame& frame : frames) {
            if (writer.WriteVideo(frame.data.data(), static_cast<int>(frame.data.size()), frame.timestamp) != 0)
                return 0;
        }
        if (writer.Close() != 0)
            return 0;
    }
    getrusage(RUSAGE_SELF, &after);
    return Bench::CpuSeconds(after) - Bench::CpuSeconds(before);
}

double MeasureFfmpeg(const QString& input, const QString& output)
{
    return Bench::FfmpegCpuSeconds({"-nostdin", "-loglevel", "error", "-y", "-f", "h264", "-framerate", "25", "-i",
                                    input, "-c", "copy", output});
}

}  // namespace

int main(int argc, char** argv)
{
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
    const std::vector<Frame> frames = ReadFrames(stream);
    if (frames.empty()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(stream));
        return 2;
    }
    // Best of a few rounds each, alternating, so both see the same machine load.
    double ours = 0;
    double reference = 0;
    for (int round = 0; round < kRounds; ++round) {
        const double writer = MeasureWriter(frames, folder.filePath("writer.mp4"));
        const double ffmpeg = MeasureFfmpeg(stream, folder.filePath("ffmpeg.mp4"));
        if (writer <= 0 || ffmpeg <= 0) {
            std::fprintf(stderr, "a run failed\n");
            return 2;
        }
        ours = round == 0 ? writer : std::min(ours, writer);
        reference = round == 0 ? ffmpeg : std::min(reference, ffmpeg);
    }
    const double ratio = ours / reference;
    std::printf("H.264 1920x1080, %zu frames, %.0f MB (best of %d)\n", frames.size(),
                QFileInfo(stream).size() / 1e6, kRounds);
    std::printf("  MP4Writter           %6.3f CPU-s\n", ours);
    std::printf("  ffmpeg -c copy       %6.3f CPU-s\n", reference);
    std::printf("  ratio %.3f (at most %.1f) %s\n", ratio, kTargetRatio, ratio <= kTargetRatio ? "ok" : "ABOVE TARGET");
    return ratio <= kTargetRatio ? 0 : 1;
}
