/*
 * Reads the ports and addresses of the search from the configuration on every call. A port outside
 * 1 to 65535 or an unreadable endpoint gives way to the built-in value, while the broadcast
 * address is returned as configured.
 */
#include "SearchSettings.h"

#include "utility/Config.h"

#include <charconv>

namespace YK::Protocol::Device::SearchSettings {
namespace {

bool ValidPort(int port)
{
    return port > 0 && port <= 65535;
}

int PortOf(const char* key, int fallback)
{
    const int port = Utility::Config::Number(key, fallback);
    return ValidPort(port) ? port : fallback;
}

bool ParseEndpoint(const std::string& text, Endpoint& endpoint)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    int port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, port);
    if (error != std::errc() || end != last || !ValidPort(port))
        return false;
    endpoint = {text.substr(0, colon), port};
    return true;
}

}  // namespace

int Port()
{
    return PortOf(kPortKey, kPort);
}

int ListenPort()
{
    return PortOf(kListenPortKey, kListenPort);
}

std::string BroadcastAddress()
{
    return Utility::Config::Text(kBroadcastAddressKey, kBroadcastAddress);
}

Endpoint AccessPoint()
{
    Endpoint endpoint;
    // A failed parse leaves endpoint untouched, and the second call then fills it from the
    // built-in text.
    if (!ParseEndpoint(Utility::Config::Text(kAccessPointKey, kAccessPoint), endpoint))
        ParseEndpoint(kAccessPoint, endpoint);
    return endpoint;
}

}  // namespace YK::Protocol::Device::SearchSettings
