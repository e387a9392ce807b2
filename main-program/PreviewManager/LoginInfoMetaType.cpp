/*
 * Registers the login record under both names that queued signals may use.
 */
#include "LoginInfoMetaType.h"

void RegisterLoginInfoMetaTypes()
{
    qRegisterMetaType<YK::Protocol::Device::LoginInfo>("YK::Protocol::Device::LoginInfo");
    qRegisterMetaType<YK::Protocol::Device::LoginInfo>("YK::Protocol::Device::LoginInfo&");
}
