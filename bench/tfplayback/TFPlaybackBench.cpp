// CPU seconds per picture of a 60 s 1080p H.264 recording on a simulated memory card,
// played over the older dialogue (which the playback system does not pace) through
// TFPlaybackSystem to its decoded-picture signal, beside `ffmpeg -threads 1 -i FILE -f
// null -` decoding the same file.
//
// What is measured:
// - ours: the CPU time (user + system, getrusage RUSAGE_SELF) of this process from the
//   first picture the page receives to the last one, so frames - 1 pictures. It covers
//   every thread of this process: the play thread reading the stream, the worker, the
//   decoders and the page's own thread. The simulator is a program of its own; its work
//   (and any child's) is not in RUSAGE_SELF. It sends the frames 4 ms apart, ten times
//   the recording's rate: ffmpeg decodes the file flat out, and so does our decoder at
//   that rate, while it is still slow enough that the queue limits drop no picture (sent
//   unspaced, all but a tenth are dropped). Spaced at the recording's own rate the
//   decoder sleeps between pictures and wakes to cold caches for each, which costs a
//   tenth to a fifth more per picture than the same decoding flat out; the third
//   argument sets the spacing to see that.
// - ffmpeg: the CPU time of its whole run less that of a run that stops after the first
//   picture (process start, probing and the first picture), so also frames - 1 pictures.
//   Each is the child's own figure from wait4.
// The machine's CPUs are not alike: one ffmpeg run on one CPU may take a quarter longer
// than the next on another. Once the simulator runs, this process keeps to the CPU it
// is on, and every thread it starts and every ffmpeg it runs keeps to that CPU too, so
// both sides are measured on the same one; the simulator stays free to run anywhere.
// The machine is shared, so one pair of runs says little: the runs of both sides are
// interleaved, ffmpeg before the first round and after each, every round set against
// the mean of the ffmpeg runs around it; each side's best and median are reported,
// with the ratio of the best figures and the median of the per-round ratios. The last
// counted round's CPU time in the window is split by thread.
//
//   tfplayback_bench [seconds] [rounds] [spacing]
//     recording length, default 60; rounds, default 5; ms between frames, default 4
#include "BenchSupport.h"
#include "DeviceSimulator.h"
#include "LiveMedia.h"
#include "SimulatorProcess.h"
#include "TFPlaybackSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr double kTarget = 1.2;
constexpr int kDeviceId = 7200001;
// After the end of the stream the last pictures still leave the decoder.
constexpr int kDrainMs = 2000;

double CpuNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Bench::CpuSeconds(usage);
}

// Threads started later by this thread, and children it starts, keep to that CPU too.
int KeepToCurrentCpu()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return -1;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

double Best(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// CPU seconds per picture of `ffmpeg -threads 1` over frames - 1 pictures; 0 on failure.
double FfmpegPerPicture(const QString& video, long frames)
{
    const QStringList decode{"-nostdin", "-hide_banner", "-loglevel", "error", "-threads", "1",
                             "-f",       "h264",         "-i",        video};
    const double whole = Bench::FfmpegCpuSeconds(decode + QStringList{"-f", "null", "-"});
    const double startUp = Bench::FfmpegCpuSeconds(decode + QStringList{"-frames:v", "1", "-f", "null", "-"});
    if (whole <= 0 || startUp <= 0 || whole <= startUp)
        return 0;
    return (whole - startUp) / double(frames - 1);
}

struct Playback {
    double cpuSeconds = 0;  // of the window
    double perPicture = 0;  // 0 when not every picture came
    long pictures = 0;
    double wallSeconds = 0;
    bool ended = false;
    QMap<pid_t, Bench::ThreadTime> threadsAtFirst;
    QMap<pid_t, Bench::ThreadTime> threadsAtLast;
};

// Plays the recording once from its start and waits for its last picture.
Playback PlayOnce(TFPlaybackSystem& system, const TFCard::VideoInfo& info, long frames, int seconds)
{
    Playback run;
    QEventLoop loop;
    QObject page;
    double cpuAtFirst = 0;
    double cpuAtLast = 0;
    // A page draws from the shared picture; taking it by value would add a copy of its own.
    QObject::connect(&system, &TFPlaybackSystem::sigGotFrameV, &page, [&](const FrameData&) {
        ++run.pictures;
        if (run.pictures == 1) {
            cpuAtFirst = CpuNow();
            run.threadsAtFirst = Bench::ThreadCpuSeconds();
        } else if (run.pictures == frames) {
            cpuAtLast = CpuNow();
            run.threadsAtLast = Bench::ThreadCpuSeconds();
            loop.quit();
        }
    });
    QObject::connect(&system, &TFPlaybackSystem::sigPlayOver, &page, [&] {
        run.ended = true;
        QTimer::singleShot(kDrainMs, &loop, &QEventLoop::quit);
    });
    QObject::connect(&system, &TFPlaybackSystem::sigPlayResult, &page, [&](bool started) {
        if (!started)
            loop.quit();
    });
    QTimer::singleShot(seconds * 4000 + 30000, &loop, &QEventLoop::quit);

    QElapsedTimer wall;
    wall.start();
    QMetaObject::invokeMethod(&system, [&] { system.StartPlay(true, info); });
    loop.exec();
    run.wallSeconds = wall.elapsed() / 1000.0;
    QMetaObject::invokeMethod(&system, [&] { system.RealStopPlay(); }, Qt::BlockingQueuedConnection);
    if (run.pictures == frames) {
        run.cpuSeconds = cpuAtLast - cpuAtFirst;
        run.perPicture = run.cpuSeconds / double(frames - 1);
    }
    return run;
}

void PrintThreads(const Playback& run)
{
    std::printf("  CPU time of the last counted round's window (%.2f CPU-s) by thread:\n", run.cpuSeconds);
    double listed = 0;
    for (auto it = run.threadsAtLast.cbegin(); it != run.threadsAtLast.cend(); ++it) {
        const double used = it.value().seconds - run.threadsAtFirst.value(it.key()).seconds;
        listed += used;
        if (used > 0)
            std::printf("    %-16s %6d %7.2f CPU-s\n", qPrintable(it.value().name), int(it.key()), used);
    }
    // The play thread ends with the stream, before the last pictures leave the decoder.
    std::printf("    threads that ended in the window, about %.2f CPU-s\n", std::max(0.0, run.cpuSeconds - listed));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::HideDebugMessages();
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int spacing = argc > 3 ? std::max(0, std::atoi(argv[3])) : 4;

    QTemporaryDir folder;
    Fakes::LiveMedia::Recipe recipe;
    recipe.width = 1920;
    recipe.height = 1080;
    recipe.seconds = seconds;
    recipe.keyInterval = 50;
    std::printf("making a %d s 1080p H.264 recording ...\n", seconds);
    std::fflush(stdout);
    const std::string made = Fakes::LiveMedia::MakeVideo(recipe, folder.path().toStdString());
    if (made.empty()) {
        std::fprintf(stderr, "cannot make the recording with ffmpeg\n");
        return 2;
    }
    const QString video = QString::fromStdString(made);
    const long frames = static_cast<long>(seconds) * recipe.frameRate;

    Fakes::SimulatorProcess camera(VYR_DEVICE_SIM);
    if (!camera.Start({"--id", QString::number(kDeviceId), "--password", "bench", "--card-video", video,
                       "--card-size", "1920x1080", "--card-pace", QString::number(spacing), "--lifetime",
                       QString::number(rounds * (seconds * 4 + 60) + 120)},
                      120000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 2;
    }
    const int cpu = KeepToCurrentCpu();
    if (cpu < 0)
        std::printf("cannot keep to one CPU; the figures will scatter more\n");

    YK::Protocol::Device::LoginInfo login;
    login.id = kDeviceId;
    login.ip = "127.0.0.1";
    login.port = camera.Port("device");
    login.lan = true;
    login.protocolVersion = 2;
    login.session = Fakes::DeviceProfile().session;

    TFPlaybackSystem system;
    TFCard::VideoInfoList found;
    {
        QEventLoop loop;
        QObject::connect(&system, &TFPlaybackSystem::sigTFResearchFinish, &loop,
                         [&](bool, VideoState, TFCard::VideoInfoList list) {
                             found = list;
                             loop.quit();
                         });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        const std::time_t now = std::time(nullptr);
        std::tm day{};
        gmtime_r(&now, &day);
        day.tm_hour = day.tm_min = day.tm_sec = 0;
        day.tm_isdst = -1;
        const time_t begin = std::mktime(&day);
        QMetaObject::invokeMethod(&system, [&] { system.TFResearch(login, begin, begin + 86399); });
        loop.exec();
    }
    if (found.empty()) {
        std::fprintf(stderr, "the card's recording was not found\n");
        return 2;
    }
    const TFCard::VideoInfo info = found.front();

    std::printf("%d rounds of ffmpeg -threads 1 and TFPlaybackSystem (older dialogue, frames sent %d ms apart), %ld "
                "pictures each, on CPU %d\n",
                rounds, spacing, frames - 1, cpu);
    // ffmpeg runs before the first round and after every round; each round is set
    // against the mean of the ffmpeg runs on either side, which cancels a steady drift in
    // the machine's load.
    std::vector<double> reference;
    std::vector<double> ours;
    std::vector<double> ratios;
    Playback counted;
    double before = FfmpegPerPicture(video, frames);
    for (int round = 1; round <= rounds && before > 0; ++round) {
        reference.push_back(before);
        const Playback run = PlayOnce(system, info, frames, seconds);
        const double after = FfmpegPerPicture(video, frames);
        if (after <= 0) {
            before = 0;
            break;
        }
        if (run.perPicture <= 0) {
            // A decoder starved of CPU for a second falls behind the queue limits and
            // frames are dropped; such a round did less work and is not comparable.
            std::printf("  round %d  %ld of %ld pictures came (%s): not counted\n", round, run.pictures, frames,
                        run.ended ? "played to the end" : "did not end");
        } else {
            counted = run;
            const double theirs = (before + after) / 2;
            ours.push_back(run.perPicture);
            ratios.push_back(run.perPicture / theirs);
            std::printf("  round %d  ffmpeg %7.3f | %7.3f ms  ours %7.3f ms per picture  ratio %.3f  (ours %.1f s wall)\n",
                        round, before * 1000, after * 1000, run.perPicture * 1000, ratios.back(), run.wallSeconds);
        }
        std::fflush(stdout);
        before = after;
    }
    if (before <= 0) {
        std::fprintf(stderr, "the ffmpeg run failed\n");
        return 2;
    }
    reference.push_back(before);
    if (ratios.empty()) {
        std::fprintf(stderr, "no round delivered every picture\n");
        return 2;
    }
    PrintThreads(counted);

    const double bestRatio = Best(ours) / Best(reference);
    const double medianRatio = Bench::Median(ratios);
    std::printf("  ffmpeg -threads 1   best %7.3f ms  median %7.3f ms per picture\n", Best(reference) * 1000,
                Bench::Median(reference) * 1000);
    std::printf("  TFPlaybackSystem    best %7.3f ms  median %7.3f ms per picture\n", Best(ours) * 1000,
                Bench::Median(ours) * 1000);
    std::printf("  ratio of the best %.3f, median ratio %.3f (target at most %.1f) %s\n", bestRatio, medianRatio,
                kTarget, medianRatio <= kTarget ? "ok" : "ABOVE TARGET");
    std::fflush(stdout);
    return medianRatio <= kTarget ? 0 : 1;
}
