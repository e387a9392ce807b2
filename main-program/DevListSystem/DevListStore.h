#pragma once
// The device list of one user in the settings store (INI, user scope, "Quintavo"/"Vyr"):
// "devices/<user>/group" and "devices/<user>/devlist", passwords enciphered by
// DevPasswordCipher, and the one-time import of the earlier version's list file.
//
// Each object opens the store for its own use on the calling thread; distinct store
// objects may work in different threads, one object may not.
#include "DevListSystem.h"

#include <QMap>
#include <QSettings>
#include <QString>

class DevListStore {
public:
    // Any thread.
    explicit DevListStore(int userId);

    // Owner thread. Imports the earlier version's list of the user unless that was done
    // before ("devices/<user>/getdata" present).
    void ImportEarlierList();
    // Owner thread. The stored groups; one unfolded, empty group 0 when the list is missing.
    QList<DevListSystem::Group> Read();
    // Owner thread. Writes the groups, group 0 under DevListSystem::AllDevicesName(); a
    // nickname in nicknames wins over the record's own.
    void Write(const QList<DevListSystem::Group>& groups, const QMap<int, QString>& nicknames);

    // The store every DevListStore opens.
    static constexpr const char* kOrganisation = "Quintavo";
    static constexpr const char* kApplication = "Vyr";

private:
    QString Key(const char* name) const;
    void WriteGroups(const QList<DevListSystem::Group>& groups, const QMap<int, QString>& nicknames,
                     bool imported);

    const int m_userId;
    QSettings m_settings;
};
