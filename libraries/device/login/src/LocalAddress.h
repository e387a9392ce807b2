#pragma once
#include <functional>
#include <string>

namespace YK::Protocol::Device {

// Any thread. The computer's IPv4 address for the relay login's network check: the first
// address of the first adapter that is up and has a hardware address; empty without one.
std::string LocalAddress();
// Any thread. Seam: replaces the source of LocalAddress; empty restores the adapter list.
void SetLocalAddressSource(std::function<std::string()> source);

}  // namespace YK::Protocol::Device
