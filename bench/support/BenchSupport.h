// Helpers shared by the timing programs in bench/. All of them run on the main thread.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Bench {

// User plus system seconds of a getrusage/wait4 record.
double CpuSeconds(const rusage& usage);

// Makes a 1080p test picture stream of the given length with ffmpeg unless path exists;
// encoding holds the encoder and output format options. note, when given, goes into
// the progress line in parentheses.
bool MakeTestStream(const QString& path, int seconds, const QStringList& encoding, const QString& note = {});

// Calls take for each access unit of the stream at path, as a device would deliver
// them: 40 ms apart from a fixed start. False when the file cannot be opened.
using AccessUnitSink = std::function<void(const uint8_t* data, int size, bool key, int64_t timestamp)>;
bool ReadAccessUnits(const QString& path, const AccessUnitSink& take);

// Starts `program arguments...` (found on PATH when program has no slash); 0 when it could
// not start.
pid_t Spawn(const QString& program, const QStringList& arguments);

// Starts `ffmpeg arguments...`; 0 when it could not start.
pid_t SpawnFfmpeg(const QStringList& arguments);

// Waits for a child started by Spawn; its CPU seconds, and whether it exited with 0.
double WaitCpuSeconds(pid_t pid, bool* succeeded);

// CPU seconds a running process has used so far, from /proc/<pid>/stat (0 for this
// process); -1 when it cannot be read.
double ProcessCpuSeconds(pid_t pid);

// count paced `ffmpeg -re -threads 1 -i stream -f null -` runs, each looping the stream for
// seconds; empty when one did not start.
std::vector<pid_t> StartPacedDecoders(const QString& stream, int count, int seconds);

// CPU seconds the running processes used so far together; -1 when one has ended or cannot
// be read.
double ProcessesCpuSeconds(const std::vector<pid_t>& processes);

// Kills the children and reaps them.
void KillAll(const std::vector<pid_t>& children);

// Spins the event loop for ms.
void RunEventLoop(int ms);

// CPU seconds each running thread of this process has used so far, by thread id, with
// the thread's name, from /proc/self/task.
struct ThreadTime {
    QString name;
    double seconds = 0;
};
QMap<pid_t, ThreadTime> ThreadCpuSeconds();

// CPU seconds of one `ffmpeg arguments...` run; 0 when it failed.
double FfmpegCpuSeconds(const QStringList& arguments);

// Median of the values; 0 for none.
double Median(std::vector<double> values);
// Percentile p (0..100) of the values by nearest rank; 0 for none.
double Percentile(std::vector<double> values, double p);

// Resident memory, open file descriptors and threads of this process, from /proc/self.
struct Footprint {
    double residentMiB = 0;
    int descriptors = 0;
    int threads = 0;
};
Footprint ProcessFootprint();

// Keeps debug lines (e.g. a decoder's "no picture yet") out of the figures; other
// messages go to stderr.
void HideDebugMessages();

}  // namespace Bench
