/*
 * Lists network interfaces from getifaddrs, which reports one entry per address, and folds the
 * entries into one Adapter per name. Flags come from the first entry seen for a name, and the mark
 * for a missing hardware address is set in a last pass, once all entries are in. LocalIPv4 and
 * FirstMac take a fresh list and use the same test to pick the first usable adapter.
 */
#include "utility/NetworkAdapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <bitset>
#include <memory>

namespace YK::Utility::NetworkAdapters {
namespace {

std::string Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
}

std::string MacText(const sockaddr_ll& link)
{
    // Some link types report an address longer than the 8 bytes sll_addr holds, so the length is
    // clamped to the array.
    const int length = std::min<int>(link.sll_halen, sizeof link.sll_addr);
    // Also true for length 0, since all_of holds on an empty range.
    if (std::all_of(link.sll_addr, link.sll_addr + length, [](unsigned char b) { return b == 0; }))
        return {};  // loopback and adapters without a real address
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < length; ++i) {
        if (i)
            text += ':';
        text += kDigits[link.sll_addr[i] >> 4];
        text += kDigits[link.sll_addr[i] & 15];
    }
    return text;
}

uint32_t FlagsOf(unsigned int systemFlags)
{
    uint32_t flags = kAdapterAlways;
    // The two bits are set together or not at all, so an interface that is up without a running
    // link gets neither.
    if ((systemFlags & IFF_UP) && (systemFlags & IFF_RUNNING))
        flags |= kAdapterUp | kAdapterRunning;
    if (systemFlags & IFF_POINTOPOINT)
        flags |= kAdapterPointToPoint;
    if (systemFlags & IFF_MULTICAST)
        flags |= kAdapterMulticast;
    return flags;
}

AdapterAddress IPv4Address(const ifaddrs& entry)
{
    AdapterAddress address;
    const in_addr ip = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr)->sin_addr;
    address.ip = Dotted(ip);
    address.isIPv4 = true;
    // The mask pointer can be null; mask and broadcast are then not filled in.
    if (entry.ifa_netmask && entry.ifa_netmask->sa_family == AF_INET) {
        const in_addr mask = reinterpret_cast<const sockaddr_in*>(entry.ifa_netmask)->sin_addr;
        address.mask = Dotted(mask);
        address.broadcast = Dotted(in_addr{ip.s_addr | ~mask.s_addr});
    }
    return address;
}

AdapterAddress IPv6Address(const ifaddrs& entry)
{
    AdapterAddress address;
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(entry.ifa_addr)->sin6_addr;
    // Only an IPv4-mapped address gets its text, taken from the last four bytes. For other IPv6
    // addresses just the prefix length is filled in.
    if (IN6_IS_ADDR_V4MAPPED(&ip)) {
        in_addr v4;
        std::copy(ip.s6_addr + 12, ip.s6_addr + 16, reinterpret_cast<unsigned char*>(&v4));
        address.ip = Dotted(v4);
    }
    if (entry.ifa_netmask && entry.ifa_netmask->sa_family == AF_INET6) {
        const in6_addr& mask = reinterpret_cast<const sockaddr_in6*>(entry.ifa_netmask)->sin6_addr;
        // Counts the set bits of the mask: eight bytes of 0xff add up to a prefix of 64.
        for (unsigned char byte : mask.s6_addr)
            address.prefixLength += static_cast<int32_t>(std::bitset<8>(byte).count());
    }
    return address;
}

// IPv4 entries of an address label ("eth0:1") belong to the adapter before the colon.
std::string AdapterName(const char* entryName)
{
    const std::string name = entryName ? entryName : "";
    // Without a colon find returns npos, and substr then keeps the whole name.
    return name.substr(0, name.find(':'));
}

// Meaningful only after the last pass of GetAdapters, which sets the no-hardware-address flag
// tested here. Loopback drops out by that flag.
bool Usable(const Adapter& adapter)
{
    return (adapter.flags & (kAdapterUp | kAdapterRunning)) == (kAdapterUp | kAdapterRunning)
        && !(adapter.flags & kAdapterNoHardwareAddress);
}

}  // namespace

std::list<Adapter> GetAdapters()
{
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0)
        return {};
    // Frees the system's list on each way out. The entries point into it, so what is kept must be
    // copied, as the strings here are.
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> entries(raw, freeifaddrs);

    std::list<Adapter> adapters;
    for (const ifaddrs* entry = raw; entry; entry = entry->ifa_next) {
        const std::string name = AdapterName(entry->ifa_name);
        auto adapter = std::find_if(adapters.begin(), adapters.end(), [&](const Adapter& a) { return a.name == name; });
        if (adapter == adapters.end()) {
            Adapter added;
            added.name = name;
            added.friendlyName = name;
            added.index = static_cast<int32_t>(if_nametoindex(name.c_str()));
            added.flags = FlagsOf(entry->ifa_flags);
            adapter = adapters.insert(adapters.end(), added);
        }
        // An interface may have an entry without an address; it is still listed, as its adapter
        // was added above.
        if (!entry->ifa_addr)
            continue;
        switch (entry->ifa_addr->sa_family) {
        case AF_PACKET:
            adapter->mac = MacText(*reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr));
            break;
        case AF_INET:
            adapter->addresses.push_back(IPv4Address(*entry));
            break;
        case AF_INET6:
            adapter->addresses.push_back(IPv6Address(*entry));
            break;
        default:
            break;
        }
    }
    // Has to wait until the loop is done, because the AF_PACKET entry carrying the MAC may come
    // after other entries of the same adapter.
    for (auto& adapter : adapters) {
        if (adapter.mac.empty())
            adapter.flags |= kAdapterNoHardwareAddress;
    }
    return adapters;
}

std::string LocalIPv4()
{
    const auto adapters = GetAdapters();
    const auto first = std::find_if(adapters.begin(), adapters.end(), Usable);
    if (first == adapters.end())
        return {};
    // Only the first usable adapter is searched, so the result is empty when it has no IPv4
    // address, even if a later one does.
    for (const auto& address : first->addresses) {
        if (address.isIPv4)
            return address.ip;
    }
    return {};
}

std::string FirstMac()
{
    const auto adapters = GetAdapters();
    const auto first = std::find_if(adapters.begin(), adapters.end(), Usable);
    return first == adapters.end() ? std::string() : first->mac;
}

}  // namespace YK::Utility::NetworkAdapters
