/*
 * Gathers the lines that started processes print and turns their addresses into a configuration
 * text. Both processes must have been read up to "ready" first, since a role missing from the map
 * gives an empty string and no error.
 */
#include "FakePeerLines.h"

#include <QTest>

bool ReadUntilReady(QProcess& process, FakePeerLines& lines, int ms)
{
    return QTest::qWaitFor(
        [&] {
            // Takes whole lines only; a half-written one waits for the next pass.
            while (process.canReadLine()) {
                const QStringList words = QString::fromUtf8(process.readLine()).trimmed().split(' ');
                if (words.value(0) == "ready")
                    return true;
                lines[words.value(0)] << words.mid(1).join(' ');
            }
            return process.state() == QProcess::NotRunning;
        },
        ms)
        && process.state() == QProcess::Running;
}

QString PortOf(const FakePeerLines& lines, const QString& role)
{
    return lines.value(role).value(0).section(':', 1);
}

QByteArray FakeServicesConfig(const FakePeerLines& account, const FakePeerLines& cameras)
{
    // %1 stands twice and takes the account line's whole value; %2 to %4 take bare ports.
    return QString("account.baseUrl=http://%1/\naccount.passwordKey=Fake#Acct#Key#16\n"
                   "account.signText=FakeSign10\nagreement.pageUrl=http://%1/Agreement/index.php\n"
                   "device.dispatchHost=127.0.0.1\ndevice.dispatchPort=%2\n"
                   "device.relayPort=%3\ndevice.statePort=%4\ndevice.builtInRelay=127.0.0.10\n"
                   "device.relayTable1=127.0.0.11\ndevice.relayTable2=127.0.0.12\n"
                   "device.dispatchTable1=127.0.0.13\ndevice.dispatchTable2=127.0.0.14\n"
                   "update.url=http://127.0.0.1:9/\ndevicealarm.url=http://127.0.0.1:9/\n"
                   "alarmpush.servers=127.0.0.1:9\n")
        .arg(account.value("account").value(0), PortOf(cameras, "dispatch"), PortOf(cameras, "relay"),
             PortOf(cameras, "state"))
        .toUtf8();
}
