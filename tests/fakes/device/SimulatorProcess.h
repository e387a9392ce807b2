#pragma once
// vyr-device-sim run as a program of its own, for tests and benchmarks that need the
// device in another process.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>

namespace Fakes {

class SimulatorProcess {
public:
    // Owner thread. program: the path of vyr-device-sim.
    explicit SimulatorProcess(QString program);
    // Owner thread. Terminates a running simulator.
    ~SimulatorProcess();

    // Owner thread. Starts it with the arguments and waits up to timeoutMs for "ready";
    // true when it came.
    bool Start(const QStringList& arguments, int timeoutMs = 30000);
    // Owner thread. The port announced for a role ("device", "relay", ...), 0 when none.
    int Port(const QString& role) const;
    // Owner thread. Everything the program printed up to "ready".
    QString Announced() const { return m_announced; }
    // Any thread. The running program's process id; 0 when none runs.
    qint64 ProcessId() const { return m_pid; }
    // Owner thread. Sends SIGUSR1: drops every running live stream, or with --drop-link
    // takes the listed cameras' links down for the outage.
    void DropStreams();
    // Owner thread. Terminates it; true when it ended normally with exit code 0.
    bool Stop();

private:
    QProcess m_process;
    QString m_program;
    QString m_announced;
    std::atomic<qint64> m_pid{0};
};

}  // namespace Fakes
