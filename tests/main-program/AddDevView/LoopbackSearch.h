#pragma once
// Points the LAN search at loopback for a test: the all-hosts address is 127.0.0.1, the
// answers come to a free port, the access point is a free port nobody answers on, and the
// loopback guard is on.
#include "FreeUdpPort.h"
#include "utility/Config.h"

#include <cstdlib>
#include <string>

// Test thread. The port the search listens on for answers.
inline int PointSearchAtLoopback()
{
    namespace Config = YK::Utility::Config;
    ::setenv("VYR_LOOPBACK_ONLY", "1", 1);
    const int listenPort = Fakes::FreeUdpPort();
    Config::Override("search.broadcastAddress", "127.0.0.1");
    Config::Override("search.listenPort", std::to_string(listenPort));
    Config::Override("search.accessPoint", "127.0.0.1:" + std::to_string(Fakes::FreeUdpPort()));
    return listenPort;
}
