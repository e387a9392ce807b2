/*
 * Keeps one process-wide log callback behind a mutex and turns raw bytes into printable text for
 * log lines.
 */
#include "Mp4Log.h"

#include <mutex>

namespace YK::Utility::Mp4::Log {
namespace {

std::mutex g_mutex;  // guards g_hook
std::function<void(const std::string&)> g_hook;

}  // namespace

void SetHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The old hook ends up in the parameter and is destroyed after the lock is released.
    std::swap(g_hook, hook);
}

std::function<void(const std::string&)> Hook()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a copy, so callers run the hook without holding the mutex.
    return g_hook;
}

std::string Printable(std::string_view bytes)
{
    std::string text(bytes);
    for (char& c : text) {
        if (c < 0x20 || c > 0x7E)
            c = '?';
    }
    return text;
}

}  // namespace YK::Utility::Mp4::Log
