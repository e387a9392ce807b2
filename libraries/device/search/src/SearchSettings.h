#pragma once
// Configuration keys of the LAN search and the system's own values.
#include <string>

namespace YK::Protocol::Device::SearchSettings {

// Port the devices listen on for the search words.
constexpr const char* kPortKey = "search.port";
constexpr int kPort = 10008;
// Port the answers come back to; the search listens on it on every address.
constexpr const char* kListenPortKey = "search.listenPort";
constexpr int kListenPort = 10009;
// The all-hosts address the words go to before the subnet entries.
constexpr const char* kBroadcastAddressKey = "search.broadcastAddress";
constexpr const char* kBroadcastAddress = "255.255.255.255";
// Where a device in access-point mode answers: "address:port".
constexpr const char* kAccessPointKey = "search.accessPoint";
constexpr const char* kAccessPoint = "192.168.1.1:4000";

struct Endpoint {
    std::string address;
    int port = 0;
};

// Any thread.
int Port();
// Any thread.
int ListenPort();
// Any thread.
std::string BroadcastAddress();
// Any thread. A value without a readable "address:port" gives the system's own.
Endpoint AccessPoint();

}  // namespace YK::Protocol::Device::SearchSettings
