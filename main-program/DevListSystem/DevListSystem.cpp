#include "DevListSystem.h"

#include "DevListStore.h"
#include "NicknameMap.h"

#include <mutex>
#include <QSet>

using YK::Protocol::Device::Info;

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
