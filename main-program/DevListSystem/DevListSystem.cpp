/*
 * Holds the group list under g_devListLock and answers queued requests on a worker thread by
 * calling the account service or a device, then reporting through signals. A change to the list
 * goes through Take and is followed by devListChanged, which triggers the save. Account requests
 * and device logins run without the lock, so a slow network does not hold up a GUI thread call
 * that needs the list. Settings are written with a login kept by GetDeviceInfo, so a complete read
 * of that device has to come before SetDeviceInfo.
 */
#include "DevListSystem.h"

#include "DevListSettings.h"
#include "DevListStore.h"
#include "LoginLogMask.h"
#include "NicknameMap.h"
#include "account/Account.h"
#include "login/LoginHelper.h"
#include "utility/Config.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <mutex>

using YK::Protocol::Account;
using YK::Protocol::Device::Info;
using YK::Protocol::Device::LoginHelper;
using YK::Protocol::Device::LoginInfo;
using YK::Protocol::Device::NVConfig;

namespace {

// A fetch that left no list to trust: refused, or answered without a device array.
bool FetchFailed(const Account::Response& response)
{
    return response.result != 0 || response.dataMissing;
}

bool TokenRefused(const Account::Response& response)
{
    return response.result != 0 && response.errorCode == Account::kInvalidToken;
}

Account::Response Bind(Account& account, const Info& device)
{
    const Account::Response response = account.BindDevice(device);
    qDebug() << (response.result == 0 ? "bind suc" : "bind failed");
    return response;
}

// The outcome of one device login for a settings request.
struct DeviceLogin {
    int result = 0;
    LoginInfo info;
};

// Worker thread. Logs into the device, relay route allowed; its credentials stay out of
// the login library's log lines meanwhile.
DeviceLogin LogIn(const Info& device)
{
    // The mask lives until the function returns, so it covers the construction of the helper as
    // well as the login itself.
    const LoginLogMask::Scope mask(device.userName, device.password);
    LoginHelper::SetLogoutFunc(LoginLogMask::Write);
    LoginHelper helper(device, true);
    DeviceLogin login;
    login.result = helper.Login();
    login.info = helper.info();
    return login;
}

// A record to log in to a device the list knows by id, on the port of direct logins.
Info KnownDevice(int devId, const std::string& ip, const std::string& userName, const std::string& password)
{
    Info device;
    device.id = devId;
    device.ip = ip;
    device.port = YK::Utility::Config::Number(DevListSettings::kLanPortKey, DevListSettings::kLanPort);
    device.userName = userName;
    device.password = password;
    return device;
}

}  // namespace

bool DevListSystem::Group::operator==(const Group& other) const
{
    // Order counts: the same devices in another sequence make the groups unequal.
    return name == other.name && expand == other.expand && devList == other.devList;
}

DevListSystem::DevListSystem()
{
    // Queued connections between the worker and the GUI thread look argument types up by name. The
    // types are therefore registered under several spellings, with and without the class scope and
    // the reference sign.
    RegisterDeviceInfoMetaTypes();
    for (const char* name : {"QList<Group>", "QList<Group>&", "QList<DevListSystem::Group>", "QList<DevListSystem::Group>&"})
        qRegisterMetaType<QList<Group>>(name);
    qRegisterMetaType<Group>("DevListSystem::Group");
    qRegisterMetaType<JWError::Code>("JWError::Code");
    qRegisterMetaType<JWError::Code>("JWError::Code&");
    for (const char* name : {"DevInfo", "DevInfo&", "DevListSystem::DevInfo", "DevListSystem::DevInfo&"})
        qRegisterMetaType<DevInfo>(name);

    // Emitted on the GUI thread the save is queued onto the worker; on the worker it runs at once.
    connect(this, &DevListSystem::devListChanged, this, [this] { SaveDevList(); });
    // Everything above happens before the thread starts, so the worker sees all of it.
    moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

DevListSystem::~DevListSystem()
{
    // quit ends the event loop once the running slot has returned, and wait blocks until then.
    // After that no slot can run on the worker, and the final save works on the last state of the
    // list.
    m_thread.quit();
    m_thread.wait();
    SaveDevList();
}

QString DevListSystem::AllDevicesName()
{
    return tr("所有设备");
}

void DevListSystem::LoadDevList(bool noAccount, int userId)
{
    {
        // The inner block releases the lock before the signal goes out. SaveDevList takes the same
        // non-recursive mutex and would deadlock if it ran directly from an emit made under the
        // lock.
        std::lock_guard<std::mutex> lock(g_devListLock);
        m_noAccount = noAccount;
        m_userId = noAccount ? 0 : userId;
        m_loaded = true;
        DevListStore store(m_userId);
        // The import comes first so that Read finds the groups it has just written.
        store.ImportEarlierList();
        Take(store.Read());
    }
    emit devListChanged();
}

QList<DevListSystem::Group> DevListSystem::devList() const
{
    std::lock_guard<std::mutex> lock(g_devListLock);
    return m_devList;
}

void DevListSystem::setDevList(const QList<Group>& devList)
{
    {
        std::lock_guard<std::mutex> lock(g_devListLock);
        Take(devList);
    }
    emit devListChanged();
}

void DevListSystem::SaveDevList()
{
    std::lock_guard<std::mutex> lock(g_devListLock);
    // Without this check, a save before the first load would overwrite the list of user 0 with an
    // empty one.
    if (!m_loaded)
        return;
    // The nickname map is read under the same lock as the list.
    DevListStore(m_userId).Write(m_devList, g_nicknameMap);
}

bool DevListSystem::SetGroups(const QList<Group>& devList)
{
    {
        std::lock_guard<std::mutex> lock(g_devListLock);
        if (HasRepeatedDevice(devList))
            return false;
        Take(devList);
    }
    // On the worker thread the connected save runs inside this emit, so the list is already stored
    // when SetGroups returns true.
    emit devListChanged();
    return true;
}

// at(0) reads without detaching, so a list that already has the right name stays shared with the
// caller's copy. A rename through operator[] detaches m_devList first and leaves the caller's list
// as it was.
void DevListSystem::Take(const QList<Group>& devList)
{
    m_devList = devList;
    // Named here, on the assigning thread, rather than by the save: the worker must never
    // write into list data that a copy on the GUI thread may still share.
    if (!m_devList.isEmpty() && m_devList.at(0).name != AllDevicesName())
        m_devList[0].name = AllDevicesName();
}

bool DevListSystem::HasRepeatedDevice(const QList<Group>& devList)
{
    for (const Group& group : devList) {
        // The set starts afresh for each group. Id 7 in groups 0 and 2 is accepted, while id 7
        // twice within group 2 counts as a repeat.
        QSet<int> ids;
        for (const Info& info : group.devList) {
            if (ids.contains(info.id))
                return true;
            ids.insert(info.id);
        }
    }
    return false;
}

std::string DevListSystem::FindDevIp(int devId) const
{
    std::lock_guard<std::mutex> lock(g_devListLock);
    for (const Group& group : m_devList) {
        for (const Info& info : group.devList) {
            if (info.id == devId)
                return info.ip;
        }
    }
    return {};
}

void DevListSystem::GetUserDevList(int userId, QString token)
{
    m_cloudDevList.clear();
    Account account(userId, token.toStdString());
    const Account::Response response = account.GetDeviceList();
    if (FetchFailed(response)) {
        // A garbled or refused reply changes nothing: the list stays as it was.
        qWarning() << "account device list not taken, result" << response.result << "code" << response.errorCode;
        if (TokenRefused(response))
            emit sigTokenInvalid();
        emit sigGetUserDevListFinsih(false, response.errorCode);
        return;
    }
    for (const Info& info : account.deviceList())
        m_cloudDevList.append(info);
    // The merge comes before the finish signal, so a receiver that reads devList then finds the
    // merged groups, if the merge was taken.
    MergeCloudList();
    emit sigGetUserDevListFinsih(true, response.result);
}

void DevListSystem::UpdateUserDevList(int userId, QString token)
{
    m_cloudDevList.clear();
    Account account(userId, token.toStdString());
    const Account::Response response = account.GetDeviceList();
    // After a failed fetch nothing is bound: with cloudIds empty, each local device would look as
    // if the account lacked it.
    if (!FetchFailed(response)) {
        QSet<int> cloudIds;
        for (const Info& info : account.deviceList()) {
            m_cloudDevList.append(info);
            cloudIds.insert(info.id);
        }
        // One request per entry, so a device standing in two groups is bound twice; the
        // service takes the repeat as an update. A refusal waits for the next run.
        for (const Group& group : devList()) {
            // The loop runs over the copy that devList() returned, so the lock is free during the
            // bind requests and a list set meanwhile does not disturb the iteration.
            for (const Info& info : group.devList) {
                if (!cloudIds.contains(info.id))
                    Bind(account, info);
            }
        }
    }
    emit sigUpdateUserDevLIstFinihs();
}

void DevListSystem::ManualBindUserDev(int userId, QString token, Info& devInfo)
{
    // A refused token is the one failure signalled from here; other failures leave just the log
    // line written by Bind. UpdateUserDevList tries again for a device that is in the list and
    // still missing from the account.
    Account account(userId, token.toStdString());
    if (TokenRefused(Bind(account, devInfo)))
        emit sigTokenInvalid();
}

void DevListSystem::BindUserDev(int userId, QString token, QVariantList addList)
{
    Account account(userId, token.toStdString());
    // A failed entry does not end the loop, and sigTokenInvalid goes out once for each entry
    // refused for its token.
    for (const QVariant& entry : addList) {
        const QVariantMap found = entry.toMap();
        Info info;
        info.id = found.value("id").toInt();
        info.ip = found.value("ip").toString().toStdString();
        if (TokenRefused(Bind(account, info)))
            emit sigTokenInvalid();
    }
}

void DevListSystem::UnBindUserDev(int userId, QString token, int devId)
{
    Account account(userId, token.toStdString());
    const Account::Response response = account.UnbindDevice(devId);
    if (response.result != 0) {
        if (TokenRefused(response))
            emit sigTokenInvalid();
        // The failure signal follows sigTokenInvalid when the token was refused, so the receiver
        // learns of both the cause and the device concerned.
        emit sigUnbindUserDevFinsih(false, devId);
        return;
    }
    qDebug() << "unbind suc";
    emit sigUnbindUserDevFinsih(true, devId);
}

void DevListSystem::GetCloudStorageDevList(int userId, QString token)
{
    Account account(userId, token.toStdString());
    const Account::Response response = account.GetDeviceList();
    // Collected in a local list, so this query leaves m_cloudDevList and the groups untouched. On
    // failure it is emitted empty.
    YK::Protocol::Device::List withStorage;
    if (FetchFailed(response)) {
        if (TokenRefused(response))
            emit sigTokenInvalid();
        emit sigGetCloudStorageDevList(withStorage, false, static_cast<JWError::Code>(response.errorCode));
        return;
    }
    for (const Info& info : account.deviceList()) {
        if (info.serviceId > 0)
            withStorage.push_back(info);
    }
    emit sigGetCloudStorageDevList(withStorage, true, static_cast<JWError::Code>(response.errorCode));
}

void DevListSystem::MergeCloudList()
{
    QList<Group> merged;
    bool changed = false;
    bool taken = false;
    {
        // Merged under the lock, so that a list the page hands over meanwhile is not lost.
        std::lock_guard<std::mutex> lock(g_devListLock);
        // The merge works on a copy, so a refused result leaves m_devList as it was. When no
        // device came or went, refreshed user names and passwords exist just in this copy, which
        // sigUpdateDevListInfo hands out.
        merged = m_devList;
        changed = MergeInto(merged, m_cloudDevList);
        taken = changed && !HasRepeatedDevice(merged);
        if (taken)
            Take(merged);
    }
    if (taken)
        emit devListChanged();
    else if (changed)
        qDebug() << "merged device list refused: a group holds one device twice";
    else
        emit sigUpdateDevListInfo(merged);
}

// Makes the groups follow the cloud list. Take group 0 with devices 1 and 2, group 1 with device
// 2, and a cloud list of 2 and 3. Device 2 is refreshed in both groups, 3 joins group 0, 1 is
// removed, and the result is true. An empty cloud list empties the groups. Refreshed credentials
// alone do not count as a change.
bool DevListSystem::MergeInto(QList<Group>& groups, const QList<Info>& cloudList)
{
    if (groups.isEmpty())  // a cloud device needs a group 0 to join
        groups.append(Group{AllDevicesName(), true, {}});
    bool changed = false;
    QSet<int> cloudIds;
    for (const Info& cloud : cloudList) {
        cloudIds.insert(cloud.id);
        // The search goes on after a match, because the same id can stand in group 0 and in
        // another group and both records need the new credentials.
        bool known = false;
        for (Group& group : groups) {
            for (Info& local : group.devList) {
                if (local.id != cloud.id)
                    continue;
                known = true;
                local.userName = cloud.userName;
                // A cloud entry without a password leaves the local one in place, whereas the user
                // name is taken over even when empty.
                if (!cloud.password.empty())
                    local.password = cloud.password;
            }
        }
        // A new device is appended at once, so a second cloud entry with the same id finds it in
        // group 0 and refreshes it instead of adding it twice.
        if (!known) {
            groups[0].devList.append(cloud);
            changed = true;
        }
    }
    for (Group& group : groups) {
        // Removal needs the complete set of cloud ids, so it waits until the merge loop has ended.
        // Comparing sizes tells whether this group lost a device.
        const int before = group.devList.size();
        group.devList.erase(std::remove_if(group.devList.begin(), group.devList.end(),
                                           [&cloudIds](const Info& local) { return !cloudIds.contains(local.id); }),
                            group.devList.end());
        changed = changed || group.devList.size() != before;
    }
    return changed;
}

void DevListSystem::GetDeviceInfo(Info& devInfo)
{
    // The port is changed on a copy, so the caller's record keeps its own. A record without an
    // address goes to the login with the port it came with.
    Info device = devInfo;
    m_curDevId = device.id;
    if (!device.ip.empty())
        device.port = YK::Utility::Config::Number(DevListSettings::kLanPortKey, DevListSettings::kLanPort);
    const DeviceLogin login = LogIn(device);

    // Filled in before the outcome is known, so a failed read also reports which device and
    // credentials it concerned.
    DevInfo info;
    info.devId = device.id;
    info.username = device.userName;
    info.password = device.password;
    if (login.result == LoginHelper::LoginOk) {
        NVConfig config(login.info);
        // In this order, stopping at the first failure.
        const bool complete = config.GetConfig(info.versionInfo) == NVConfig::Success
            && config.GetConfig(info.alarmPromptInfo) == NVConfig::Success
            && config.GetConfig(info.recordInfo) == NVConfig::Success;
        // A new login replaces the older one under the same id. An incomplete read stores nothing
        // and leaves an earlier entry in place.
        if (complete)
            m_loginInfoMap.insert(device.id, login.info);
        emit sigGetDeviceInfoFinish(complete, info);
        return;
    }
    // sigPWDErr is sent instead of sigGetDeviceInfoFinish, so a request ends with exactly one of
    // the two signals.
    if (login.result == LoginHelper::CredentialsRefusedFinal) {
        emit sigPWDErr();
        return;
    }
    emit sigGetDeviceInfoFinish(false, info);
}

void DevListSystem::SetDeviceInfo(DevInfo& devInfo)
{
    // Only to the device the settings name: the login of the device read last could be
    // another device's when reads and writes interleave.
    const auto stored = m_loginInfoMap.constFind(devInfo.devId);
    if (stored == m_loginInfoMap.constEnd()) {
        qDebug() << "SetDeviceInfo: no complete settings read of" << devInfo.devId;
        emit sigSetDeviceInfoFinish(false);
        return;
    }
    NVConfig config(*stored);
    // The recording plan is sent only after the alarm prompt was accepted. A false result can
    // therefore mean that the alarm prompt has already changed on the device.
    const bool written = config.SetConfig(devInfo.alarmPromptInfo) == NVConfig::Success
        && config.SetConfig(devInfo.recordInfo) == NVConfig::Success;
    emit sigSetDeviceInfoFinish(written);
}

void DevListSystem::FormatSDCard(int devId, QString username, QString password)
{
    // The record carries just the id and the credentials; unlike the password slots below, this
    // one does not look up an address.
    Info device;
    device.id = devId;
    device.userName = username.toStdString();
    device.password = password.toStdString();
    const DeviceLogin login = LogIn(device);
    if (login.result != LoginHelper::LoginOk) {
        emit sigFormatSDCardFinish(false);
        return;
    }
    qDebug() << "FormatSDCard: login suc" << devId;
    NVConfig config(login.info);
    const int result = config.FormatSDCard();
    if (result == NVConfig::Success) {
        qDebug() << "FormatSDCard suc";
        emit sigFormatSDCardFinish(true);
    } else {
        qDebug() << "FormatSDCard: failed:" << result;
        emit sigFormatSDCardFinish(false);
    }
}

void DevListSystem::SetDevicePwd(int devId, QString oldUsername, QString oldPassword, QString username,
                                 QString password)
{
    // FindDevIp takes the lock for the lookup alone. An id that is not in the list gives an empty
    // address, and the login is still attempted.
    const Info device = KnownDevice(devId, FindDevIp(devId), oldUsername.toStdString(), oldPassword.toStdString());
    const DeviceLogin login = LogIn(device);
    if (login.result != LoginHelper::LoginOk) {
        emit sigSetDevicePwdFinish(false);
        return;
    }
    NVConfig::AccountInfo account;
    account.deviceID = devId;
    account.username = username.toStdString();
    account.password = password.toStdString();
    NVConfig config(login.info);
    emit sigSetDevicePwdFinish(config.SetConfig(account) == NVConfig::Success);
}

void DevListSystem::UpdateDeviceInfo(int devId, QString username, QString password, std::string oldUsername)
{
    const Info device = KnownDevice(devId, FindDevIp(devId), oldUsername, {});
    const DeviceLogin login = LogIn(device);
    if (login.result != LoginHelper::LoginOk) {
        emit sigUpdateDeviceInfoFinsih(false, devId);
        return;
    }
    NVConfig config(login.info);
    NVConfig::AccountInfo account;
    // The device's present account record is read first and then overwritten in three fields, so
    // its other fields go back as they were read. SetDevicePwd starts from a fresh record instead.
    if (config.GetConfig(account) != NVConfig::Success) {
        emit sigUpdateDeviceInfoFinsih(false, devId);
        return;
    }
    account.deviceID = devId;
    account.username = username.toStdString();
    account.password = password.toStdString();
    emit sigUpdateDeviceInfoFinsih(config.SetConfig(account) == NVConfig::Success, devId);
}
