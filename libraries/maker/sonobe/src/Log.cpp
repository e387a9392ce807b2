/*
 * Holds the log hook behind a mutex, with an atomic flag beside it so that checking whether
 * logging is on takes no lock.
 */
#include "Log.h"

#include <atomic>
#include <mutex>

namespace YK::Utility::Sonobe::Log {
namespace {

std::mutex g_hookMutex;  // guards g_hook
std::function<void(const std::string&)> g_hook;
std::atomic<bool> g_enabled{false};

}  // namespace

void SetHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
    g_enabled = static_cast<bool>(g_hook);
}

bool Enabled()
{
    return g_enabled;
}

void Write(const std::string& line)
{
    // The hook runs from a copy outside the lock, so it can call SetHook without deadlock.
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook)
        hook(line);
}

}  // namespace YK::Utility::Sonobe::Log
