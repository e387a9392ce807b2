/*
 * Runs one blocking device login per queued call on its own thread, sorts the result into four
 * outcomes and announces it. A success with a password also stores the helper's login record in a
 * map that other threads read under m_cacheLock.
 */
#include "LoginManager.h"

#include "DevListSettings.h"
#include "LoginLogMask.h"
#include "login/LoginHelper.h"
#include "utility/Config.h"

#include <QMutexLocker>

using YK::Protocol::Device::Info;
using YK::Protocol::Device::LoginHelper;
using YK::Protocol::Device::LoginInfo;

namespace {

LoginManager::ResultType ResultTypeOf(int loginResult, bool emptyPassword)
{
    // An empty password matters only when the login succeeded; a refusal stays a refusal.
    switch (loginResult) {
    case LoginHelper::LoginOk:
        return emptyPassword ? LoginManager::LoginNoPassword : LoginManager::LoginSuccess;
    case LoginHelper::CredentialsRefused:
    case LoginHelper::CredentialsRefusedFinal:
        return LoginManager::LoginRefused;
    default:
        return LoginManager::LoginFailed;
    }
}

}  // namespace

LoginManager::LoginManager()
{
    m_thread.setObjectName("LoginManager");
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
    RegisterDeviceInfoMetaTypes();
    qRegisterMetaType<ResultType>("ResultType");
    qRegisterMetaType<ResultType>("ResultType&");
}

LoginManager::~LoginManager()
{
    // The stop comes first because the worker may be blocked in a login, and wait would last until
    // that returned.
    m_current.Stop();
    m_thread.quit();
    m_thread.wait();
}

bool LoginManager::HasLoginInfo(int devId) const
{
    QMutexLocker lock(&m_cacheLock);
    return m_cache.contains(devId);
}

LoginInfo LoginManager::GetLoginInfo(int devId) const
{
    QMutexLocker lock(&m_cacheLock);
    return m_cache.value(devId);
}

void LoginManager::RemoveLoginInfo(int devId)
{
    QMutexLocker lock(&m_cacheLock);
    m_cache.remove(devId);
}

void LoginManager::Login(Info dev)
{
    // The event loop hands out everything queued before it sees the quit.
    if (m_current.IsStopped())
        return;
    // A device with an address of its own is reached on the configured port, whatever port its
    // record holds.
    if (!dev.ip.empty())
        dev.port = YK::Utility::Config::Number(DevListSettings::kLanPortKey, DevListSettings::kLanPort);

    LoginHelper::SetLogoutFunc(LoginLogMask::Write);
    // Declared before the helper and so destroyed after it: lines logged while the helper is torn
    // down are masked too.
    const LoginLogMask::Scope mask(dev.userName, dev.password);
    LoginHelper helper(dev, true);
    ResultType type;
    {
        const CurrentLogin::Scope current(m_current, helper);
        type = ResultTypeOf(helper.Login(), dev.password.empty());
    }
    if (type == LoginSuccess) {
        QMutexLocker lock(&m_cacheLock);
        // The insert replaces an earlier record of the same device.
        m_cache.insert(dev.id, helper.info());
    }
    // Emitted without the lock, so even a direct receiver may read the cache.
    emit loginFinished(type == LoginSuccess || type == LoginNoPassword, dev.id, type);
}
