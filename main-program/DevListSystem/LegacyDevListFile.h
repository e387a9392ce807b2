#pragma once
// The device list file of the earlier version: a marker text, then scrambled (Xor) GBK
// text with one "key=value" entry per line:
//   group/<g>/name=<text>          group/<g>/expand=<0|1>
//   device/<g>/<d>/<field>=<text>  field: id, port, ip, gateway, mac, username, nickname
// Groups come in the order of their numbers g, devices in the order of d within a group.
#include "DevListSystem.h"

#include <QByteArray>
#include <QString>

class LegacyDevListFile {
public:
    // Any thread. "<documents>/Vyr/<userId>".
    static QString PathFor(int userId);
    // Any thread. The groups of the file; empty when it is missing, unreadable, too large
    // or foreign.
    static QList<DevListSystem::Group> Read(const QString& path);
    // Any thread. The groups of the file's bytes; empty when they are foreign.
    static QList<DevListSystem::Group> Parse(const QByteArray& bytes);

    // Larger files are no device list of ours.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
};
