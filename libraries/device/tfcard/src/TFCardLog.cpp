/*
 * Gives the library one shared log hook, built on first use, and lets the application set its
 * receiver.
 */
#include "TFCardLog.h"

#include "tfcard/VideoInfo.h"

namespace YK::Protocol::Device::TFCard {

LogHook<int>& TFCardLog()
{
    static LogHook<int> hook;
    return hook;
}

void SetLogoutFunc(std::function<void(int level, const std::string& text)> function)
{
    TFCardLog().Set(std::move(function));
}

}  // namespace YK::Protocol::Device::TFCard
