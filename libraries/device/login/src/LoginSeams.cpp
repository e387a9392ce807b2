/*
 * Passes replacement clock, address and look-up functions, and a reset of the relay lists, on to
 * the process-wide state that logins use, so a change made here affects every later login in the
 * process.
 */
#include "login/LoginSeams.h"

#include "LocalAddress.h"
#include "RelayDirectory.h"

namespace YK::Protocol::Device::LoginSeams {

void SetClock(std::function<int64_t()> now)
{
    RelayDirectory::Instance().SetClock(std::move(now));
}

void SetLocalAddress(std::function<std::string()> localIPv4)
{
    SetLocalAddressSource(std::move(localIPv4));
}

void ForgetRelayLists()
{
    RelayDirectory::Instance().Forget();
}

void SetHostLookup(std::function<std::vector<std::string>(const std::string& host)> lookup)
{
    RelayDirectory::Instance().SetHostLookup(std::move(lookup));
}

}  // namespace YK::Protocol::Device::LoginSeams
