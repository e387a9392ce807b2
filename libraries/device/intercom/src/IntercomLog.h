#pragma once
#include "devicecommon/LogHook.h"

namespace YK::Protocol::Device {

// The intercom library's one log function (IntercomHelper::SetLogoutFunc): a level and a text.
LogHook<int>& IntercomLog();

}  // namespace YK::Protocol::Device
