#pragma once
// Two network namespaces joined by a veth pair, so a LAN search can broadcast without ever
// touching the machine's own adapters:
//   host side   (A): v0 10.77.0.1/24 with a default route via v0, so the all-hosts
//                    broadcast has a way out; the search runs here;
//   device side (B): v1 10.77.0.2/24; the fake devices run here.
// Both namespaces are deleted by the destructor; namespaces left by a test process that
// died are deleted by the next Create.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Fakes {

class LanNetwork {
public:
    static constexpr const char* kHostAddress = "10.77.0.1";
    static constexpr const char* kDeviceAddress = "10.77.0.2";
    static constexpr const char* kSubnetBroadcast = "10.77.0.255";

    // Test thread. Names the two namespaces after this process; creates nothing yet.
    LanNetwork();
    // Test thread. Deletes both namespaces.
    ~LanNetwork();

    LanNetwork(const LanNetwork&) = delete;
    LanNetwork& operator=(const LanNetwork&) = delete;

    // Test thread. Creates and wires both namespaces. False when the first namespace cannot
    // be created (no root or no iproute2 here), with the reason in why; a later step that
    // fails also gives false, with its command in why, and failed() true.
    bool Create(QString& why);
    // Test thread. Whether a step after the first namespace failed.
    bool failed() const { return m_failed; }

    // Test thread. The command (for QProcess) that runs program inside the host side or the device side.
    QStringList OnHostSide(const QString& program, const QStringList& arguments) const;
    // Test thread.
    QStringList OnDeviceSide(const QString& program, const QStringList& arguments) const;

    // Test thread. The environment of the test without the loopback guard: inside the
    // namespaces the namespaces are the fence.
    static QProcessEnvironment WithoutLoopbackGuard();

private:
    static void DeleteLeftovers();

    QString m_host;
    QString m_device;
    bool m_hostCreated = false;
    bool m_deviceCreated = false;
    bool m_failed = false;
};

}  // namespace Fakes
