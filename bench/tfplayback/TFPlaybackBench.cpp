// CPU seconds per picture of a 60 s 1080p H.264 recording on a simulated memory card,
// played over the older dialogue (which the playback system does not pace) through
// TFPlaybackSystem to its decoded-picture signal, beside `ffmpeg -threads 1 -i FILE -f
// null -` decoding the same file. The simulator runs as a program of its own and sends
// the frames 20 ms apart, so the decoder keeps up and no picture is dropped; its work is
// not counted. Start-up is excluded on both sides: ours is counted from the first picture
// the page receives, ffmpeg's is its whole run less a run that stops after the first
// picture (process start, probing and the first picture); both then cover frames - 1
// pictures. The CPU time of our process is split by thread at the end.
//
//   tfplayback_bench [seconds]   length of the recording, default 60
#include "BenchSupport.h"
#include "DeviceSimulator.h"
#include "LiveMedia.h"
#include "SimulatorProcess.h"
#include "TFPlaybackSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr double kTarget = 1.2;
constexpr int kDeviceId = 7200001;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::HideDebugMessages();
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;

    QTemporaryDir folder;
    Fakes::LiveMedia::Recipe recipe;
    recipe.width = 1920;
    recipe.height = 1080;
    recipe.seconds = seconds;
    recipe.keyInterval = 50;
    std::printf("making a %d s 1080p H.264 recording ...\n", seconds);
    std::fflush(stdout);
    const std::string video = Fakes::LiveMedia::MakeVideo(recipe, folder.path().toStdString());
    if (video.empty()) {
        std::fprintf(stderr, "cannot make the recording with ffmpeg\n");
        return 2;
    }
    const long frames = static_cast<long>(seconds) * recipe.frameRate;

    std::printf("ffmpeg -threads 1 ...\n");
    std::fflush(stdout);
    const QStringList decode{"-threads", "1", "-f", "h264", "-i", QString::fromStdString(video)};
    const double whole = Bench::FfmpegCpuSeconds(decode + QStringList{"-f", "null", "-"});
    const double startUp = Bench::FfmpegCpuSeconds(decode + QStringList{"-frames:v", "1", "-f", "null", "-"});
    const double reference = whole - startUp;
    if (whole <= 0 || startUp <= 0 || reference <= 0) {
        std::fprintf(stderr, "the ffmpeg run failed\n");
        return 2;
    }

    Fakes::SimulatorProcess camera(VYR_DEVICE_SIM);
    if (!camera.Start({"--id", QString::number(kDeviceId), "--password", "bench", "--card-video",
                       QString::fromStdString(video), "--card-size", "1920x1080", "--card-pace", "20", "--lifetime",
                       QString::number(seconds * 4 + 120)},
                      120000)) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 2;
    }
    YK::Protocol::Device::LoginInfo login;
    login.id = kDeviceId;
    login.ip = "127.0.0.1";
    login.port = camera.Port("device");
    login.lan = true;
    login.protocolVersion = 2;
    login.session = Fakes::DeviceProfile().session;

    TFPlaybackSystem system;
    TFCard::VideoInfoList found;
    QObject page;
    QObject::connect(&system, &TFPlaybackSystem::sigTFResearchFinish, &page,
                     [&](bool, VideoState, TFCard::VideoInfoList list) { found = list; });
    long pictures = 0;
    bool over = false;
    rusage before{};
    // A page draws from the shared picture; taking it by value would add a copy of its own.
    QObject::connect(&system, &TFPlaybackSystem::sigGotFrameV, &page, [&](const FrameData&) {
        if (pictures++ == 0)
            getrusage(RUSAGE_SELF, &before);
    });
    QObject::connect(&system, &TFPlaybackSystem::sigPlayOver, &page, [&] { over = true; });

    const std::time_t now = std::time(nullptr);
    std::tm day{};
    gmtime_r(&now, &day);
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    const time_t begin = std::mktime(&day);
    QMetaObject::invokeMethod(&system, [&] { system.TFResearch(login, begin, begin + 86399); });
    for (int waited = 0; found.empty() && waited < 200; ++waited)
        Bench::RunEventLoop(50);
    if (found.empty()) {
        std::fprintf(stderr, "the card's recording was not found\n");
        return 2;
    }

    std::printf("TFPlaybackSystem, older dialogue ...\n");
    std::fflush(stdout);
    QElapsedTimer wall;
    wall.start();
    const TFCard::VideoInfo info = found.front();
    QMetaObject::invokeMethod(&system, [&] { system.StartPlay(true, info); });
    while (!over && wall.elapsed() < seconds * 4000LL + 30000)
        Bench::RunEventLoop(50);
    // The last pictures leave the decoder after the end of the stream.
    for (int waited = 0; pictures < frames && waited < 40; ++waited)
        Bench::RunEventLoop(50);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const double ours = Bench::CpuSeconds(after) - Bench::CpuSeconds(before);
    // Whole-life figures of the threads still running, taken before the decoders go.
    const QMap<QString, double> threads = Bench::ThreadCpuSeconds();
    QMetaObject::invokeMethod(&system, [&] { system.RealStopPlay(); }, Qt::BlockingQueuedConnection);

    const long referencePictures = frames - 1;
    const long ourPictures = pictures - 1;
    const double perFrameReference = reference / static_cast<double>(referencePictures);
    const double perFrame = ourPictures > 0 ? ours / static_cast<double>(ourPictures) : 0;
    const double ratio = perFrameReference > 0 ? perFrame / perFrameReference : 0;
    std::printf("  ffmpeg -threads 1   %7.2f CPU-s for %ld pictures  %8.3f ms per picture  (start-up %.2f CPU-s left out)\n",
                reference, referencePictures, perFrameReference * 1000, startUp);
    std::printf("  TFPlaybackSystem    %7.2f CPU-s for %ld pictures  %8.3f ms per picture  (%.1f s, %s)\n", ours,
                ourPictures, perFrame * 1000, wall.elapsed() / 1000.0, over ? "played to the end" : "did not end");
    for (auto it = threads.cbegin(); it != threads.cend(); ++it)
        std::printf("    thread %-16s %7.2f CPU-s\n", qPrintable(it.key()), it.value());
    std::printf("  ratio %.3f (target at most %.1f) %s\n", ratio, kTarget, ratio <= kTarget ? "ok" : "ABOVE TARGET");
    std::fflush(stdout);
    return ourPictures > 0 && ratio <= kTarget ? 0 : 1;
}
