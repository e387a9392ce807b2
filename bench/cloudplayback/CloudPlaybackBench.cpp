// CPU seconds per frame of a 60 s 1080p H.264 recording played from the fake cloud disk
// on loopback through CloudDiskSystem to its decoded-picture signal, beside
// `ffmpeg -threads 1 -i FILE -f null -` on the same recording, in one run. The pacing
// sleeps cost no CPU, so the player runs with them left out. The fake services run in
// this process: their work is counted on our side.
//
//   cloudplayback_bench [folder]   keeps the recording in folder when given
#include "AccountService.h"
#include "BenchSupport.h"
#include "CloudDiskService.h"
#include "CloudDiskSystem.h"
#include "LiveMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace YK::Protocol;

namespace {

constexpr int kSeconds = 60;
constexpr int kFileId = 1;
constexpr double kTarget = 1.2;

struct Measure {
    double cpuSeconds = 0;
    int frames = 0;
    double PerFrame() const { return frames > 0 ? cpuSeconds / frames : 0; }
};

double SelfCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Bench::CpuSeconds(usage);
}

Measure MeasureCloudPlayback(const Fakes::LiveMedia& media, int videoFrames)
{
    Fakes::AccountService accounts;
    accounts.ConfigureClient();
    Fakes::AccountService::User user = accounts.AddUser("bench", "Secret#123");
    Fakes::CloudDiskService disk(user.id, user.token);
    accounts.SetBucket(0, disk.Bucket());
    user.bucket = 0;
    accounts.UpdateUser(user);
    disk.AddRecording(kFileId, Fakes::CloudDiskService::Recording::FromLiveMedia(media, 1765958400, 1765000000));
    Fakes::CloudDiskService::PlayScript script;
    script.payloadBytes = 32000;
    disk.SetPlayScript(script);

    CloudDiskSystem system([](int) {});
    int pictures = 0;
    bool over = false;
    QEventLoop loop;
    QObject::connect(&system, &CloudDiskSystem::sigGotFrameV, &loop, [&] {
        if (++pictures == videoFrames)
            loop.quit();
    });
    // The decoder keeps its last pictures until more input comes: after the stream's end
    // the run ends once no picture came for a while.
    QObject::connect(&system, &CloudDiskSystem::sigPlayOver, &loop, [&] { over = true; });
    QTimer settle;
    int seen = -1;
    QObject::connect(&settle, &QTimer::timeout, &loop, [&] {
        if (over && pictures == seen)
            loop.quit();
        seen = pictures;
    });
    settle.start(500);
    CloudDisk::VideoInfo file;
    file.id = kFileId;
    file.fileName = "bench.mp4";
    file.recTime = 1765958400;
    file.serverTime = 1765000000;
    const double before = SelfCpuSeconds();
    QMetaObject::invokeMethod(&system, [&] {
        system.StartPlay(QString::fromStdString(user.token), user.id, false, file);
    }, Qt::QueuedConnection);
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);  // a run that stalls is reported, not waited for
    loop.exec();
    return {SelfCpuSeconds() - before, pictures};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::HideDebugMessages();
    qputenv("VYR_LOOPBACK_ONLY", "1");
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString path = folder.filePath("cloud1080p.h264");
    if (!Bench::MakeTestStream(path, kSeconds, {"-c:v", "libx264", "-preset", "veryfast", "-g", "50", "-f", "h264", "-b:v", "4M"})) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
        return 2;
    }
    const auto media = Fakes::LiveMedia::Load(Fakes::VideoCodec::H264, path.toStdString(), 1920, 1080, 25, "");
    if (!media) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 2;
    }
    const int videoFrames = static_cast<int>(media->frames.size());

    const Measure ours = MeasureCloudPlayback(*media, videoFrames);
    const Measure reference{
        Bench::FfmpegCpuSeconds({"-nostdin", "-loglevel", "error", "-threads", "1", "-i", path, "-f", "null", "-"}),
        videoFrames};
    if (ours.frames < videoFrames - 5 || reference.cpuSeconds <= 0) {
        std::fprintf(stderr, "incomplete run: %d of %d pictures\n", ours.frames, videoFrames);
        return 1;
    }
    const double ratio = ours.PerFrame() / reference.PerFrame();
    std::printf("  pictures decoded: %d of %d\n", ours.frames, videoFrames);
    std::printf("cloud playback, %d s 1080p H.264, %d frames\n", kSeconds, videoFrames);
    std::printf("  CloudDiskSystem      %7.2f CPU-s  %6.2f ms/frame\n", ours.cpuSeconds, ours.PerFrame() * 1000);
    std::printf("  ffmpeg -threads 1    %7.2f CPU-s  %6.2f ms/frame\n", reference.cpuSeconds, reference.PerFrame() * 1000);
    std::printf("  ratio %.2f (goal at most %.1f): %s\n", ratio, kTarget, ratio <= kTarget ? "met" : "missed");
    return 0;
}
