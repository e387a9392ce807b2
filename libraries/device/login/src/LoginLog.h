#pragma once
#include "devicecommon/LogHook.h"

namespace YK::Protocol::Device {

// The login library's one log function (LoginHelper::SetLogoutFunc).
LogHook<>& LoginLog();

}  // namespace YK::Protocol::Device
