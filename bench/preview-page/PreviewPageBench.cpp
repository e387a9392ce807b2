// The live preview page against its reference, in one run on one display: 16, then 25 live
// windows of the real main window, fed by vyr-device-sim cameras streaming testsrc2 640x360
// H.264 at 25 fps, beside as many paced `ffmpeg -re -threads 1 -i STREAM -f null -` decoders of
// the same stream plus a plain GL program that uploads as many I420 pictures per 40 ms (three
// textures each) into a window of the grid's size. Both sides run at once and are measured over
// the same windows, after their start-up; the cameras run as programs of their own and count on
// neither side. Printed: CPU seconds per wall second of each side and their ratio, the 99th
// percentile of the delay from a decoded picture to its window on screen, the memory 25 windows
// add to the idle page and, with --long, its growth from minute 1 to minute 3 of 25 windows.
//
//   preview_page_bench [--seconds S] [--runs R] [--long] [--memory-limit MIB]
//   defaults: 30 s, 1 run, 3072 MiB (past it the run stops, exit code 3); needs an X display
//   wide enough for the main window and the reference side by side (xvfb-run -s
//   "-screen 0 2560x1080x24")
#include "BenchSupport.h"
#include "PreviewPageRig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace PreviewPageBench;

namespace {

constexpr double kDelayTargetMs = 40;
constexpr double kMemoryTargetMiB = 112;
constexpr double kGrowthTargetMiB = 5;
constexpr int kSettleMs = 3000;

struct Options {
    int seconds = 30;
    int runs = 1;
    bool longRun = false;
    double memoryLimitMiB = 3072;
};

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            options.seconds = std::max(5, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--memory-limit") && i + 1 < argc)
            options.memoryLimitMiB = std::max(512, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--long"))
            options.longRun = true;
        else {
            std::fprintf(stderr, "usage: preview_page_bench [--seconds S] [--runs R] [--long] [--memory-limit MIB]\n");
            std::exit(2);
        }
    }
    return options;
}

const char* Verdict(bool met) { return met ? "ok" : "ABOVE GOAL"; }

// Runs windows live windows beside their reference for the options' runs; true when the
// medians meet the goals.
bool MeasureGrid(Rig& rig, int windows, int gridSize, const Options& options)
{
    const QSize grid = rig.GridSize();
    std::printf("%d windows in a %dx%d grid of %dx%d px, %d s x %d run(s):\n", windows, gridSize, gridSize,
                grid.width(), grid.height(), options.seconds, options.runs);
    std::fflush(stdout);
    const int referenceSeconds = kSettleMs / 1000 + options.runs * (options.seconds + 2) + 90;
    const std::vector<pid_t> decoders = Bench::StartPacedDecoders(rig.ReferenceStream(), windows, referenceSeconds);
    const QString countFile = rig.FilePath(QStringLiteral("reference-frames-%1").arg(windows));
    const int x = rig.BesideWindow();
    if (x + grid.width() > QGuiApplication::primaryScreen()->size().width())
        std::printf("  (the screen is too narrow for the reference beside the main window; it may be hidden "
                    "and draw nothing: give Xvfb a wider screen)\n");
    const pid_t drawing = StartReferenceDrawing(windows, grid, x, referenceSeconds, countFile);
    std::vector<pid_t> reference = decoders;
    if (drawing)
        reference.push_back(drawing);
    rig.Track(reference);
    if (decoders.empty() || !drawing) {
        std::fprintf(stderr, "the reference did not start\n");
        Bench::KillAll(reference);
        rig.Untrack();
        return false;
    }
    // The reference draws before the window opens; a loaded machine may take it a while.
    QElapsedTimer started;
    started.start();
    while (ReferenceFrames(countFile) < 25 && started.elapsed() < 60000)
        Bench::RunEventLoop(200);
    Bench::RunEventLoop(kSettleMs);

    std::vector<double> ratios, delays, ours, theirs;
    for (int run = 1; run <= options.runs; ++run) {
        rig.TakeDelays();
        const double oursBefore = Bench::ProcessCpuSeconds(0);
        const double decodersBefore = Bench::ProcessesCpuSeconds(decoders);
        const double drawingBefore = Bench::ProcessCpuSeconds(drawing);
        const long framesBefore = ReferenceFrames(countFile);
        QElapsedTimer wall;
        wall.start();
        Bench::RunEventLoop(options.seconds * 1000);
        const double seconds = wall.elapsed() / 1000.0;
        const double oursCpu = (Bench::ProcessCpuSeconds(0) - oursBefore) / seconds;
        const double decodersAfter = Bench::ProcessesCpuSeconds(decoders);
        const double drawingAfter = Bench::ProcessCpuSeconds(drawing);
        const long framesAfter = ReferenceFrames(countFile);
        if (decodersBefore < 0 || decodersAfter < 0 || drawingBefore < 0 || drawingAfter < 0) {
            std::fprintf(stderr, "a reference process ended early\n");
            Bench::KillAll(reference);
            rig.Untrack();
            return false;
        }
        const double decodersCpu = (decodersAfter - decodersBefore) / seconds;
        const double drawingCpu = (drawingAfter - drawingBefore) / seconds;
        const double referenceCpu = decodersCpu + drawingCpu;
        const std::vector<double> shown = rig.TakeDelays();
        const double p99 = Bench::Percentile(shown, 99);
        const double ratio = referenceCpu > 0 ? oursCpu / referenceCpu : 0;
        std::printf("  run %d: ours %.3f CPU-s/s, reference %.3f CPU-s/s (ffmpeg %.3f + GL %.3f at %.1f frames/s), "
                    "ratio %.3f; decode to screen p50 %.1f ms p99 %.1f ms over %.1f pictures/s\n",
                    run, oursCpu, referenceCpu, decodersCpu, drawingCpu, (framesAfter - framesBefore) / seconds, ratio,
                    Bench::Percentile(shown, 50), p99, shown.size() / seconds);
        std::fflush(stdout);
        ratios.push_back(ratio);
        delays.push_back(p99);
        ours.push_back(oursCpu);
        theirs.push_back(referenceCpu);
    }
    Bench::KillAll(reference);
    rig.Untrack();
    const double ratio = Bench::Median(ratios);
    const double delay = Bench::Median(delays);
    std::printf("  median: ours %.3f vs reference %.3f CPU-s/s, ratio %.3f (goal <= %.1f) %s; "
                "delay p99 %.1f ms (goal <= %.0f) %s\n",
                Bench::Median(ours), Bench::Median(theirs), ratio, kCpuTarget, Verdict(ratio <= kCpuTarget), delay, kDelayTargetMs,
                Verdict(delay <= kDelayTargetMs));
    std::fflush(stdout);
    return ratio <= kCpuTarget && delay <= kDelayTargetMs;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    QTemporaryDir home;
    PrepareHome(home);
    QApplication app(argc, argv);
    Bench::HideDebugMessages();

    const int longSeconds = options.longRun ? 200 : 0;
    const int lifetime = 2 * (kSettleMs / 1000 + options.runs * (options.seconds + 2)) + longSeconds + 300;
    Rig rig;
    if (!rig.MakeStreams(20) || !rig.StartCameras(25, lifetime) || !rig.OpenPage()) {
        std::fprintf(stderr, "the rig did not come up (ffmpeg, vyr-device-sim or the main window)\n");
        return 2;
    }
    std::printf("preview page: vyr-device-sim cameras streaming testsrc2 640x360 H.264 at 25 fps\n");
    rig.GuardMemory(options.memoryLimitMiB, home.path());
    Bench::RunEventLoop(2000);
    const Bench::Footprint idle = Bench::ProcessFootprint();

    bool met = true;
    if (!rig.Play(0, 16, 4, 30000)) {
        std::fprintf(stderr, "16 windows did not all draw\n");
        return 2;
    }
    met &= MeasureGrid(rig, 16, 4, options);

    QElapsedTimer since25;
    if (!rig.Play(16, 9, 5, 30000)) {
        std::fprintf(stderr, "25 windows did not all draw\n");
        return 2;
    }
    since25.start();
    met &= MeasureGrid(rig, 25, 5, options);
    const Bench::Footprint live = Bench::ProcessFootprint();
    const double added = live.residentMiB - idle.residentMiB;
    std::printf("memory: idle page %.1f MiB, 25 live windows %.1f MiB: %+.1f MiB (goal <= %.0f) %s\n",
                idle.residentMiB, live.residentMiB, added, kMemoryTargetMiB, Verdict(added <= kMemoryTargetMiB));
    met &= added <= kMemoryTargetMiB;

    if (options.longRun) {
        Bench::RunEventLoop(int(std::max<qint64>(0, 60000 - since25.elapsed())));
        const double minute1 = Bench::ProcessFootprint().residentMiB;
        Bench::RunEventLoop(int(std::max<qint64>(0, 180000 - since25.elapsed())));
        const double minute3 = Bench::ProcessFootprint().residentMiB;
        const double growth = minute3 - minute1;
        std::printf("growth of 25 live windows: minute 1 %.1f MiB, minute 3 %.1f MiB: %+.1f MiB (goal < %.0f) %s\n",
                    minute1, minute3, growth, kGrowthTargetMiB, Verdict(growth < kGrowthTargetMiB));
        met &= growth < kGrowthTargetMiB;
    }
    std::fflush(stdout);
    return met ? 0 : 1;
}
