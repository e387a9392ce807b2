#pragma once
// A test program that prints one JSON object per line (vyr-lan-device, vyr-search-probe),
// started and read from a test without an event loop. Every wait has a deadline.
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace Fakes {

class JsonLinesProcess {
public:
    using Match = std::function<bool(const QJsonObject&)>;

    // Test thread.
    JsonLinesProcess() = default;
    // Test thread. Kills a program that still runs and waits for it.
    ~JsonLinesProcess();

    JsonLinesProcess(const JsonLinesProcess&) = delete;
    JsonLinesProcess& operator=(const JsonLinesProcess&) = delete;

    // Test thread. Starts program and waits up to timeoutMs for its "ready" line.
    bool Start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               int timeoutMs = 20000);
    // Test thread. Reads until a line from index from on matches; its index, or -1 at the deadline.
    int WaitFor(const Match& match, int timeoutMs, int from = 0);
    // Test thread. Index of the first line from index from on with this "event", or -1 at the deadline.
    int WaitForEvent(const QString& event, int timeoutMs, int from = 0);
    // Test thread. Sends one line to the program's stdin.
    void Send(const QString& line);
    // Test thread. Closes stdin, which ends the program, and waits for it; true when it ended
    // with code 0.
    bool Finish(int timeoutMs = 20000);
    // Test thread. Everything read so far.
    const QList<QJsonObject>& lines() const { return m_lines; }
    // Test thread. What the program wrote to stderr so far.
    QString errors();

private:
    void ReadAvailable();

    QProcess m_process;
    QByteArray m_partial;
    QByteArray m_errors;
    QList<QJsonObject> m_lines;
};

}  // namespace Fakes
