#pragma once
// The computer's network adapters with their hardware and unicast addresses, read
// afresh on every call (getifaddrs). The device login takes the first local IPv4
// address, the LAN search every adapter's IPv4 addresses, the login program the
// hardware address of the first usable adapter.
#include <cstdint>
#include <list>
#include <string>

namespace YK::Utility::NetworkAdapters {

// Bits of Adapter::flags.
enum AdapterFlag : uint32_t {
    kAdapterUp = 1,
    kAdapterRunning = 2,  // set together with kAdapterUp
    kAdapterAlways = 4,
    kAdapterNoHardwareAddress = 8,  // loopback, tunnels, all-zero addresses
    kAdapterPointToPoint = 16,
    kAdapterMulticast = 32,
};

struct AdapterAddress {
    std::string ip;         // dotted IPv4; an IPv4-mapped IPv6 address as its IPv4 text; else empty
    std::string mask;       // dotted IPv4 netmask; empty when unknown
    std::string broadcast;  // ip OR NOT mask; empty without mask
    int32_t prefixLength = 0;  // IPv6 prefix length; 0 for IPv4
    bool isIPv4 = false;
};

struct Adapter {
    int32_t index = 0;  // interface index
    uint32_t flags = 0;
    std::string name;
    std::string friendlyName;
    std::string mac;  // "00:1a:2b:3c:4d:5e"; empty without a hardware address
    std::list<AdapterAddress> addresses;  // in the order the system gives them
};

// Any thread. Every adapter in system order; empty when the system call fails.
std::list<Adapter> GetAdapters();
// Any thread. The first IPv4 address of the first adapter that is up and running and has
// a hardware address; empty when there is none.
std::string LocalIPv4();
// Any thread. The hardware address of the first adapter that is up and running and has one.
std::string FirstMac();

}  // namespace YK::Utility::NetworkAdapters
