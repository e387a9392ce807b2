#pragma once
// The lines a fake peer prints at start: "<role> <value>" lines, then "ready".
#include <QMap>
#include <QProcess>
#include <QStringList>

using FakeLines = QMap<QString, QStringList>;

// Reads the fake's lines until "ready"; false when it ended first or ms passed.
bool ReadUntilReady(QProcess& process, FakeLines& lines, int ms = 60000);
// The port of the first "<role> <address>:<port>" line.
QString PortOf(const FakeLines& lines, const QString& role);
