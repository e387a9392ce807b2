#pragma once
// Keeper of the device list: the user's devices as an ordered list of named groups,
// stored per user in the settings store and rewritten after every change. With a cloud
// account, the account's device list is the reference: the account slots merge it into
// the groups and bind the local devices it lacks.
//
// The object lives on its own worker thread, where every slot and every save runs. The
// device-list page calls LoadDevList and the devList property directly on the GUI
// thread; g_devListLock (NicknameMap.h) keeps those calls and the worker's saves and
// merges from overlapping.
//
// The settings slots log into one device each and read or write its settings there;
// m_curDevId and m_loginInfoMap belong to the worker thread alone.
#include "DeviceInfoMetaType.h"
#include "JWError.h"
#include "deviceinfo/DeviceInfo.h"
#include "nvconfig/NVConfig.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <string>

class DevListSystem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<DevListSystem::Group> devList READ devList WRITE setDevList NOTIFY devListChanged)

public:
    // One group of the list. Group 0 holds every device of the list; any other group a
    // subset of them, so one id can stand in group 0 and again in one other group.
    struct Group {
        QString name;
        bool expand = false;  // unfolded in the device tree
        QList<YK::Protocol::Device::Info> devList;

        bool operator==(const Group& other) const;
        bool operator!=(const Group& other) const { return !(*this == other); }
    };

    // The settings of one device as the details panel shows and edits them.
    struct DevInfo {
        YK::Protocol::Device::NVConfig::RecordInfo recordInfo;
        YK::Protocol::Device::NVConfig::AlarmPromptInfo alarmPromptInfo;
        YK::Protocol::Device::NVConfig::VersionInfo versionInfo;  // read only
        int devId = 0;
        std::string username;  // the credentials the settings were read with
        std::string password;
    };

    // GUI thread. Starts the worker thread and moves the object onto it.
    DevListSystem();
    // GUI thread. Stops the worker thread, then writes the last list once more so that a
    // save still queued behind the stop is not lost.
    ~DevListSystem() override;

    // GUI thread, direct call. Loads the list of userId (of user 0 without an account),
    // importing an earlier version's list once; emits devListChanged.
    void LoadDevList(bool noAccount, int userId);

    // Any thread. A copy of the group list.
    QList<Group> devList() const;
    // Any thread. Replaces the whole list and emits devListChanged, also for an equal list.
    // Group 0 takes the name AllDevicesName() on the way in.
    void setDevList(const QList<Group>& devList);

    // Worker thread. Takes a merged list unless a group holds one device id twice; then
    // returns false and changes and emits nothing.
    bool SetGroups(const QList<Group>& devList);
    // Any thread. The address of the first device with devId, empty when there is none.
    std::string FindDevIp(int devId) const;

    // Any thread. The translated name of group 0, the all-devices group.
    static QString AllDevicesName();

public slots:
    // Worker thread (through devListChanged). Writes the list to the store; nothing
    // before the first load.
    void SaveDevList();

    // Account slots: worker thread, each one blocking sequence of account requests.
    // Fetches the account's devices and merges them into the groups.
    void GetUserDevList(int userId, QString token);
    // Fetches the account's devices and binds every local device the account lacks; the
    // groups stay as they are.
    void UpdateUserDevList(int userId, QString token);
    // Binds one device the user has just added.
    void ManualBindUserDev(int userId, QString token, YK::Protocol::Device::Info& devInfo);
    // Unbinds a deleted device; the page removes it from its own copy of the list.
    void UnBindUserDev(int userId, QString token, int devId);
    // Binds LAN search results, maps with "id" and "ip".
    void BindUserDev(int userId, QString token, QVariantList addList);
    // The account's devices that have a cloud-storage service.
    void GetCloudStorageDevList(int userId, QString token);

    // Settings slots: worker thread, each one device login and its settings requests.
    // Reads the versions, alarm prompt and recording plan (port lanPort when the record
    // has an address); a complete read keeps the login for SetDeviceInfo.
    void GetDeviceInfo(YK::Protocol::Device::Info& devInfo);
    // Writes the alarm prompt, then the recording plan, to the device devInfo.devId names,
    // with the login of its last complete read; without one nothing is sent.
    void SetDeviceInfo(DevListSystem::DevInfo& devInfo);
    // Logs in with the credentials and orders the memory card formatted.
    void FormatSDCard(int devId, QString username, QString password);
    // Logs in with the old credentials and gives the device the new ones.
    void SetDevicePwd(int devId, QString oldUsername, QString oldPassword, QString username, QString password);
    // Logs into a device without a password and gives it the user name and password.
    void UpdateDeviceInfo(int devId, QString username, QString password, std::string oldUsername);

signals:
    void devListChanged();
    // A merged copy in which no device was added or removed, for display only.
    void sigUpdateDevListInfo(QList<Group>& devList);
    // The fetch of GetUserDevList ended: code is the result (0) or the error code.
    void sigGetUserDevListFinsih(bool isSuc, int code);
    // A run of UpdateUserDevList ended, successful or not.
    void sigUpdateUserDevLIstFinihs();
    void sigUnbindUserDevFinsih(bool isSuc, int devId);
    void sigGetCloudStorageDevList(YK::Protocol::Device::List& cloudStorageDevList, bool isSuc,
                                   JWError::Code error);
    // The account service refused the access token.
    void sigTokenInvalid();

    void sigGetDeviceInfoFinish(bool isSuc, DevListSystem::DevInfo& devInfo);
    // GetDeviceInfo's login was refused with 1012: the page asks for the credentials.
    void sigPWDErr();
    void sigSetDeviceInfoFinish(bool isSuc);
    void sigFormatSDCardFinish(bool isSuc);
    void sigSetDevicePwdFinish(bool isSuc);
    void sigUpdateDeviceInfoFinsih(bool isSuc, int devId);

private:
    // Caller holds g_devListLock. Takes devList as the list, group 0 named AllDevicesName().
    void Take(const QList<Group>& devList);
    static bool HasRepeatedDevice(const QList<Group>& devList);
    // Merges m_cloudDevList into the groups: devListChanged when devices came or went,
    // else sigUpdateDevListInfo with the refreshed copy.
    void MergeCloudList();
    // True when devices were added or removed.
    static bool MergeInto(QList<Group>& groups, const QList<YK::Protocol::Device::Info>& cloudList);

    QList<Group> m_devList;  // guarded by g_devListLock
    bool m_loaded = false;   // guarded by g_devListLock; no store before the first load
    bool m_noAccount = true;  // guarded by g_devListLock
    int m_userId = 0;        // guarded by g_devListLock

    QList<YK::Protocol::Device::Info> m_cloudDevList;  // worker thread only; the last fetch

    int m_curDevId = 0;  // worker thread only; the device GetDeviceInfo asked last
    // Worker thread only; the login of each device's last complete settings read.
    QMap<int, YK::Protocol::Device::LoginInfo> m_loginInfoMap;

    QThread m_thread;
};

Q_DECLARE_METATYPE(DevListSystem::Group)
Q_DECLARE_METATYPE(DevListSystem::DevInfo)
