#pragma once
// Logs into one device at a time on its own thread and keeps, per device id, the
// LoginInfo of the last successful login, so that pages can open previews, playback and
// settings sessions without logging in again. A page asks with a queued Login and hears
// loginFinished; then it reads the record from the cache directly on the GUI thread.
//
// The cache holds a device only after a login with a non-empty password succeeded; a
// later failure, or a success with an empty password, leaves an earlier entry as it is.
// Pages decide by the signal, not by the cache.
#include "CurrentLogin.h"
#include "DeviceInfoMetaType.h"
#include "deviceinfo/DeviceInfo.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QThread>

class LoginManager : public QObject {
    Q_OBJECT

public:
    enum ResultType {
        LoginSuccess = 0,     // logged in; the LoginInfo is cached
        LoginRefused = 1,     // the device refused the credentials (1011 or 1012)
        LoginNoPassword = 2,  // logged in with an empty password; nothing is cached
        LoginFailed = 3,      // anything else: network, no reply, relay, other device codes
    };
    Q_ENUM(ResultType)

    // GUI thread. Starts the worker thread and moves the object onto it.
    LoginManager();
    // GUI thread. Stops the login in progress, which reports a failure, and ends the worker
    // thread; logins still queued behind it are dropped, so destruction does not wait on a device.
    ~LoginManager() override;

    // Any thread.
    bool HasLoginInfo(int devId) const;
    // Any thread. The cached record, or a default LoginInfo when there is none.
    YK::Protocol::Device::LoginInfo GetLoginInfo(int devId) const;
    // Any thread. Drops the entry when there is one, so the next login uses new credentials.
    void RemoveLoginInfo(int devId);

public slots:
    // Worker thread (queued). One blocking login, the cache update, then loginFinished.
    void Login(YK::Protocol::Device::Info dev);

signals:
    // isSuc is true for LoginSuccess and LoginNoPassword.
    void loginFinished(bool isSuc, int devID, ResultType errorType);

private:
    QThread m_thread;
    mutable QMutex m_cacheLock;  // guards m_cache
    QMap<int, YK::Protocol::Device::LoginInfo> m_cache;
    CurrentLogin m_current;
};

