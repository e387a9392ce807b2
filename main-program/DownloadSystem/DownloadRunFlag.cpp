/*
 * A flag under a mutex with a condition variable; the waiter tests it under the lock, so a
 * lowering just before the wait is not missed.
 */
#include "DownloadRunFlag.h"

void DownloadRunFlag::Raise()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_raised = true;
}

void DownloadRunFlag::Lower()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_raised = false;
    }
    m_lowered.notify_all();
}

bool DownloadRunFlag::IsRaised() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_raised;
}

bool DownloadRunFlag::WaitLowered(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_lowered.wait_for(lock, time, [this] { return !m_raised; });
}
