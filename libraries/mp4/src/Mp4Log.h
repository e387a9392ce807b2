#pragma once
// The MP4 library's process-wide log hook; nothing is formatted while it is unset.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace YK::Utility::Mp4::Log {

void SetHook(std::function<void(const std::string&)> hook);
std::function<void(const std::string&)> Hook();

// Bytes read from a file (box types, keys) with anything but printable ASCII shown as '?'.
std::string Printable(std::string_view bytes);

template <typename... Args>
void Line(fmt::format_string<Args...> format, Args&&... args)
{
    if (const auto hook = Hook())
        hook(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace YK::Utility::Mp4::Log
