// CPU seconds per picture of Mp4SpliterSystem reading a 60 s 1080p H.264 + AAC recording
// written by MP4Writter, released as fast as it is read, against `ffmpeg -threads 1 -i FILE
// -f null -` on the same file, in one run. Both sides decode the pictures and the sound.
//
//   localplayback_bench [folder]   the recording is made in folder (default: a temporary
//                                  one) unless it exists there already
#include "BenchSupport.h"
#include "Mp4SpliterSystem.h"
#include "mp4/MP4Writter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>

using YK::Protocol::Device::FrameData;

namespace {

constexpr int kSeconds = 60;
constexpr int kRounds = 3;
constexpr double kTarget = 1.2;
// Start time in milliseconds for the sound frames and for SetPanoInfo.
constexpr int64_t kStart = 1700000000000;

struct Measure {
    long pictures = 0;
    double cpuSeconds = 0;
    // Lower is better here, so the 0 returned without pictures means no result, not a fast one.
    // Callers have to look at pictures to tell them apart.
    double CpuPerPicture() const { return pictures > 0 ? cpuSeconds / pictures : 0; }
};

// The ADTS frames of a file, split by the lengths their headers state.
bool ForEachAdtsFrame(const QString& path, const std::function<void(const uchar*, int)>& take)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    int at = 0;
    // Seven bytes is the shortest ADTS header. Fewer bytes left at the end are ignored and still
    // count as success.
    while (at + 7 <= bytes.size()) {
        // Each frame has to start with twelve set bits, the ADTS sync word. Losing it ends the
        // split with false, though take has already received the earlier frames.
        if (data[at] != 0xFF || (data[at + 1] & 0xF0) != 0xF0)
            return false;
        // The 13-bit length covers header and payload and lies across three bytes: 2 low bits, 8
        // bits, 3 high bits. Bytes 0x40, 0x17, 0x5F give 0 + 184 + 2 = 186.
        const int length = ((data[at + 3] & 0x03) << 11) | (data[at + 4] << 3) | (data[at + 5] >> 5);
        // A length of 0 would keep the loop in place for ever, and one past the end would let take
        // read outside the buffer.
        if (length < 7 || at + length > bytes.size())
            return false;
        take(data + at, length);
        at += length;
    }
    return true;
}

// The recording as the live recorder writes one: pictures 40 ms apart, 16 kHz AAC in ADTS
// frames of 1024 samples, both stamped from the same start.
bool MakeRecording(const QDir& folder, const QString& path)
{
    // An existing recording is used as it is, so after changing anything below, delete the old
    // file or the change has no effect.
    if (QFileInfo::exists(path))
        return true;
    const QString video = folder.filePath("bench1080p.h264");
    const QString audio = folder.filePath("bench16k.aac");
    if (!Bench::MakeTestStream(video, kSeconds, {"-c:v", "libx264", "-preset", "veryfast", "-b:v", "4M", "-f", "h264"}))
        return false;
    // execute waits for ffmpeg and returns a negative value if it cannot start or crashes, so the
    // test against 0 covers those cases too.
    if (QProcess::execute("ffmpeg", {"-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=16000", "-t", QString::number(kSeconds), "-c:a",
                                     "aac", "-f", "adts", audio})
        != 0)
        return false;

    YK::Utility::MP4Writter writer(path.toUtf8().constData(), 0, 0, 0, 1, 1);
    writer.SetVideoType(YK::Utility::MP4Writter::VideoH264);
    writer.SetWidth(1920);
    writer.SetHeight(1080);
    writer.SetFrameRate(25);
    writer.SetPanoInfo(true, 2, 960, 540, 520, kStart);
    // All sound is collected first, with its times, so that the pass over the video can slot it in
    // between the pictures.
    std::vector<std::pair<QByteArray, int64_t>> sound;
    int64_t soundTime = kStart;
    if (!ForEachAdtsFrame(audio, [&](const uchar* data, int length) {
            sound.emplace_back(QByteArray(reinterpret_cast<const char*>(data), length), soundTime);
            // 1024 samples at 16000 per second last 64 ms.
            soundTime += 64;
        }))
        return false;
    size_t nextSound = 0;
    bool ok = true;
    bool audioSet = false;
    Bench::ReadAccessUnits(video, [&](const uint8_t* data, int size, bool, int64_t timestamp) {
        // Once a write fails, ok stays false and the short circuit skips all later writes.
        ok = ok && writer.WriteVideo(data, size, timestamp - 40) == 0;
        // Tried again after each picture until the writer accepts it.
        if (!audioSet)
            audioSet = writer.SetAudioType(YK::Utility::MP4Writter::AudioAac);
        // Writes the sound due up to this picture's time, keeping the file interleaved. Counted
        // from the start, picture 0 brings sound 0, picture 40 none, picture 80 sound 64. Sound
        // later than the last picture is left out.
        for (; nextSound < sound.size() && sound[nextSound].second <= timestamp - 40; ++nextSound) {
            const QByteArray& frame = sound[nextSound].first;
            ok = ok && writer.WriteAudio(reinterpret_cast<const uchar*>(frame.constData()), frame.size(),
                                         sound[nextSound].second) == 0;
        }
    });
    return ok && writer.Close() == 0;
}

// Plays the file once and takes the CPU time of the whole process, so the splitter's own threads
// count. Sounds are counted only to find the end of the run.
Measure MeasureSpliter(const QString& path)
{
    std::atomic<long> pictures{0};
    std::atomic<long> sounds{0};
    std::atomic<bool> over{false};
    rusage before{};
    rusage after{};
    {
        Mp4SpliterSystem spliter;
        // Without pacing the run takes as long as the work does, not the recording's 60 s.
        spliter.SetPacing(false);
        // These handlers run directly in the emitting thread, which is why the counters and the
        // flag are atomic. They are connected before the start so that no signal is missed.
        QObject::connect(&spliter, &Mp4SpliterSystem::sigSpliterFrameV, &spliter,
                         [&pictures](const FrameData&) { ++pictures; }, Qt::DirectConnection);
        QObject::connect(&spliter, &Mp4SpliterSystem::sigSpliterFrameA, &spliter,
                         [&sounds](const FrameData&) { ++sounds; }, Qt::DirectConnection);
        QObject::connect(&spliter, &Mp4SpliterSystem::sigPlayOver, &spliter, [&over] { over = true; },
                         Qt::DirectConnection);
        getrusage(RUSAGE_SELF, &before);
        // The call is queued and this thread runs no event loop here, so it depends on the
        // splitter living in a thread that does. It is found by name at run time: renaming
        // StartSpliter or changing its parameter still compiles.
        QMetaObject::invokeMethod(&spliter, "StartSpliter", Qt::QueuedConnection, Q_ARG(QString, path));
        while (!over)
            QThread::msleep(20);
        // The sound decoder holds frames that run ahead of the clock; done when no more come.
        long seen = -1;
        while (sounds != seen) {
            seen = sounds;
            QThread::msleep(500);
        }
        // Read before ClosePlay, so shutting down is not counted.
        getrusage(RUSAGE_SELF, &after);
        spliter.ClosePlay();
    }
    return Measure{pictures, Bench::CpuSeconds(after) - Bench::CpuSeconds(before)};
}

// Uses our picture count, so both sides are divided by the same number. A failed run returns no
// pictures.
Measure MeasureFfmpeg(const QString& path, long pictures)
{
    const double seconds =
        Bench::FfmpegCpuSeconds({"-nostdin", "-loglevel", "error", "-threads", "1", "-i", path, "-f", "null", "-"});
    return seconds > 0 ? Measure{pictures, seconds} : Measure{};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::HideDebugMessages();
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString path = folder.filePath("bench1080p-recording.mp4");
    if (!MakeRecording(folder, path)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
        return 2;
    }

    Measure best[2];
    for (int round = 0; round < kRounds; ++round) {
        const Measure ours = MeasureSpliter(path);
        const Measure reference = MeasureFfmpeg(path, ours.pictures);
        if (best[0].pictures == 0 || ours.CpuPerPicture() < best[0].CpuPerPicture())
            best[0] = ours;
        // A failed ffmpeg run shows 0 CPU per picture and would look like the fastest, so it must
        // have pictures to replace an earlier result.
        if (best[1].pictures == 0 || (reference.pictures > 0 && reference.CpuPerPicture() < best[1].CpuPerPicture()))
            best[1] = reference;
    }
    // With 1500 pictures, 3.0 CPU-s against 2.6 is 2.00 against 1.73 ms per picture, a ratio of
    // 1.154 and within the target.
    const double ratio = best[1].CpuPerPicture() > 0 ? best[0].CpuPerPicture() / best[1].CpuPerPicture() : 0;
    std::printf("H.264 1920x1080 + AAC 16 kHz recording, %ld pictures (best of %d)\n", best[0].pictures, kRounds);
    std::printf("  Mp4SpliterSystem   %6.2f CPU-s  %6.2f CPU-ms/picture\n", best[0].cpuSeconds, 1000 * best[0].CpuPerPicture());
    std::printf("  ffmpeg -threads 1  %6.2f CPU-s  %6.2f CPU-ms/picture\n", best[1].cpuSeconds, 1000 * best[1].CpuPerPicture());
    // A ratio of 0 means that one side gave no result, so it must not pass as being under the
    // target.
    const bool ok = ratio > 0 && ratio <= kTarget;
    std::printf("  ratio %.3f (target at most %.1f) %s\n", ratio, kTarget, ok ? "ok" : "ABOVE TARGET");
    return ok ? 0 : 1;
}
