/*
 * Turns silence into calls of the stall function: Run sleeps until the last Feed plus the stall
 * time, and both sides share that time under one mutex.
 */
#include "StallWatch.h"

StallWatch::StallWatch(std::chrono::milliseconds stallTime, std::function<void()> onStall)
    : m_stallTime(stallTime), m_onStall(std::move(onStall)), m_lastBytes(Clock::now())
{
    m_thread = std::thread([this] { Run(); });
}

StallWatch::~StallWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_ending = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void StallWatch::Feed()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lastBytes = Clock::now();
}

bool StallWatch::Stalled() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stalled;
}

void StallWatch::Run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_ending) {
        const Clock::time_point deadline = m_lastBytes + m_stallTime;
        if (Clock::now() < deadline) {
            // Feed does not wake this wait; the loop recomputes the deadline afterwards, so with
            // 16 s a feed at 10 s moves it to 26 s.
            m_wake.wait_until(lock, deadline);
            continue;
        }
        m_stalled = true;
        m_lastBytes = Clock::now();
        // The stall function may take the transfer's own lock: never under ours.
        lock.unlock();
        m_onStall();
        lock.lock();
    }
}
