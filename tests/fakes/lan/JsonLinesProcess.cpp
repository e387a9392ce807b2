/*
 * Drives a child program through its pipes with QProcess's blocking waits. Waiting, finishing and
 * reading the errors all go through ReadAvailable, which cuts stdout into lines and appends one
 * object for each to m_lines. Nothing is removed from that list, so an index returned by one wait
 * stays valid and, plus one, can start the next. Start comes first, and after Finish the program
 * gets no more input.
 */
#include "JsonLinesProcess.h"

#include <QDeadlineTimer>
#include <QJsonDocument>

namespace Fakes {

JsonLinesProcess::~JsonLinesProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool JsonLinesProcess::Start(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment, int timeoutMs)
{
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    return WaitForEvent("ready", timeoutMs) >= 0;
}

int JsonLinesProcess::WaitFor(const Match& match, int timeoutMs, int from)
{
    const QDeadlineTimer deadline(timeoutMs);
    // checked lives across the passes, so a line is matched once however long the wait lasts.
    for (int checked = from;;) {
        ReadAvailable();
        for (; checked < m_lines.size(); ++checked) {
            if (match(m_lines[checked]))
                return checked;
        }
        // Tested after the scan, so output left by an ended program is still matched and a timeout
        // of 0 still gets one look.
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return -1;
        // Waits in slices of 1 to 100 ms: with 250 ms left it waits 100, with 0 left 1.
        m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 100))));
    }
}

int JsonLinesProcess::WaitForEvent(const QString& event, int timeoutMs, int from)
{
    return WaitFor([&](const QJsonObject& line) { return line["event"].toString() == event; }, timeoutMs, from);
}

void JsonLinesProcess::Send(const QString& line)
{
    m_process.write((line + "\n").toUtf8());
    m_process.waitForBytesWritten(5000);
}

bool JsonLinesProcess::Finish(int timeoutMs)
{
    m_process.closeWriteChannel();
    const bool ended = m_process.waitForFinished(timeoutMs);
    ReadAvailable();
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

QString JsonLinesProcess::errors()
{
    ReadAvailable();
    return QString::fromUtf8(m_errors);
}

void JsonLinesProcess::ReadAvailable()
{
    m_errors += m_process.readAllStandardError();
    m_partial += m_process.readAllStandardOutput();
    for (int end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n')) {
        const QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // A line that is no JSON object still takes a place in the list, with its text kept for
        // the test's failure message.
        m_lines.append(document.isObject() ? document.object() : QJsonObject{{"event", "unreadable"}, {"line", QString::fromUtf8(line)}});
    }
}

}  // namespace Fakes
