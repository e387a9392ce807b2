#pragma once
// The MP4 library's process-wide log hook; nothing is formatted while it is unset.
#include <fmt/format.h>

#include <functional>
#include <string>

namespace YK::Utility::Mp4::Log {

void SetHook(std::function<void(const std::string&)> hook);
std::function<void(const std::string&)> Hook();

template <typename... Args>
void Line(fmt::format_string<Args...> format, Args&&... args)
{
    if (const auto hook = Hook())
        hook(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace YK::Utility::Mp4::Log
