// CPU seconds per frame of the dewarping modes 1, 3, 7 and 11 against the plain draw of
// the same picture, in one run: a 2048 x 2048 fisheye picture handed to a 1280 x 720
// video widget and drawn once per frame (planes uploaded, drawn, GL finished) for a
// fixed time per mode. On Mesa llvmpipe the GL work runs on this process's CPU, so
// getrusage counts it. For reference, ffmpeg's v360 filter (fisheye to flat, 1280 x 720)
// on the same picture, CPU seconds per frame over the same number of frames.
//
//   xvfb-run dewarp_bench [seconds per mode]   default 10
#include "BenchSupport.h"
#include "DewarpDemo.h"

#include "render/dewarp/CExpandController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSide = 2048;
constexpr double kGoal = 1.5;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Bench::CpuSeconds(usage);
}

struct Figure {
    double cpuPerFrame = 0;
    long frames = 0;
};

// Draws the picture once per frame for the given time; mode -1 is the plain draw.
Figure Measure(DewarpDemo& widget, const QByteArray& frame, int mode, int seconds)
{
    if (mode < 0) {
        widget.DisablePano();
    } else {
        widget.ShowMode(mode);
        widget.Snapshot();  // transits run to their end before timing
    }
    widget.SetDisplay(frame, kSide, kSide);
    widget.DrawFrame();
    Figure figure;
    QElapsedTimer wall;
    const double start = ProcessCpuSeconds();
    wall.start();
    while (wall.elapsed() < seconds * 1000) {
        widget.SetDisplay(frame, kSide, kSide);
        widget.DrawFrame();
        ++figure.frames;
    }
    figure.cpuPerFrame = (ProcessCpuSeconds() - start) / figure.frames;
    return figure;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Bench::HideDebugMessages();
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QImage picture = DewarpDemo::SyntheticFisheye(kSide, kSide);
    const QByteArray frame = DewarpDemo::ToI420(picture);

    DewarpDemo widget;
    widget.SetPicture(picture);
    widget.resize(1280, 720);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget) || !widget.context()) {
        std::fprintf(stderr, "no GL window (run under xvfb-run)\n");
        return 1;
    }
    const Figure plain = Measure(widget, frame, -1, seconds);
    std::printf("%-22s %8.2f ms CPU/frame  (%ld frames)\n", "plain draw", plain.cpuPerFrame * 1000, plain.frames);
    bool met = true;
    for (int mode : {1, 3, 7, 11}) {
        const Figure dewarped = Measure(widget, frame, mode, seconds);
        const double ratio = dewarped.cpuPerFrame / plain.cpuPerFrame;
        met = met && ratio <= kGoal;
        std::printf("mode %-17d %8.2f ms CPU/frame  (%ld frames)  %.2f x plain\n", mode, dewarped.cpuPerFrame * 1000,
                    dewarped.frames, ratio);
    }

    QTemporaryDir dir;
    const QString raw = dir.filePath("fisheye.yuv");
    QFile file(raw);
    if (file.open(QIODevice::WriteOnly) && file.write(frame) == frame.size()) {
        file.close();
        const long frames = std::clamp(plain.frames, 50L, 200L);
        const double cpu = Bench::FfmpegCpuSeconds(
            {"-hide_banner", "-nostdin", "-v", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
             QStringLiteral("%1x%1").arg(kSide), "-stream_loop", "-1", "-i", raw, "-frames:v", QString::number(frames),
             "-vf", "v360=input=fisheye:output=flat:ih_fov=180:iv_fov=180:h_fov=90:v_fov=60:w=1280:h=720", "-f", "null",
             "-"});
        if (cpu > 0)
            std::printf("%-22s %8.2f ms CPU/frame  (%ld frames, start-up included)\n", "ffmpeg v360 fisheye",
                        cpu / frames * 1000, frames);
        else
            std::printf("ffmpeg v360 reference failed\n");
    }
    std::printf("goal: every mode at most %.1f x the plain draw: %s\n", kGoal, met ? "met" : "NOT met");
    return 0;
}
