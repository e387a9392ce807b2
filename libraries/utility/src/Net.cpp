/*
 * Decides whether the process may talk only to loopback hosts, from an environment variable read
 * at each call.
 */
#include "utility/Net.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

namespace YK::Utility::Net {

bool LoopbackOnly()
{
    const char* value = std::getenv("VYR_LOOPBACK_ONLY");
    return value && std::strcmp(value, "1") == 0;
}

bool IsLoopbackAddress(const std::string& ipv4)
{
    in_addr addr{};
    if (inet_pton(AF_INET, ipv4.c_str(), &addr) != 1)
        return false;
    return (ntohl(addr.s_addr) >> 24) == 127;
}

bool DestinationAllowed(const std::string& host)
{
    if (!LoopbackOnly())
        return true;
    // Names are not resolved: apart from this exact spelling, only a dotted 127.x.x.x address
    // passes.
    return host == "localhost" || IsLoopbackAddress(host);
}

}  // namespace YK::Utility::Net
