#pragma once
// Watches a transfer that blocks its own thread (the cloud-disk download's Start) from a
// thread of its own: when no bytes came for the stall time it calls the stall function, and
// again after each further stall time of silence, until it is destroyed. The stall function
// asks the transfer to stop; a call that came too early to take effect is simply repeated.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class StallWatch {
public:
    // Any thread. Starts watching at once; the silence is counted from now.
    StallWatch(std::chrono::milliseconds stallTime, std::function<void()> onStall);
    // The thread that made it. Ends the watch without waiting out the stall time.
    ~StallWatch();

    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // Any thread. Bytes came: the silence starts again.
    void Feed();
    // Any thread. Whether the stall function was called.
    bool Stalled() const;

private:
    using Clock = std::chrono::steady_clock;

    // Watch thread.
    void Run();

    const std::chrono::milliseconds m_stallTime;
    const std::function<void()> m_onStall;

    mutable std::mutex m_lock;  // guards m_lastBytes, m_ending and m_stalled
    std::condition_variable m_wake;
    Clock::time_point m_lastBytes;
    bool m_ending = false;
    bool m_stalled = false;
    std::thread m_thread;  // last: it starts once the fields above exist
};
