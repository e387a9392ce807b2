#pragma once
// The library's process-wide log hook. Nothing is formatted while it is unset.
#include <fmt/format.h>

#include <functional>
#include <string>

namespace YK::Utility::Sonobe::Log {

void SetHook(std::function<void(const std::string&)> hook);
bool Enabled();
void Write(const std::string& line);

template <typename... Args>
void Line(fmt::format_string<Args...> format, Args&&... args)
{
    if (Enabled())
        Write(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace YK::Utility::Sonobe::Log
