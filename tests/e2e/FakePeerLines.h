#pragma once
// The fake peers started as programs print one "<word> <value>" line per role, user or
// camera, then "ready"; the tests read their addresses from those lines.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

using FakePeerLines = QMap<QString, QStringList>;

// Reads the lines of a started fake until "ready"; false when it ended or ms passed first.
bool ReadUntilReady(QProcess& process, FakePeerLines& lines, int ms = 60000);
// The port of the first "<role> 127.0.0.1:<port>" line.
QString PortOf(const FakePeerLines& lines, const QString& role);
// The programs' configuration file (VYR_CONFIG) pointing every service at the fakes on
// loopback: the account service with its agreement page and the simulator's dispatch, relay
// and state roles; the fallback tables and the services no fake plays point where nobody
// listens.
QByteArray FakeServicesConfig(const FakePeerLines& account, const FakePeerLines& cameras);
