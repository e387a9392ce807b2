/*
 * Polls devices for their online state on a worker thread of its own. A queued slot builds a login
 * helper per device, asks it while m_current refers to it, and emits the answer. The destructor
 * stops m_current first, so a blocked request ends and the loop leaves before the thread is
 * joined.
 */
#include "DevStateSystem.h"

#include <QMap>

using YK::Protocol::Device::Info;
using YK::Protocol::Device::LoginHelper;

DevStateSystem::DevStateSystem(QObject* parent) : QObject(parent)
{
    m_thread.setObjectName("DevStateSystem");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
    RegisterDeviceInfoMetaTypes();
    qRegisterMetaType<QList<DevListSystem::Group>>("QList<DevListSystem::Group>&");
    // Qt matches queued argument types by the spelling in the signature, so each spelling needs
    // its own entry.
    for (const char* name : {"LoginHelper::DeviceStat", "LoginHelper::DeviceStat&",
                             "YK::Protocol::Device::LoginHelper::DeviceStat",
                             "YK::Protocol::Device::LoginHelper::DeviceStat&"})
        qRegisterMetaType<LoginHelper::DeviceStat>(name);
    qRegisterMetaType<QMap<int, LoginHelper::DeviceStat>>("QMap<int, LoginHelper::DeviceStat>&");
}

DevStateSystem::~DevStateSystem()
{
    m_current.Stop();
    m_thread.quit();
    m_thread.wait();
}

bool DevStateSystem::IsBusy() const
{
    return m_isBusy;
}

void DevStateSystem::GetDevState(QList<DevListSystem::Group>& devList)
{
    m_isBusy = true;
    // An empty list asks nothing but still ends with the finish signal.
    const QList<Info> devices = devList.isEmpty() ? QList<Info>() : devList.constFirst().devList;
    for (const Info& devInfo : devices) {
        if (m_current.IsStopped())
            break;
        Report(devInfo);
    }
    // Cleared first, so a receiver of the signal already finds the system idle.
    m_isBusy = false;
    if (!m_current.IsStopped())
        emit sigGetDevStateAllFinish();
}

void DevStateSystem::GetDevStateOne(Info& devInfo)
{
    if (!m_current.IsStopped())
        Report(devInfo);
}

void DevStateSystem::Report(const Info& devInfo)
{
    LoginHelper helper(devInfo, true);
    LoginHelper::DeviceStat state;
    {
        // The scope closes before the emit, so m_current no longer refers to the helper when
        // receivers run.
        const CurrentLogin::Scope current(m_current, helper);
        state = helper.GetDeviceStat();
    }
    emit sigGetDevStateOneFinish(devInfo.id, state);
}
