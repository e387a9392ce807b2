#pragma once
// Configuration keys of the login library's relay service and the system's own values.
// The relay, state and dispatch ports are the packet conventions' (device.relayPort,
// device.statePort, device.dispatchPort).
#include <string>
#include <vector>

namespace YK::Protocol::Device::LoginSettings {

// Name of the relay list (dispatch) service, looked up before the tables are tried.
constexpr const char* kDispatchHostKey = "device.dispatchHost";
constexpr const char* kDispatchHost = "dispatch.quintavo.invalid";

// Relay server tried after the fetched list (a dotted address).
constexpr const char* kBuiltInRelayKey = "device.builtInRelay";
constexpr const char* kBuiltInRelay = "198.51.100.10";

// Three dotted addresses each, separated by ",".
constexpr const char* kDispatchTable1Key = "device.dispatchTable1";
constexpr const char* kDispatchTable1 = "198.51.100.21,198.51.100.22,198.51.100.23";
constexpr const char* kDispatchTable2Key = "device.dispatchTable2";
constexpr const char* kDispatchTable2 = "203.0.113.21,203.0.113.22,203.0.113.23";
constexpr const char* kRelayTable1Key = "device.relayTable1";
constexpr const char* kRelayTable1 = "198.51.100.11,198.51.100.12,198.51.100.13";
constexpr const char* kRelayTable2Key = "device.relayTable2";
constexpr const char* kRelayTable2 = "203.0.113.11,203.0.113.12,203.0.113.13";

// Leading digits of the addresses of the region that dispatch table 2 serves.
constexpr const char* kRegionPrefixKey = "device.regionPrefix";
constexpr const char* kRegionPrefix = "20";

// Any thread.
std::string DispatchHost();
// Any thread.
std::string BuiltInRelay();
// Any thread.
std::vector<std::string> DispatchTable1();
// Any thread.
std::vector<std::string> DispatchTable2();
// Any thread.
std::vector<std::string> RelayTable1();
// Any thread.
std::vector<std::string> RelayTable2();
// Any thread.
std::string RegionPrefix();

}  // namespace YK::Protocol::Device::LoginSettings
