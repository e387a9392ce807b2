#pragma once
// An exported twin of LoginHelper that holds one and forwards every call.
#include "login/LoginHelper.h"

namespace YK::Protocol::Device {

class LoginHelperEx {
public:
    // Any thread.
    LoginHelperEx(const Info& info, const std::string& userName, const std::string& password, bool useRelay);
    // Any thread.
    LoginHelperEx(const Info& info, bool useRelay);
    // Any thread.
    LoginHelperEx();
    // Any thread. As ~LoginHelper.
    ~LoginHelperEx();

    LoginHelperEx(const LoginHelperEx&) = delete;
    LoginHelperEx& operator=(const LoginHelperEx&) = delete;

    // Any one thread at a time.
    LoginHelper::LoginResult Login();
    // Any thread while no Login runs.
    LoginInfo info() const;
    // Any thread.
    void Stop();
    // Any one thread at a time.
    LoginHelper::DeviceStat GetDeviceStat();
    // Any thread.
    void SetMRServer(const std::string& server);

    // Any thread.
    static void SetLogoutFunc(std::function<void(const std::string&)> function);
    // Any thread.
    static std::vector<std::string> GetCurMRNormalIPList();
    // Any thread.
    static std::vector<std::string> GetCurMRPanoIPList();

private:
    LoginHelper* m_helper;
};

}  // namespace YK::Protocol::Device
