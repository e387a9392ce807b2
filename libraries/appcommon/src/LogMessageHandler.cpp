/*
 * Writes each Qt log message as one line to a file named after the day. The message handler and
 * the two setters share one lock, so a message sees a settled clock and folder and lines from
 * several threads do not mix. The file is opened and closed for each message, so no handle is kept
 * between them.
 */
#include "appcommon/LogMessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <mutex>

namespace {

// Guards the seams and serialises whole messages. Never destroyed, so threads that log while
// the process ends still find it.
std::mutex& LogLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}
std::function<QDateTime()>& Clock()  // guarded by LogLock()
{
    static auto* clock = new std::function<QDateTime()>;
    return *clock;
}
QString& Folder()  // guarded by LogLock()
{
    static auto* folder = new QString;
    return *folder;
}

const char* LevelWord(QtMsgType type)
{
    // Padded to eight characters so the messages line up; info messages get no word.
    switch (type) {
    case QtDebugMsg: return "Debug   ";
    case QtWarningMsg: return "Warning ";
    case QtCriticalMsg: return "Critical";
    case QtFatalMsg: return "Fatal   ";
    case QtInfoMsg: break;
    }
    return "";
}

}  // namespace

void SetLogClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> guard(LogLock());
    Clock() = std::move(clock);
}

void SetLogFolder(const QString& folder)
{
    std::lock_guard<std::mutex> guard(LogLock());
    Folder() = folder;
}

void LogMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::lock_guard<std::mutex> guard(LogLock());
    // One reading of the time serves both the line and the file name, so a message at midnight
    // lands in the file of its own date. The clock runs under the lock, which is not recursive, so
    // it must not log.
    const QDateTime now = Clock() ? Clock()() : QDateTime::currentDateTime();
    const QString line = QStringLiteral("\r\n") + now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) +
                         QStringLiteral("   ") + QLatin1String(LevelWord(type)) + message;
    QString folder = Folder();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/LOG");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Vyr(") + now.toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(").log"));
    // Binary mode: the line carries its own "\r\n".
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toLatin1());
    file.flush();
    file.close();
}
