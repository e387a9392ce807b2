#include "DevListSystem.h"

#include "DevListStore.h"
#include "NicknameMap.h"
#include "account/Account.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <mutex>

using YK::Protocol::Account;
using YK::Protocol::Device::Info;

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

}  // namespace

bool DevListSystem::Group::operator==(const Group& other) const
{
    return name == other.name && expand == other.expand && devList == other.devList;
}

DevListSystem::DevListSystem()
{
    RegisterDeviceInfoMetaTypes();
    for (const char* name : {"QList<Group>", "QList<Group>&", "QList<DevListSystem::Group>", "QList<DevListSystem::Group>&"})
        qRegisterMetaType<QList<Group>>(name);
    qRegisterMetaType<Group>("DevListSystem::Group");
    qRegisterMetaType<JWError::Code>("JWError::Code");
    qRegisterMetaType<JWError::Code>("JWError::Code&");

    // Emitted on the GUI thread the save is queued onto the worker; on the worker it runs at once.
    connect(this, &DevListSystem::devListChanged, this, [this] { SaveDevList(); });
    // Everything above happens before the thread starts, so the worker sees all of it.
    moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

DevListSystem::~DevListSystem()
{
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
        std::lock_guard<std::mutex> lock(g_devListLock);
        m_noAccount = noAccount;
        m_userId = noAccount ? 0 : userId;
        m_loaded = true;
        DevListStore store(m_userId);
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
    if (!m_loaded)
        return;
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
    emit devListChanged();
    return true;
}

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
        if (TokenRefused(response))
            emit sigTokenInvalid();
        emit sigGetUserDevListFinsih(false, response.errorCode);
        return;
    }
    for (const Info& info : account.deviceList())
        m_cloudDevList.append(info);
    MergeCloudList();
    emit sigGetUserDevListFinsih(true, response.result);
}

void DevListSystem::UpdateUserDevList(int userId, QString token)
{
    m_cloudDevList.clear();
    Account account(userId, token.toStdString());
    const Account::Response response = account.GetDeviceList();
    if (!FetchFailed(response)) {
        QSet<int> cloudIds;
        for (const Info& info : account.deviceList()) {
            m_cloudDevList.append(info);
            cloudIds.insert(info.id);
        }
        // One request per entry, so a device standing in two groups is bound twice; the
        // service takes the repeat as an update. A refusal waits for the next run.
        for (const Group& group : devList()) {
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
    Account account(userId, token.toStdString());
    if (TokenRefused(Bind(account, devInfo)))
        emit sigTokenInvalid();
}

void DevListSystem::BindUserDev(int userId, QString token, QVariantList addList)
{
    Account account(userId, token.toStdString());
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

bool DevListSystem::MergeInto(QList<Group>& groups, const QList<Info>& cloudList)
{
    if (groups.isEmpty())  // a cloud device needs a group 0 to join
        groups.append(Group{AllDevicesName(), true, {}});
    bool changed = false;
    QSet<int> cloudIds;
    for (const Info& cloud : cloudList) {
        cloudIds.insert(cloud.id);
        bool known = false;
        for (Group& group : groups) {
            for (Info& local : group.devList) {
                if (local.id != cloud.id)
                    continue;
                known = true;
                local.userName = cloud.userName;
                if (!cloud.password.empty())
                    local.password = cloud.password;
            }
        }
        if (!known) {
            groups[0].devList.append(cloud);
            changed = true;
        }
    }
    for (Group& group : groups) {
        const int before = group.devList.size();
        group.devList.erase(std::remove_if(group.devList.begin(), group.devList.end(),
                                           [&cloudIds](const Info& local) { return !cloudIds.contains(local.id); }),
                            group.devList.end());
        changed = changed || group.devList.size() != before;
    }
    return changed;
}
