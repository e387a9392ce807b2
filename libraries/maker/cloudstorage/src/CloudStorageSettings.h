#pragma once
// Configuration keys, the system's values for them, and the bounds of the cloud-storage library.
#include "utility/Config.h"

#include <cstddef>
#include <cstdint>

namespace YK::Protocol::CloudStorage::Settings {

constexpr const char* kListTimeoutKey = "cloudstorage.listTimeoutSeconds";
constexpr int kListTimeout = 5;
constexpr const char* kConnectTimeoutKey = "cloudstorage.connectTimeoutSeconds";
constexpr int kConnectTimeout = 5;
constexpr const char* kStallTimeoutKey = "cloudstorage.stallTimeoutSeconds";
constexpr int kStallTimeout = 10;

constexpr std::size_t kMaxRecords = 10000;
constexpr std::size_t kMaxListReplyBytes = 8 * 1024 * 1024;

// A configured number of seconds; a value that is not positive gives the system's.
inline int Seconds(const char* key, int fallback)
{
    const int seconds = Utility::Config::Number(key, fallback);
    return seconds > 0 ? seconds : fallback;
}

}  // namespace YK::Protocol::CloudStorage::Settings
