// A long run of 25 live windows of the real main window (vyr-device-sim cameras streaming
// testsrc2 640x360 H.264 at 25 fps) beside 25 paced `ffmpeg -re -threads 1` decoders of the same
// stream: resident memory, open file descriptors and threads at minute 1 and at the last minute
// (goal: each differs by less than 5 %), and CPU seconds per wall second of both sides over the
// same minutes (goal: ours at most 1.3 times the decoders'). One line per minute shows the way.
//
//   soak_bench [--minutes N] [--memory-limit MIB]
//   defaults: 10 minutes, 3072 MiB (past it the run stops, exit code 3); needs an X display
#include "BenchSupport.h"
#include "PreviewPageRig.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace PreviewPageBench;

namespace {

constexpr int kWindows = 25;
constexpr double kDriftTargetPercent = 5;

double PercentChange(double from, double to) { return from > 0 ? 100 * (to - from) / from : 0; }

// Prints one figure's drift; true when under the goal.
bool Drift(const char* name, double minute1, double last, int minutes, const char* unit)
{
    const double change = PercentChange(minute1, last);
    const bool met = std::abs(change) < kDriftTargetPercent;
    std::printf("  %-18s minute 1 %8.1f %s, minute %d %8.1f %s: %+.1f %% (goal under %.0f %%) %s\n", name, minute1,
                unit, minutes, last, unit, change, kDriftTargetPercent, met ? "ok" : "ABOVE GOAL");
    return met;
}

}  // namespace

int main(int argc, char** argv)
{
    int minutes = 10;
    double memoryLimitMiB = 3072;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--minutes") && i + 1 < argc) {
            minutes = std::max(2, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--memory-limit") && i + 1 < argc) {
            memoryLimitMiB = std::max(512, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: soak_bench [--minutes N] [--memory-limit MIB]   (N >= 2, default 10)\n");
            return 2;
        }
    }
    QTemporaryDir home;
    PrepareHome(home);
    QApplication app(argc, argv);
    Bench::HideDebugMessages();

    const int seconds = minutes * 60;
    Rig rig;
    if (!rig.MakeStreams(20) || !rig.StartCameras(kWindows, seconds + 240) || !rig.OpenPage()) {
        std::fprintf(stderr, "the rig did not come up (ffmpeg, vyr-device-sim or the main window)\n");
        return 2;
    }
    rig.GuardMemory(memoryLimitMiB, home.path());
    if (!rig.Play(0, kWindows, 5, 30000)) {
        std::fprintf(stderr, "25 windows did not all draw\n");
        return 2;
    }
    const std::vector<pid_t> decoders = Bench::StartPacedDecoders(rig.ReferenceStream(), kWindows, seconds + 60);
    if (decoders.empty()) {
        std::fprintf(stderr, "ffmpeg did not start\n");
        return 2;
    }
    rig.Track(decoders);
    std::printf("soak: %d live windows beside %d x ffmpeg -re -threads 1 for %d minutes\n", kWindows, kWindows,
                minutes);
    std::fflush(stdout);

    QElapsedTimer soak;
    soak.start();
    QElapsedTimer window;  // from minute 1 on
    Bench::Footprint first, last;
    double oursAtMinute1 = 0, decodersAtMinute1 = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        Bench::RunEventLoop(int(std::max<qint64>(0, minute * 60000 - soak.elapsed())));
        const Bench::Footprint now = Bench::ProcessFootprint();
        const std::vector<double> shown = rig.TakeDelays();
        std::printf("  minute %2d: %7.1f MiB resident, %4d descriptors, %3d threads; decode to screen p99 %.1f ms "
                    "over %.1f pictures/s\n",
                    minute, now.residentMiB, now.descriptors, now.threads, Bench::Percentile(shown, 99),
                    shown.size() / 60.0);
        std::fflush(stdout);
        if (minute == 1) {
            first = now;
            oursAtMinute1 = Bench::ProcessCpuSeconds(0);
            decodersAtMinute1 = Bench::ProcessesCpuSeconds(decoders);
            window.start();
        }
        last = now;
    }
    const double wallSeconds = window.elapsed() / 1000.0;
    const double oursCpu = (Bench::ProcessCpuSeconds(0) - oursAtMinute1) / wallSeconds;
    const double decodersAfter = Bench::ProcessesCpuSeconds(decoders);
    Bench::KillAll(decoders);
    rig.Untrack();
    if (decodersAtMinute1 < 0 || decodersAfter < 0) {
        std::fprintf(stderr, "an ffmpeg run ended early\n");
        return 2;
    }
    const double decodersCpu = (decodersAfter - decodersAtMinute1) / wallSeconds;
    const double ratio = decodersCpu > 0 ? oursCpu / decodersCpu : 0;

    std::printf("minute 1 against minute %d:\n", minutes);
    bool met = Drift("resident memory", first.residentMiB, last.residentMiB, minutes, "MiB");
    met &= Drift("file descriptors", first.descriptors, last.descriptors, minutes, "   ");
    met &= Drift("threads", first.threads, last.threads, minutes, "   ");
    const bool cpuMet = ratio <= kCpuTarget;
    std::printf("CPU over minutes 1..%d: ours %.3f CPU-s/s, %d x ffmpeg %.3f CPU-s/s, ratio %.3f (goal <= %.1f) %s\n",
                minutes, oursCpu, kWindows, decodersCpu, ratio, kCpuTarget, cpuMet ? "ok" : "ABOVE GOAL");
    std::fflush(stdout);
    return met && cpuMet ? 0 : 1;
}
