#pragma once
// The alarm push library's configuration and bounds.
#include "JsonPost.h"
#include "utility/Config.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace YK::Protocol::AlarmPush::Settings {

// The push service's base URL (directory and registration).
inline std::string BaseUrl()
{
    return AlarmWire::BaseUrl("alarmpush.servers", "http://alarmpush.quintavo.invalid:8090/");
}

// Deadline of the connect, and of the acknowledgement, of a subscription.
inline int SubscribeTimeoutSeconds()
{
    return std::clamp(Utility::Config::Number("alarmpush.subscribeTimeoutSeconds", 5), 1, 60);
}

constexpr std::size_t kMaxServers = 64;
constexpr std::size_t kMaxTextBytes = 255;
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
constexpr std::size_t kMaxLineBytes = 64 * 1024;
constexpr std::size_t kMaxBacklog = 256;
constexpr int kReconnectPauseMs = 1000;

}  // namespace YK::Protocol::AlarmPush::Settings
