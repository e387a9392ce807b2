#pragma once
// One push server as the push service lists it (AlarmPush.h).
#include <cstdint>
#include <string>

namespace YK::Protocol::AlarmPush {

struct ServerArgs {
    std::string name;  // what a registration names the server by
    std::string host;  // dotted IPv4 address
    int32_t port = 0;
};

}  // namespace YK::Protocol::AlarmPush
