// CPU seconds per wall second of sixteen live preview sessions (640x360 H.264 with AAC,
// 25 fps) from sixteen simulated cameras on loopback, each picture and sound block
// delivered to a receiver on the main thread as the preview page gets them, against
// sixteen `ffmpeg -re -threads 1 -i STREAM -f null -` runs of the same stream.
// Both sides run at the same time and are measured over the same window, once both are
// in their steady state: set-up, log-in, connects and ffmpeg's start-up and probing fall
// before it. CPU times come from /proc for both. The simulators run as programs of their
// own, so their work is not counted.
//
//   preview_bench [seconds]   default 20
#include "BenchSupport.h"
#include "LiveMedia.h"
#include "PreviewManager.h"
#include "SimulatorProcess.h"
#include "login/LoginHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using YK::Protocol::Device::FrameData;
using YK::Protocol::Device::Info;
using YK::Protocol::Device::LoginHelper;
using YK::Protocol::Device::LoginInfo;

namespace {

constexpr int kSessions = 16;
constexpr int kFirstDeviceId = 7100001;
constexpr double kTarget = 1.3;
// Both sides run this long before the window opens.
constexpr int kSettleMs = 3000;

struct Load {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double PerWallSecond() const { return wallSeconds > 0 ? cpuSeconds / wallSeconds : 0; }
};

struct Received {
    long pictures = 0;
    long sounds = 0;
    long bytes = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::HideDebugMessages();
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 20;

    QTemporaryDir folder;
    Fakes::LiveMedia::Recipe recipe;
    recipe.width = 640;
    recipe.height = 360;
    recipe.seconds = 20;
    recipe.keyInterval = 25;
    const std::string dir = folder.path().toStdString();
    const std::string video = Fakes::LiveMedia::MakeVideo(recipe, dir);
    const std::string audio = Fakes::LiveMedia::MakeAudio(recipe.seconds, dir);
    const std::string stream = dir + "/stream.mkv";
    if (video.empty() || audio.empty()
        || !Fakes::RunProgram({"ffmpeg", "-hide_banner", "-nostdin", "-y", "-v", "error", "-f", "h264", "-framerate",
                               "25", "-i", video, "-i", audio, "-c", "copy", stream})) {
        std::fprintf(stderr, "cannot make the stream with ffmpeg\n");
        return 2;
    }

    std::printf("PreviewManager: %d sessions from %d simulated cameras, beside %d x ffmpeg -re -threads 1, "
                "measured for %d s ...\n",
                kSessions, kSessions, kSessions, seconds);
    std::fflush(stdout);
    std::vector<std::unique_ptr<Fakes::SimulatorProcess>> cameras;
    std::vector<LoginInfo> logins;
    for (int i = 0; i < kSessions; ++i) {
        auto camera = std::make_unique<Fakes::SimulatorProcess>(VYR_DEVICE_SIM);
        const QString id = QString::number(kFirstDeviceId + i);
        const QString file = QString::fromStdString(video);
        if (!camera->Start({"--id", id, "--password", "bench", "--hd-file", file, "--sd-file", file, "--hd-size",
                            "640x360", "--sd-size", "640x360", "--audio-file", QString::fromStdString(audio),
                            "--lifetime", QString::number(seconds + 120)})) {
            std::fprintf(stderr, "a simulator did not start\n");
            return 2;
        }
        Info info;
        info.id = kFirstDeviceId + i;
        info.ip = "127.0.0.1";
        info.port = camera->Port("device");
        LoginHelper login(info, "admin", "bench", false);
        if (login.Login() != LoginHelper::LoginOk) {
            std::fprintf(stderr, "a login failed\n");
            return 2;
        }
        logins.push_back(login.info());
        cameras.push_back(std::move(camera));
    }

    Received received;
    std::vector<bool> showing(kSessions, false);
    {
        PreviewManager manager;
        QObject page;
        QObject::connect(&manager, &PreviewManager::sigGotFrameV, &page, [&](int area, int, FrameData& picture) {
            ++received.pictures;
            received.bytes += static_cast<long>(picture.data.size());
            showing[static_cast<std::size_t>(area)] = true;
        });
        QObject::connect(&manager, &PreviewManager::sigGotFrameA, &page, [&](int, int, FrameData&) { ++received.sounds; });
        // Starts return at once; a failed one shows as a window that never draws.
        for (int i = 0; i < kSessions; ++i)
            manager.StartPreview(i, logins[static_cast<std::size_t>(i)]);
        // ffmpeg starts as the sessions are shown: both are past their start-up well before
        // the window opens, and neither has reached its end when it closes.
        const std::vector<pid_t> ffmpeg =
            Bench::StartPacedDecoders(QString::fromStdString(stream), kSessions, seconds + kSettleMs / 1000 + 30);
        if (ffmpeg.empty()) {
            std::fprintf(stderr, "ffmpeg did not start\n");
            Bench::KillAll(ffmpeg);
            return 2;
        }
        QElapsedTimer waited;
        waited.start();
        while (std::find(showing.begin(), showing.end(), false) != showing.end() && waited.elapsed() < 15000)
            Bench::RunEventLoop(50);
        if (std::find(showing.begin(), showing.end(), false) != showing.end()) {
            std::fprintf(stderr, "a session did not start\n");
            Bench::KillAll(ffmpeg);
            return 2;
        }
        Bench::RunEventLoop(kSettleMs);

        received = Received();
        const double oursBefore = Bench::ProcessCpuSeconds(0);
        const double ffmpegBefore = Bench::ProcessesCpuSeconds(ffmpeg);
        QElapsedTimer wall;
        wall.start();
        Bench::RunEventLoop(seconds * 1000);
        const double oursAfter = Bench::ProcessCpuSeconds(0);
        const double ffmpegAfter = Bench::ProcessesCpuSeconds(ffmpeg);
        const double window = wall.elapsed() / 1000.0;
        Bench::KillAll(ffmpeg);
        if (oursBefore < 0 || oursAfter < 0 || ffmpegBefore < 0 || ffmpegAfter < 0) {
            std::fprintf(stderr, "an ffmpeg run ended early or /proc could not be read\n");
            return 2;
        }
        const Load ours{oursAfter - oursBefore, window};
        const Load reference{ffmpegAfter - ffmpegBefore, window};

        for (int i = 0; i < kSessions; ++i)
            manager.StopPreview(i);

        const double ratio = reference.PerWallSecond() > 0 ? ours.PerWallSecond() / reference.PerWallSecond() : 0;
        std::printf("  16 x ffmpeg -re -threads 1  %7.2f CPU-s in %5.1f s  %5.3f CPU-s per s\n", reference.cpuSeconds,
                    reference.wallSeconds, reference.PerWallSecond());
        std::printf("  PreviewManager, 16 sessions %7.2f CPU-s in %5.1f s  %5.3f CPU-s per s  (%.1f pictures/s, %.1f sound blocks/s)\n",
                    ours.cpuSeconds, ours.wallSeconds, ours.PerWallSecond(), received.pictures / ours.wallSeconds,
                    received.sounds / ours.wallSeconds);
        std::printf("  ratio %.3f (target at most %.1f) %s\n", ratio, kTarget, ratio <= kTarget ? "ok" : "ABOVE TARGET");
        std::fflush(stdout);
        return ratio <= kTarget ? 0 : 1;
    }
}
