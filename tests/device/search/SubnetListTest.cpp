/*
 * Feeds hand-built adapter lists to BroadcastTargets and checks that each IPv4 address of an
 * adapter with a hardware address yields its first three octets followed by 255, in input order.
 */
#include "SubnetList.h"

#include <gtest/gtest.h>

using namespace YK::Utility::NetworkAdapters;
using YK::Protocol::Device::SubnetList::BroadcastTargets;

namespace {

AdapterAddress IPv4(const std::string& ip, const std::string& mask)
{
    AdapterAddress address;
    address.ip = ip;
    address.mask = mask;
    address.isIPv4 = true;
    return address;
}

Adapter Make(const std::string& name, uint32_t flags, std::list<AdapterAddress> addresses)
{
    Adapter adapter;
    adapter.name = name;
    adapter.flags = flags;
    adapter.mac = flags & kAdapterNoHardwareAddress ? "" : "02:00:00:00:00:01";
    adapter.addresses = std::move(addresses);
    return adapter;
}

}  // namespace

TEST(SubnetList, OneEntryPerIPv4AddressOfAdaptersWithHardwareAddress)
{
    // Carries no ip or mask and stands before eth0's IPv4 address, so the expected list also shows
    // that such an entry is passed over without ending the walk of its adapter.
    AdapterAddress v6;
    v6.prefixLength = 64;
    const uint32_t up = kAdapterUp | kAdapterRunning | kAdapterAlways;
    const std::list<Adapter> adapters = {
        Make("lo", up | kAdapterNoHardwareAddress, {IPv4("127.0.0.1", "255.0.0.0")}),
        Make("eth0", up, {v6, IPv4("192.168.5.20", "255.255.255.0")}),
        // The netmask is not consulted: one /16 address still gives a ".255" entry, and two
        // addresses of one network give it twice.
        Make("eth1", kAdapterAlways, {IPv4("10.9.8.7", "255.255.0.0"), IPv4("10.9.8.9", "255.255.0.0")}),
        Make("tun0", up | kAdapterNoHardwareAddress | kAdapterPointToPoint, {IPv4("172.16.0.2", "255.255.255.255")}),
    };
    // eth1 has neither kAdapterUp nor kAdapterRunning and still gives its entries, so an adapter's
    // state does not filter it.
    EXPECT_EQ(BroadcastTargets(adapters), (std::vector<std::string>{"192.168.5.255", "10.9.8.255", "10.9.8.255"}));
    EXPECT_TRUE(BroadcastTargets({}).empty());
}
