#pragma once
// The three ways a settings request reaches a device, chosen from its login.
#include "deviceinfo/DeviceInfo.h"

namespace YK::Protocol::Device {

enum class ConfigRoute {
    Relay,   // through the relay server of the login (lan clear)
    Direct,  // to the device, with the user name and password in every request (protocol below 2)
    Plain,   // to the device, with the login's session (protocol 2 and above)
};

// Any thread.
inline ConfigRoute RouteOf(const LoginInfo& login)
{
    if (!login.lan)
        return ConfigRoute::Relay;
    return login.protocolVersion < 2 ? ConfigRoute::Direct : ConfigRoute::Plain;
}

}  // namespace YK::Protocol::Device
