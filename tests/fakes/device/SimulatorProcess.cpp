/*
 * Runs a child program through QProcess and gathers its standard output until "ready" shows up.
 * Start fills the announced text that Port searches later, so ports can be asked for only after
 * Start. Stop, which the destructor also calls, clears the published process id and reports how
 * the program ended.
 */
#include "SimulatorProcess.h"

#include <QRegularExpression>

#include <csignal>

namespace Fakes {

SimulatorProcess::SimulatorProcess(QString program) : m_program(std::move(program)) {}

SimulatorProcess::~SimulatorProcess()
{
    Stop();
}

bool SimulatorProcess::Start(const QStringList& arguments, int timeoutMs)
{
    m_announced.clear();
    m_process.start(m_program, arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    m_pid = m_process.processId();
    // Output may arrive in fragments, so the search covers all text gathered so far. The wait also
    // fails once the program has ended.
    while (!m_announced.contains("ready\n") && m_process.waitForReadyRead(timeoutMs))
        m_announced += QString::fromUtf8(m_process.readAllStandardOutput());
    return m_announced.contains("ready\n");
}

int SimulatorProcess::Port(const QString& role) const
{
    const auto match = QRegularExpression("^" + QRegularExpression::escape(role) + R"( [0-9.]+:(\d+)$)",
                                          QRegularExpression::MultilineOption)
                           .match(m_announced);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void SimulatorProcess::DropStreams()
{
    if (m_process.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_process.processId()), SIGUSR1);
}

bool SimulatorProcess::Stop()
{
    m_pid = 0;
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.terminate();
    // A program that ignores the polite request for five seconds is killed, and that counts as a
    // failed stop.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

}  // namespace Fakes
