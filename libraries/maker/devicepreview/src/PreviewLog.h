#pragma once
#include "devicecommon/LogHook.h"

namespace YK::Protocol::Device {

// The preview library's one log function (PreviewHelper::SetLogoutFunc).
LogHook<int>& PreviewLog();

// Levels the library logs at.
enum PreviewLogLevel { kLogInfo = 1, kLogError = 3 };

}  // namespace YK::Protocol::Device
