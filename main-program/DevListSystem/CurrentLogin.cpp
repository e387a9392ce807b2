/*
 * Keeps a pointer and a stop flag under one mutex, so a stop reaches the helper whether it comes
 * before or after the helper is registered.
 */
#include "CurrentLogin.h"

using YK::Protocol::Device::LoginHelper;

CurrentLogin::Scope::Scope(CurrentLogin& current, LoginHelper& helper) : m_current(current)
{
    std::lock_guard<std::mutex> lock(m_current.m_lock);
    m_current.m_helper = &helper;
    if (m_current.m_stopped)
        helper.Stop();
}

CurrentLogin::Scope::~Scope()
{
    // Waits for a running Stop() to finish with the helper, so the scope must end before the
    // helper is destroyed.
    std::lock_guard<std::mutex> lock(m_current.m_lock);
    m_current.m_helper = nullptr;
}

void CurrentLogin::Stop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopped = true;
    // LoginHelper::Stop only flags and queues; it never waits on the device.
    if (m_helper)
        m_helper->Stop();
}

bool CurrentLogin::IsStopped() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stopped;
}
