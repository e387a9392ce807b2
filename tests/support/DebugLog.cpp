#include "DebugLog.h"

#include <mutex>

namespace {

// A standard mutex, so that thread checkers see the hand-over from the writing threads.
std::mutex s_lock;  // guards s_lines
QStringList s_lines;
QtMessageHandler s_previous = nullptr;

void Handle(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::lock_guard<std::mutex> lock(s_lock);
    s_lines << text;
}

}  // namespace

DebugLog::DebugLog()
{
    {
        std::lock_guard<std::mutex> lock(s_lock);
        s_lines.clear();
    }
    s_previous = qInstallMessageHandler(&Handle);
}

DebugLog::~DebugLog()
{
    qInstallMessageHandler(s_previous);
}

QStringList DebugLog::Lines() const
{
    std::lock_guard<std::mutex> lock(s_lock);
    return s_lines;
}
