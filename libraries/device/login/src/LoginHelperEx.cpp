/*
 * Forwards login calls to one LoginHelper that each constructor creates on the heap and the
 * destructor deletes, so the helper lives exactly as long as its wrapper. The log function and the
 * two current relay lists are reached through the LoginHelper class instead of m_helper, so they
 * are shared by all wrappers.
 */
#include "login/LoginHelperEx.h"

namespace YK::Protocol::Device {

LoginHelperEx::LoginHelperEx(const Info& info, const std::string& userName, const std::string& password,
                             bool useRelay)
    : m_helper(new LoginHelper(info, userName, password, useRelay))
{
}

LoginHelperEx::LoginHelperEx(const Info& info, bool useRelay) : m_helper(new LoginHelper(info, useRelay)) {}

LoginHelperEx::LoginHelperEx() : m_helper(new LoginHelper) {}

LoginHelperEx::~LoginHelperEx()
{
    delete m_helper;
}

LoginHelper::LoginResult LoginHelperEx::Login()
{
    return m_helper->Login();
}

LoginInfo LoginHelperEx::info() const
{
    return m_helper->info();
}

void LoginHelperEx::Stop()
{
    m_helper->Stop();
}

LoginHelper::DeviceStat LoginHelperEx::GetDeviceStat()
{
    return m_helper->GetDeviceStat();
}

void LoginHelperEx::SetMRServer(const std::string& server)
{
    m_helper->SetMRServer(server);
}

// Replaces the log function for the whole library, not just for logins made through this object.
void LoginHelperEx::SetLogoutFunc(std::function<void(const std::string&)> function)
{
    LoginHelper::SetLogoutFunc(std::move(function));
}

std::vector<std::string> LoginHelperEx::GetCurMRNormalIPList()
{
    return LoginHelper::GetCurMRNormalIPList();
}

std::vector<std::string> LoginHelperEx::GetCurMRPanoIPList()
{
    return LoginHelper::GetCurMRPanoIPList();
}

}  // namespace YK::Protocol::Device
