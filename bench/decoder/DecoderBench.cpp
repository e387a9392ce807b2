// Frames decoded per CPU-second by VideoDecoder and by the ffmpeg command line
// (single-threaded, null output) on the same 1080p H.264 and H.265 streams.
//
//   decoder_bench [folder]   streams are made in folder (default: a temporary one) unless
//                            they exist there already
#include "BenchSupport.h"
#include "VideoDecoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

using YK::Protocol::Device::FrameData;

namespace {

// Both sides run this many times for each codec and the best rate of each is kept, so a round
// slowed by other load on the machine does not decide the ratio.
constexpr int kRounds = 3;

// One stream to measure and how to make it. keyType and otherType go into FrameData::type for key
// and other access units: 0 and 1 for H.264, 40 and 41 for H.265.
struct Codec {
    const char* name;
    const char* file;
    QStringList encoder;
    int keyType;
    int otherType;
};

struct Measure {
    long frames = 0;
    double cpuSeconds = 0;
    // The 0 for a run without CPU time ranks it below every real result in main, where a higher
    // rate wins.
    double FramesPerCpuSecond() const { return cpuSeconds > 0 ? frames / cpuSeconds : 0; }
};

// Loads the whole stream before any timing, so reading and splitting the file stay out of
// VideoDecoder's CPU time, while ffmpeg's figure includes them. The picture size is set here, not
// read from the stream.
std::vector<FrameData> ReadFrames(const QString& path, const Codec& codec)
{
    std::vector<FrameData> frames;
    Bench::ReadAccessUnits(path, [&](const uint8_t* data, int size, bool key, int64_t timestamp) {
        FrameData frame;
        frame.type = key ? codec.keyType : codec.otherType;
        frame.data.assign(data, data + size);
        frame.timestamp = timestamp;
        frame.width = 1920;
        frame.height = 1080;
        frames.push_back(std::move(frame));
    });
    return frames;
}

// The frame count is the caller's, not ffmpeg's. A failed run returns an empty Measure, whose rate
// is 0.
Measure MeasureFfmpeg(const QString& path, long frames)
{
    const double seconds =
        Bench::FfmpegCpuSeconds({"-nostdin", "-loglevel", "error", "-threads", "1", "-i", path, "-f", "null", "-"});
    return seconds > 0 ? Measure{frames, seconds} : Measure{};
}

// Takes the CPU time of the whole process, so work in any decoder thread counts. The decoder is
// built before the first reading and destroyed after the second, which keeps set-up and tear-down
// out of the figure.
Measure MeasureVideoDecoder(const std::vector<FrameData>& frames)
{
    std::atomic<long> pictures{0};
    rusage before{};
    rusage after{};
    {
        VideoDecoder decoder;
        // The direct connection counts in whichever thread emits the signal, hence the atomic
        // counter. This thread runs no event loop while it waits, so a call queued to it would not
        // arrive.
        QObject::connect(
            &decoder, &FrameDecoder::sigDecodedFrame, &decoder, [&pictures](const SharedFrame&) { ++pictures; },
            Qt::DirectConnection);
        getrusage(RUSAGE_SELF, &before);
        for (const FrameData& frame : frames)
            decoder.Enqueue(frame);
        // Done when the queue is empty and no picture came for a while.
        long seen = -1;
        // An empty queue alone is not enough, as the last frames may still be in decoding.
        // Starting seen at -1 forces at least one wait; counts of 480, 500 and 500 end the loop at
        // the third check if the queue is empty. Sleeping adds almost no CPU time.
        while (decoder.Length() > 0 || pictures != seen) {
            seen = pictures;
            QThread::msleep(100);
        }
        getrusage(RUSAGE_SELF, &after);
    }
    return Measure{pictures, Bench::CpuSeconds(after) - Bench::CpuSeconds(before)};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The decoder's debug lines (the first frames' "no picture yet") are not figures.
    Bench::HideDebugMessages();
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());

    const Codec codecs[] = {
        {"H.264", "bench1080p.h264", {"-c:v", "libx264", "-preset", "veryfast", "-f", "h264"}, 0, 1},
        {"H.265", "bench1080p.hevc", {"-c:v", "libx265", "-preset", "veryfast", "-x265-params", "log-level=error", "-f", "hevc"}, 40, 41},
    };
    int failures = 0;
    for (const Codec& codec : codecs) {
        const QString path = folder.filePath(codec.file);
        if (!Bench::MakeTestStream(path, 20, codec.encoder + QStringList{"-b:v", "4M"})) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
            return 2;
        }
        const std::vector<FrameData> frames = ReadFrames(path, codec);
        // Index 0 holds VideoDecoder's best round, index 1 ffmpeg's.
        Measure best[2];
        for (int round = 0; round < kRounds; ++round) {
            const Measure ours = MeasureVideoDecoder(frames);
            const Measure reference = MeasureFfmpeg(path, long(frames.size()));
            if (ours.FramesPerCpuSecond() > best[0].FramesPerCpuSecond())
                best[0] = ours;
            if (reference.FramesPerCpuSecond() > best[1].FramesPerCpuSecond())
                best[1] = reference;
        }
        // With 500 frames, 2.0 CPU-s against 1.9 gives 250.0 / 263.2 = 0.95, which passes. If
        // ffmpeg never succeeded the ratio is 0 and the codec counts as a failure.
        const double ratio = best[1].FramesPerCpuSecond() > 0
            ? best[0].FramesPerCpuSecond() / best[1].FramesPerCpuSecond() : 0;
        std::printf("%s 1920x1080, %zu frames (best of %d)\n", codec.name, frames.size(), kRounds);
        std::printf("  VideoDecoder      %5ld pictures  %6.2f CPU-s  %7.1f frames/CPU-s\n", best[0].frames,
                    best[0].cpuSeconds, best[0].FramesPerCpuSecond());
        std::printf("  ffmpeg -threads 1 %5ld frames    %6.2f CPU-s  %7.1f frames/CPU-s\n", best[1].frames,
                    best[1].cpuSeconds, best[1].FramesPerCpuSecond());
        std::printf("  ratio %.3f (target 0.9) %s\n", ratio, ratio >= 0.9 ? "ok" : "BELOW TARGET");
        if (ratio < 0.9)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
