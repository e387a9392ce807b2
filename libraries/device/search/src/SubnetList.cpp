#include "SubnetList.h"

namespace YK::Protocol::Device::SubnetList {

std::vector<std::string> BroadcastTargets(const std::list<Utility::NetworkAdapters::Adapter>& adapters)
{
    std::vector<std::string> targets;
    for (const auto& adapter : adapters) {
        if (adapter.flags & Utility::NetworkAdapters::kAdapterNoHardwareAddress)
            continue;
        for (const auto& address : adapter.addresses) {
            const auto dot = address.ip.rfind('.');
            if (address.isIPv4 && dot != std::string::npos)
                targets.push_back(address.ip.substr(0, dot) + ".255");
        }
    }
    return targets;
}

}  // namespace YK::Protocol::Device::SubnetList
