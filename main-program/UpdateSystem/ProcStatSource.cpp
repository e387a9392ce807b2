/*
 * Takes the kernel's processor statistics, the wall clock and two system values afresh on each
 * call and keeps nothing in between.
 */
#include "ProcStatSource.h"

#include <QDateTime>
#include <QFile>

#include <unistd.h>

namespace {

// The aggregate line is about a hundred bytes; nothing after it is needed.
constexpr qint64 kMaxLineBytes = 1024;

}  // namespace

bool ProcStatSource::ReadStat(std::string& text)
{
    QFile file("/proc/stat");
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A read error and an end of file both come back as an empty array, so one check covers them.
    const QByteArray line = file.readLine(kMaxLineBytes);
    if (line.isEmpty())
        return false;
    text.assign(line.constData(), static_cast<std::size_t>(line.size()));
    return true;
}

int64_t ProcStatSource::NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

long ProcStatSource::TicksPerSecond()
{
    return ::sysconf(_SC_CLK_TCK);
}

int ProcStatSource::Processors()
{
    return static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
}
