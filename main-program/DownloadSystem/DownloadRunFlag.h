#pragma once
// The flag a waiting start slot watches while a memory-card or cloud-storage download
// runs: raised by the start slot, lowered by whoever ends the download (the frame
// handlers, a cancel, the stop thread). Lowering wakes the waiter at once.
#include <chrono>
#include <condition_variable>
#include <mutex>

class DownloadRunFlag {
public:
    // Any thread.
    void Raise();
    // Any thread.
    void Lower();
    // Any thread.
    bool IsRaised() const;
    // Any thread. True once the flag is down; false when time ran out first.
    bool WaitLowered(std::chrono::milliseconds time);

private:
    mutable std::mutex m_lock;  // guards m_raised
    std::condition_variable m_lowered;
    bool m_raised = false;
};
