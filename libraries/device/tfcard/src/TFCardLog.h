#pragma once
#include "devicecommon/LogHook.h"

namespace YK::Protocol::Device::TFCard {

// The memory-card library's one log function (SetLogoutFunc): a level and a text.
LogHook<int>& TFCardLog();

}  // namespace YK::Protocol::Device::TFCard
