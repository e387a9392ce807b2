#pragma once
// The login helper a worker is running, kept where the worker's destructor can stop it:
// a worker thread blocked in a login or state request then returns at once instead of
// running into the device's deadlines.
#include "login/LoginHelper.h"

#include <mutex>

class CurrentLogin {
public:
    // Marks helper as the worker's current one for the scope's life; a stop that came
    // earlier stops it at once.
    class Scope {
    public:
        // Worker thread.
        Scope(CurrentLogin& current, YK::Protocol::Device::LoginHelper& helper);
        // Worker thread.
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CurrentLogin& m_current;
    };

    // Any thread. Stops the current helper and every later one.
    void Stop();
    // Any thread.
    bool IsStopped() const;

private:
    mutable std::mutex m_lock;  // guards m_helper and m_stopped; held only for the pointer and the flag
    YK::Protocol::Device::LoginHelper* m_helper = nullptr;
    bool m_stopped = false;
};
