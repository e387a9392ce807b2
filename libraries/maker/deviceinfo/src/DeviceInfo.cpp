#include "deviceinfo/DeviceInfo.h"

namespace YK::Protocol::Device {

bool Info::operator==(const Info& other) const
{
    // A record is its device: id first, then the fields a user can tell apart.
    return id == other.id && port == other.port && ip == other.ip && mac == other.mac
        && userName == other.userName && password == other.password && nickname == other.nickname
        && serviceId == other.serviceId;
}

LoginInfo::LoginInfo() = default;

LoginInfo::LoginInfo(const Info& info)
    : Info(info)
{
}

}  // namespace YK::Protocol::Device
