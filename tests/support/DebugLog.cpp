#include "DebugLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex s_lock;  // guards s_lines
QStringList s_lines;
QtMessageHandler s_previous = nullptr;

void Handle(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&s_lock);
    s_lines << text;
}

}  // namespace

DebugLog::DebugLog()
{
    {
        QMutexLocker lock(&s_lock);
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
    QMutexLocker lock(&s_lock);
    return s_lines;
}
