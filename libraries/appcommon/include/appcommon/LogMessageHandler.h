#pragma once
// The daily log file both programs write when logging is switched on at start:
// "<program folder>/LOG/Vyr(yyyy-MM-dd).log", each message one line that begins with "\r\n",
// Latin-1 with '?' for everything else. Every message opens, appends and closes the file under
// one process-wide mutex, so lines of several threads (and of both programs) stay whole.
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

// Any thread. The message handler to install with qInstallMessageHandler.
void LogMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Any thread, before messages are logged. Seams for tests: the clock the handler reads (empty
// for the local time) and the folder it writes into (empty for "<program folder>/LOG").
void SetLogClock(std::function<QDateTime()> clock);
void SetLogFolder(const QString& folder);
