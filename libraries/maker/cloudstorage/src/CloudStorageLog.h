#pragma once
#include "devicecommon/LogHook.h"

namespace YK::Protocol::CloudStorage {

// The cloud-storage library's one log function (VideoPlayHelper::SetLogoutFunc).
Device::LogHook<int>& CloudStorageLog();

enum CloudStorageLogLevel { kLogInfo = 1, kLogError = 3 };

}  // namespace YK::Protocol::CloudStorage
