/*
 * Flattens the nested group list into two variant lists in the settings store: one entry per
 * group, and one entry per device that carries the index of its group. Reading rebuilds the
 * nesting from those indices, so the order of the groups is what ties the two lists together.
 * Passwords go through DevPasswordCipher in both directions, with the user name of the same entry
 * shaping the IV. ImportEarlierList has to run before Read, because it fills the same two keys
 * that Read then looks for.
 */
#include "DevListStore.h"

#include "DevPasswordCipher.h"
#include "LegacyDevListFile.h"

#include <QCoreApplication>
#include <QVariantMap>

using YK::Protocol::Device::Info;
using Group = DevListSystem::Group;

namespace {

Group DefaultGroup()
{
    return Group{DevListSystem::AllDevicesName(), true, {}};
}

bool HoldsDevice(const Group& group, int devId)
{
    for (const Info& info : group.devList) {
        if (info.id == devId)
            return true;
    }
    return false;
}

Info ReadDevice(const QVariantMap& entry)
{
    Info info;
    info.id = entry.value("id").toInt();
    info.ip = entry.value("ip").toString().toStdString();
    info.nickname = entry.value("nickname").toString().toStdString();
    info.userName = entry.value("username").toString().toStdString();
    // Read also without a user name: the IV is then the filler alone, as the save used it.
    if (entry.contains("password"))
        info.password = DevPasswordCipher::Decrypt(entry.value("password").toByteArray().toStdString(), info.userName);
    return info;
}

}  // namespace

DevListStore::DevListStore(int userId)
    : m_userId(userId)
    , m_settings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication)
{
}

QString DevListStore::Key(const char* name) const
{
    return QStringLiteral("devices/%1/%2").arg(m_userId).arg(QLatin1String(name));
}

QList<Group> DevListStore::Read()
{
    // Both keys have to be present: device entries mean nothing without the groups their indices
    // point to.
    if (!m_settings.contains(Key("group")) || !m_settings.contains(Key("devlist")))
        return {DefaultGroup()};

    const QVariantList groupEntries = m_settings.value(Key("group")).toList();
    const QVariantList deviceEntries = m_settings.value(Key("devlist")).toList();
    QList<Group> groups;
    // The device loop below falls back on groups[0], so a stored but empty group list still needs
    // one group.
    if (groupEntries.isEmpty())
        groups.append(DefaultGroup());
    for (const QVariant& value : groupEntries) {
        const QVariantMap entry = value.toMap();
        groups.append(Group{entry.value("name").toString(), entry.value("expand").toBool(), {}});
    }
    for (const QVariant& value : deviceEntries) {
        const QVariantMap entry = value.toMap();
        const Info info = ReadDevice(entry);
        // A missing or non-numeric index reads as 0. With three groups, 1 and 2 select their own
        // group and 0 selects group 0. An index of 5 or -1 also leads to group 0, unless that
        // group already holds the id by then.
        const int index = entry.value("group").toInt();
        if (index > 0 && index < groups.size())
            groups[index].devList.append(info);
        else if (index == 0 || !HoldsDevice(groups[0], info.id))  // a lost group's device stays in the list
            groups[0].devList.append(info);
    }
    return groups;
}

void DevListStore::Write(const QList<Group>& groups, const QMap<int, QString>& nicknames)
{
    WriteGroups(groups, nicknames, false);
}

void DevListStore::WriteGroups(const QList<Group>& groups, const QMap<int, QString>& nicknames, bool imported)
{
    QVariantList groupEntries;
    QVariantList deviceEntries;
    for (int index = 0; index < groups.size(); ++index) {
        const Group& group = groups[index];
        // An import keeps the name its caller has put on group 0.
        const QString name = index == 0 && !imported ? DevListSystem::AllDevicesName() : group.name;
        groupEntries.append(QVariantMap{{"name", name}, {"expand", group.expand}});
        for (const Info& info : group.devList) {
            const auto nickname = nicknames.constFind(info.id);
            QVariantMap entry{
                {"group", index},
                {"id", info.id},
                {"ip", QString::fromStdString(info.ip)},
                {"nickname", nickname != nicknames.constEnd() ? *nickname : QString::fromStdString(info.nickname)},
            };
            if (imported) {  // the earlier list carries no passwords
                entry.insert("username", QString::fromStdString(info.userName));
                entry.insert("password", QString());
            } else {
                // An empty name or password leaves its key out, and ReadDevice then yields an
                // empty string again. The password is enciphered with the same user name that is
                // stored beside it; a different name would give another IV on reading.
                if (!info.userName.empty())
                    entry.insert("username", QString::fromStdString(info.userName));
                if (!info.password.empty())
                    entry.insert("password", QByteArray::fromStdString(
                                                 DevPasswordCipher::Encrypt(info.password, info.userName)));
            }
            deviceEntries.append(entry);
        }
    }
    m_settings.setValue(Key("group"), groupEntries);
    m_settings.setValue(Key("devlist"), deviceEntries);
}

void DevListStore::ImportEarlierList()
{
    if (m_settings.contains(Key("getdata")))
        return;

    QList<Group> groups = LegacyDevListFile::Read(LegacyDevListFile::PathFor(m_userId));
    QVariantList nicknameIds;
    QStringList nicknames;
    if (!groups.isEmpty()) {
        groups[0].name = QCoreApplication::translate("DevListSystem", "默认设备组");
        WriteGroups(groups, {}, true);
        for (const Group& group : groups) {
            for (const Info& info : group.devList) {
                if (info.nickname.empty())
                    continue;
                // The two lists run in parallel: position i of one belongs to position i of the
                // other. Devices without a nickname are skipped in both, and a device standing in
                // two groups appears twice.
                nicknameIds.append(info.id);
                nicknames.append(QString::fromStdString(info.nickname));
            }
        }
    }
    // Set even when no earlier list was found, so the next load does not look for the file again.
    // The groups are stored before this marker.
    m_settings.setValue(Key("getdata"), 1);
    m_settings.setValue(Key("nicknameId"), nicknameIds);
    m_settings.setValue(Key("nickname"), nicknames);
}
