#pragma once
// Seams for tests of the login library: the clock that dates the relay lists, the
// local address of the relay login's network check and the dispatch host's look-up. An empty function restores the
// system's own.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace YK::Protocol::Device::LoginSeams {

// Any thread. Seconds since 1970.
void SetClock(std::function<int64_t()> now);
// Any thread. The computer's IPv4 address as dotted text; empty when it has none.
void SetLocalAddress(std::function<std::string()> localIPv4);
// Any thread. Forgets the fetched relay lists, as at process start.
void ForgetRelayLists();
// Any thread. The host-name look-up of the dispatch service: every address of host as text;
// it throws std::system_error when the name is unknown.
void SetHostLookup(std::function<std::vector<std::string>(const std::string& host)> lookup);

}  // namespace YK::Protocol::Device::LoginSeams
