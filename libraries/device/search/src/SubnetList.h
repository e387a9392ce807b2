#pragma once
// The subnet broadcast entries a search sends its words to, besides the all-hosts address.
#include "utility/NetworkAdapters.h"

#include <list>
#include <string>
#include <vector>

namespace YK::Protocol::Device::SubnetList {

// Any thread. For every adapter with a hardware address and each of its IPv4 addresses,
// in adapter order: the address up to its last "." followed by ".255". The netmask is
// not consulted, so two addresses of one /24 network give the same entry twice.
std::vector<std::string> BroadcastTargets(const std::list<Utility::NetworkAdapters::Adapter>& adapters);

}  // namespace YK::Protocol::Device::SubnetList
