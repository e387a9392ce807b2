/*
 * Collects the text of Qt messages into one shared list while an object lives; the handler is a
 * plain function, so its state is static and one object at a time is assumed.
 */
#include "DebugLog.h"

#include <QMutexLocker>

QMutex DebugLog::s_lock;
QStringList DebugLog::s_lines;
QtMessageHandler DebugLog::s_previous = nullptr;

DebugLog::DebugLog()
{
    {
        QMutexLocker lock(&s_lock);
        s_lines.clear();
    }
    s_previous = qInstallMessageHandler(&DebugLog::Handle);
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

void DebugLog::Handle(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&s_lock);
    s_lines << text;
}
