/*
 * Imports the device list of the earlier version. Read checks the file and hands its bytes to
 * Parse, which tests the marker, unscrambles and decodes the rest, and feeds it line by line into
 * maps keyed by group and device number. A second pass turns the maps into the group list, so the
 * order of lines in the file does not matter.
 */
#include "LegacyDevListFile.h"

#include "DevListSettings.h"
#include "Xor.h"
#include "utility/Config.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextCodec>

#include <map>
#include <optional>

using YK::Protocol::Device::Info;
using Group = DevListSystem::Group;

namespace {

// The id stays empty until a valid id line is seen; a device without one is left out of the
// result.
struct ParsedDevice {
    std::optional<int> id;
    Info info;
};

struct ParsedGroup {
    bool listed = false;  // a group line names it
    Group group;
    std::map<int, ParsedDevice> devices;  // by device number
};

std::optional<int> Number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A port that is no number becomes 0, while an id that is no number clears the id and so drops the
// device.
void SetDeviceField(ParsedDevice& device, const QString& field, const QString& value)
{
    if (field == "id")
        device.id = Number(value);
    else if (field == "port")
        device.info.port = Number(value).value_or(0);
    else if (field == "ip")
        device.info.ip = value.toStdString();
    else if (field == "mac")
        device.info.mac = value.toStdString();
    else if (field == "username")
        device.info.userName = value.toStdString();
    else if (field == "nickname")
        device.info.nickname = value.toStdString();
    // "gateway" has no place in the record.
}

// One line; lines that name nothing known are skipped.
void ParseLine(const QString& line, std::map<int, ParsedGroup>& groups)
{
    // Only the first equals sign separates, so a name such as "a=b" keeps its own.
    const int eq = line.indexOf('=');
    if (eq < 0)
        return;
    const QStringList key = line.left(eq).split('/');
    const QString value = line.mid(eq + 1);
    if (key.size() == 3 && key[0] == "group") {
        const auto number = Number(key[1]);
        if (!number)
            return;
        // The entry is created here on first mention, even when the third key part is unknown.
        ParsedGroup& entry = groups[*number];
        entry.listed = true;
        Group& group = entry.group;
        if (key[2] == "name")
            group.name = value;
        else if (key[2] == "expand")
            group.expand = value == "1" || value.compare("true", Qt::CaseInsensitive) == 0;
    } else if (key.size() == 4 && key[0] == "device") {
        const auto groupNumber = Number(key[1]);
        const auto deviceNumber = Number(key[2]);
        // This may create a group that no group line names; its listed mark then stays false.
        if (groupNumber && deviceNumber)
            SetDeviceField(groups[*groupNumber].devices[*deviceNumber], key[3], value);
    }
}

}  // namespace

QString LegacyDevListFile::PathFor(int userId)
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Vyr/")
        + QString::number(userId);
}

QList<Group> LegacyDevListFile::Read(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "打开文件失败：" << path;
        return {};
    }
    if (file.size() > kMaxFileSize) {
        qDebug() << "earlier device list too large, not imported:" << path;
        return {};
    }
    // The read is bounded too, so a file that grows after the size check cannot exceed the limit.
    return Parse(file.read(kMaxFileSize));
}

QList<Group> LegacyDevListFile::Parse(const QByteArray& bytes)
{
    const QByteArray marker = QByteArray::fromStdString(
        YK::Utility::Config::Text(DevListSettings::kLegacyMarkerKey, DevListSettings::kLegacyMarker));
    if (!bytes.startsWith(marker))
        return {};
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    if (!gbk)
        return {};
    // The marker is cut off before unscrambling, because the key positions count from the first
    // byte behind it.
    const QString text = gbk->toUnicode(Xor::Instance().Apply(bytes.mid(marker.size())));

    std::map<int, ParsedGroup> parsed;  // by group number, so in file order of the numbers
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        ParseLine(line, parsed);
    }

    QList<Group> groups;
    QList<Info> homeless;  // devices of a group number without a group entry
    for (auto& [number, entry] : parsed) {
        QList<Info> devices;
        for (auto& [deviceNumber, device] : entry.devices) {
            // Devices without an id are skipped here, for listed and unlisted groups alike.
            if (device.id) {
                device.info.id = *device.id;
                devices.append(device.info);
            }
        }
        if (entry.listed) {
            entry.group.devList = devices;
            groups.append(entry.group);
        } else {
            homeless.append(devices);
        }
    }
    if (!homeless.isEmpty()) {
        // With "device/2/0/id=7" and no line for group 2, device 7 goes to the end of the first
        // listed group, or into a new unnamed group when none is listed.
        if (groups.isEmpty())
            groups.append(Group{});
        groups[0].devList.append(homeless);
    }
    return groups;
}
