/*
 * Collects a started process's output lines under their first word until one says "ready", and
 * picks a port out of the collected addresses.
 */
#include "FakeOutput.h"

#include <QTest>

bool ReadUntilReady(QProcess& process, FakeLines& lines, int ms)
{
    return QTest::qWaitFor(
               [&] {
                   while (process.canReadLine()) {
                       const QStringList words = QString::fromUtf8(process.readLine()).trimmed().split(' ');
                       if (words.value(0) == "ready")
                           return true;
                       lines[words.value(0)] << words.mid(1).join(' ');
                   }
                   // An early end also stops the wait; the state check after it turns that into
                   // false.
                   return process.state() == QProcess::NotRunning;
               },
               ms)
        && process.state() == QProcess::Running;
}

QString PortOf(const FakeLines& lines, const QString& role)
{
    return lines.value(role).value(0).section(':', 1);
}
