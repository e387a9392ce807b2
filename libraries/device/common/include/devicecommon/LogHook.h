#pragma once
// A library's process-wide log function. Each device library keeps exactly one instance
// in one of its own source files (internal linkage) and sets it from its exported class's
// static setter. Lines are fmt format strings filled in order; nothing is formatted while
// no function is set. A call works on its own copy of the function, so replacing it on
// another thread never destroys a function that is running.
//
// LogHook<> hands the function one text; LogHook<int> a level and the text.
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace YK::Protocol::Device {

template <typename... Lead>
class LogHook {
public:
    using Function = std::function<void(Lead..., const std::string&)>;

    // Any thread. An empty function turns logging off.
    void Set(Function function)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::swap(m_function, function);
        }
        // The previous function is released here, outside the lock.
    }

    // Any thread.
    bool IsSet() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<bool>(m_function);
    }

    // Any thread.
    template <typename... Args>
    void Write(Lead... lead, fmt::format_string<Args...> format, Args&&... args) const
    {
        Function function;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            function = m_function;
        }
        if (function)
            function(lead..., fmt::format(format, std::forward<Args>(args)...));
    }

private:
    mutable std::mutex m_mutex;  // guards m_function
    Function m_function;
};

}  // namespace YK::Protocol::Device
