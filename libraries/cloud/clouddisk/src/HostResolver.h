#pragma once
// The TCP client connects dotted addresses only; a playback host may be a name.
#include <string>

namespace YK::Protocol::CloudDisk {

// Any thread. host itself when it is a dotted IPv4 address; else its first IPv4 address,
// looked up within timeoutMs; host unchanged when the lookup fails or is not allowed
// (with VYR_LOOPBACK_ONLY=1 only "localhost" is looked up), so the connect then fails.
std::string ResolveHost(const std::string& host, int timeoutMs);

}  // namespace YK::Protocol::CloudDisk
