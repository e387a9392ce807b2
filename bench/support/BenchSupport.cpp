/*
 * Makes test streams, runs child programs and reads the CPU time, memory and thread figures the
 * kernel keeps for them and for this process. A child's cost comes either from wait4, once it has
 * ended, or from its /proc stat file while it still runs; both end up as user plus system seconds.
 * A pid returned by Spawn stays the caller's to reap, through WaitCpuSeconds or KillAll, and must
 * not be used after that. Failures are reported in the return value, as false, 0, -1 or an empty
 * list.
 */
#include "BenchSupport.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace Bench {

double CpuSeconds(const rusage& usage)
{
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool MakeTestStream(const QString& path, int seconds, const QStringList& encoding, const QString& note)
{
    // An existing file is taken as it is, whatever its length or encoding, so a caller that
    // changes either needs another path.
    if (QFileInfo::exists(path))
        return true;
    const QString extra = note.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(note);
    std::printf("making %s%s ...\n", qPrintable(path), qPrintable(extra));
    // The call below blocks until ffmpeg ends, so the progress line has to be pushed out first.
    std::fflush(stdout);
    QStringList arguments{"-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                          "testsrc2=size=1920x1080:rate=25", "-t", QString::number(seconds), "-pix_fmt", "yuv420p"};
    // ffmpeg applies options to the file named after them, so the encoding goes between the input
    // and the output path.
    arguments += encoding;
    arguments += path;
    return QProcess::execute("ffmpeg", arguments) == 0;
}

bool ReadAccessUnits(const QString& path, const AccessUnitSink& take)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    int64_t timestamp = 1700000000000;
    while (av_read_frame(format, packet) >= 0) {
        // The addition happens before the call, so the first unit carries 1700000000040. The data
        // belongs to the packet and is released right after, so a sink that keeps it must copy it.
        take(packet->data, packet->size, (packet->flags & AV_PKT_FLAG_KEY) != 0, timestamp += 40);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return true;
}

pid_t Spawn(const QString& program, const QStringList& arguments)
{
    std::vector<std::string> texts{program.toStdString()};
    for (const QString& argument : arguments)
        texts.push_back(argument.toStdString());
    // Pointers are taken only once texts is complete: growing it later could move the strings and
    // leave argv dangling.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno. No child has pid 0, which
    // leaves 0 free to mean failure.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    return pid;
}

pid_t SpawnFfmpeg(const QStringList& arguments)
{
    return Spawn(QStringLiteral("ffmpeg"), arguments);
}

double WaitCpuSeconds(pid_t pid, bool* succeeded)
{
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    *succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return CpuSeconds(usage);
}

namespace {

// CPU seconds in a /proc stat file, with the command name it gives; -1 when unreadable.
double StatCpuSeconds(const QString& path, QString* name = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = file.readAll();
    // The command name may hold spaces; the fields after it start with the state (field 3),
    // user time is field 14 and system time field 15, both in clock ticks.
    const int nameStart = line.indexOf('(');
    // The name itself may contain ')', so the last one in the line closes it.
    const int nameEnd = line.lastIndexOf(')');
    if (nameStart < 0 || nameEnd < nameStart)
        return -1;
    // Skipping ") " puts field 3 at index 0, so field n is at n - 3: 14 and 15 become 11 and 12,
    // and 13 entries are needed. With 100 ticks a second, 250 user and 50 system ticks give 3.0 s.
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    if (name)
        *name = QString::fromUtf8(line.mid(nameStart + 1, nameEnd - nameStart - 1));
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

double ProcessCpuSeconds(pid_t pid)
{
    return StatCpuSeconds(pid == 0 ? QStringLiteral("/proc/self/stat") : QStringLiteral("/proc/%1/stat").arg(pid));
}

std::vector<pid_t> StartPacedDecoders(const QString& stream, int count, int seconds)
{
    // -re and -stream_loop act on the input and so stand before -i; -t after it limits the output,
    // which ends the otherwise endless loop.
    const QStringList arguments{"-hide_banner", "-nostdin", "-v", "error", "-re", "-threads", "1", "-stream_loop",
                                "-1", "-i", stream, "-t", QString::number(seconds), "-f", "null", "-"};
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = SpawnFfmpeg(arguments);
        if (pid == 0) {
            // All or nothing: the children already running are ended, so the caller has none to
            // clean up.
            KillAll(children);
            return {};
        }
        children.push_back(pid);
    }
    return children;
}

double ProcessesCpuSeconds(const std::vector<pid_t>& processes)
{
    double sum = 0;
    for (const pid_t pid : processes) {
        const double seconds = ProcessCpuSeconds(pid);
        if (seconds < 0)
            return -1;
        sum += seconds;
    }
    return sum;
}

void KillAll(const std::vector<pid_t>& children)
{
    // Every child is signalled before the first wait, so none keeps running while another is being
    // reaped.
    for (const pid_t pid : children)
        kill(pid, SIGKILL);
    for (const pid_t pid : children)
        waitpid(pid, nullptr, 0);
}

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QMap<pid_t, ThreadTime> ThreadCpuSeconds()
{
    QMap<pid_t, ThreadTime> threads;
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        ThreadTime thread;
        thread.seconds = StatCpuSeconds(QStringLiteral("/proc/self/task/%1/stat").arg(id), &thread.name);
        // A thread may end between the listing and this read; it then gives -1 and is left out.
        if (thread.seconds >= 0)
            threads.insert(pid_t(id.toInt()), thread);
    }
    return threads;
}

double FfmpegCpuSeconds(const QStringList& arguments)
{
    const pid_t pid = SpawnFfmpeg(arguments);
    if (pid == 0)
        return 0;
    bool succeeded = false;
    const double seconds = WaitCpuSeconds(pid, &succeeded);
    return succeeded ? seconds : 0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // Sorted 1, 2, 3, 4 has middle 2, so the result is (2 + 3) / 2 = 2.5; with three values it is
    // the one at index 1.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Ranks count from 1: for ten values p = 95 gives ceil(9.5) = 10, index 9. p = 0 gives rank 0,
    // which is held at index 0 as the unsigned subtraction would wrap.
    const auto rank = std::size_t(std::ceil(p / 100 * double(values.size())));
    return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

Footprint ProcessFootprint()
{
    Footprint footprint;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // simplified() turns tabs and runs of spaces into single spaces, so "VmRSS:\t  20480
            // kB" splits into three words and gives 20 MiB.
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.value(0) == "VmRSS:")
                footprint.residentMiB = words.value(1).toDouble() / 1024;  // in kB
            else if (words.value(0) == "Threads:")
                footprint.threads = words.value(1).toInt();
        }
    }
    // Descriptors also point to sockets, pipes and devices, which QDir::Files alone would leave
    // out; QDir::System lets them in.
    footprint.descriptors =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size();
    return footprint;
}

void HideDebugMessages()
{
    // The handler is process-wide and replaces the one before it. The lambda captures nothing, as
    // it must convert to a plain function pointer.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

}  // namespace Bench
