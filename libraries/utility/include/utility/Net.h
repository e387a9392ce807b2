#pragma once
// Destination guard shared by the TCP, UDP and HTTP clients.
//
// With VYR_LOOPBACK_ONLY=1 in the environment (tests and CI set it) no client may
// reach anything outside 127.0.0.0/8: a refused destination fails exactly like an
// unreachable one, before any packet or name lookup leaves the process.
#include <string>

namespace YK::Utility::Net {

// Any thread. True while VYR_LOOPBACK_ONLY=1 is set (read on every call, so tests may flip it).
bool LoopbackOnly();

// Any thread. True for a dotted IPv4 text inside 127.0.0.0/8.
bool IsLoopbackAddress(const std::string& ipv4);

// Any thread. Whether a client may contact host (a dotted address or a name).
// Outside loopback-only mode everything is allowed; inside it, only loopback
// addresses and the name "localhost".
bool DestinationAllowed(const std::string& host);

}  // namespace YK::Utility::Net
