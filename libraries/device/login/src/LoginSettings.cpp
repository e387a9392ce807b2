/*
 * Reads the relay service's settings through Utility::Config, pairing each key with its built-in
 * value as the fallback. Single values are returned as text, while address tables go through one
 * splitter.
 */
#include "LoginSettings.h"

#include "utility/Config.h"

#include <sstream>

namespace YK::Protocol::Device::LoginSettings {

namespace {

// Splits at commas and drops empty pieces, so "a,,b" gives two entries and an empty text gives an
// empty table. Spaces are kept, and no entry count is promised, so callers must check the size
// before indexing.
std::vector<std::string> Table(const char* key, const char* fallback)
{
    std::vector<std::string> addresses;
    std::istringstream text(Utility::Config::Text(key, fallback));
    for (std::string address; std::getline(text, address, ',');) {
        if (!address.empty())
            addresses.push_back(address);
    }
    return addresses;
}

}  // namespace

std::string DispatchHost()
{
    return Utility::Config::Text(kDispatchHostKey, kDispatchHost);
}

std::string BuiltInRelay()
{
    return Utility::Config::Text(kBuiltInRelayKey, kBuiltInRelay);
}

std::vector<std::string> DispatchTable1()
{
    return Table(kDispatchTable1Key, kDispatchTable1);
}

std::vector<std::string> DispatchTable2()
{
    return Table(kDispatchTable2Key, kDispatchTable2);
}

std::vector<std::string> RelayTable1()
{
    return Table(kRelayTable1Key, kRelayTable1);
}

std::vector<std::string> RelayTable2()
{
    return Table(kRelayTable2Key, kRelayTable2);
}

std::string RegionPrefix()
{
    return Utility::Config::Text(kRegionPrefixKey, kRegionPrefix);
}

}  // namespace YK::Protocol::Device::LoginSettings
