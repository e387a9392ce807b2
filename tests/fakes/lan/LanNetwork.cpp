/*
 * Builds and removes the test network by running the ip tool as child processes and judging each
 * step by its exit code. The constructor picks the names, and Create clears leftovers, runs its
 * steps in order and stops at the first failure. Two flags record which namespaces exist, so the
 * destructor also cleans up after a Create that stopped halfway. The command lines from OnHostSide
 * and OnDeviceSide work once Create has succeeded.
 */
#include "LanNetwork.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace Fakes {
namespace {

// Shared by the naming and the cleanup. It must not contain '-', because DeleteLeftovers finds the
// process id by counting dashes.
constexpr const char* kPrefix = "vyrsrch";

std::atomic<int> g_serial{0};

struct Result {
    int code = -1;
    QByteArray output;
    QByteArray errors;
};

// The first element is the program and the rest are its arguments; no shell is involved. The code
// stays -1 when the program cannot start, crashes or takes longer than 15 seconds, so a test for 0
// covers these cases too.
Result Run(const QStringList& command)
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    Result result;
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.code = process.exitCode();
    result.output = process.readAllStandardOutput();
    result.errors = process.readAllStandardError();
    return result;
}

// The veth ends report carrier a moment after they are set up.
bool HasCarrier(const QString& ns, const QString& link)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const Result shown = Run({"ip", "-n", ns, "-j", "link", "show", link});
        const QJsonArray links = QJsonDocument::fromJson(shown.output).array();
        // Output that is not JSON gives an empty array and counts as no carrier yet, so a failed
        // ip call is just tried again until the deadline.
        if (!links.isEmpty() && links[0].toObject()["flags"].toArray().contains("LOWER_UP"))
            return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace

LanNetwork::LanNetwork()
{
    // Process 4711 gets "vyrsrchA-4711-0" and "vyrsrchB-4711-0" for its first object and ends in
    // -1 for the second, so several networks can exist side by side.
    const QString suffix = QString("%1-%2").arg(::getpid()).arg(g_serial++);
    m_host = QString("%1A-%2").arg(kPrefix, suffix);
    m_device = QString("%1B-%2").arg(kPrefix, suffix);
}

LanNetwork::~LanNetwork()
{
    // Deleting a namespace also removes its end of the veth pair, and with it the other end.
    if (m_hostCreated)
        Run({"ip", "netns", "del", m_host});
    if (m_deviceCreated)
        Run({"ip", "netns", "del", m_device});
}

void LanNetwork::DeleteLeftovers()
{
    for (const QString& name : QDir("/run/netns").entryList(QDir::Files | QDir::System)) {
        if (!name.startsWith(kPrefix))
            continue;
        // Takes the part between the first and second dash: "vyrsrchA-4711-0" gives "4711".
        const QString pid = name.section('-', 1, 1);
        bool numeric = false;
        const int owner = pid.toInt(&numeric);
        // Signal 0 delivers nothing and just tests for the process. The id must be above 0, since
        // kill takes 0 and negative numbers as groups of processes.
        if (numeric && owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0)
            Run({"ip", "netns", "del", name});
    }
}

bool LanNetwork::Create(QString& why)
{
    DeleteLeftovers();
    // Run apart from the other steps, so that a machine without the needed rights leaves failed()
    // false and a test can tell this from a broken setup.
    const Result added = Run({"ip", "netns", "add", m_host});
    if (added.code != 0) {
        why = "cannot create a network namespace here (needs root and iproute2): " + QString::fromUtf8(added.errors).trimmed();
        return false;
    }
    m_hostCreated = true;
    const QList<QStringList> steps = {
        {"ip", "netns", "add", m_device},
        {"ip", "-n", m_host, "link", "set", "lo", "up"},
        {"ip", "-n", m_device, "link", "set", "lo", "up"},
        {"ip", "-n", m_host, "link", "add", "v0", "type", "veth", "peer", "name", "v1"},
        {"ip", "-n", m_host, "link", "set", "v1", "netns", m_device},
        {"ip", "-n", m_host, "link", "set", "v0", "address", "02:77:00:00:00:01"},
        {"ip", "-n", m_host, "addr", "add", QString(kHostAddress) + "/24", "brd", "+", "dev", "v0"},
        {"ip", "-n", m_device, "addr", "add", QString(kDeviceAddress) + "/24", "brd", "+", "dev", "v1"},
        {"ip", "-n", m_host, "link", "set", "v0", "up"},
        {"ip", "-n", m_device, "link", "set", "v1", "up"},
        {"ip", "-n", m_host, "route", "add", "default", "dev", "v0"},
    };
    for (const auto& step : steps) {
        const Result result = Run(step);
        // Matches just the step that adds the device namespace, so the destructor deletes it even
        // if a later step fails.
        if (step.size() == 4 && step[1] == "netns" && step[3] == m_device)
            m_deviceCreated = result.code == 0;
        if (result.code != 0) {
            why = step.join(' ') + ": " + QString::fromUtf8(result.errors).trimmed();
            m_failed = true;
            return false;
        }
    }
    // Asked after both ends are up, since a veth end has carrier only while its peer is up.
    if (!HasCarrier(m_host, "v0") || !HasCarrier(m_device, "v1")) {
        why = "the veth pair did not come up";
        m_failed = true;
        return false;
    }
    return true;
}

QStringList LanNetwork::OnHostSide(const QString& program, const QStringList& arguments) const
{
    return QStringList{"ip", "netns", "exec", m_host, program} + arguments;
}

QStringList LanNetwork::OnDeviceSide(const QString& program, const QStringList& arguments) const
{
    return QStringList{"ip", "netns", "exec", m_device, program} + arguments;
}

QProcessEnvironment LanNetwork::WithoutLoopbackGuard()
{
    // Changes a copy; the test process keeps its own environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("VYR_LOOPBACK_ONLY");
    return environment;
}

}  // namespace Fakes
