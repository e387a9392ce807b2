/*
 * Registers the device record, the device list and std::string under several spellings, because Qt
 * finds the types of queued arguments by their name as text.
 */
#include "DeviceInfoMetaType.h"

void RegisterDeviceInfoMetaTypes()
{
    using YK::Protocol::Device::Info;
    using YK::Protocol::Device::List;
    for (const char* name : {"Device::Info", "Device::Info&", "YK::Protocol::Device::Info", "YK::Protocol::Device::Info&"})
        qRegisterMetaType<Info>(name);
    for (const char* name : {"Device::List", "Device::List&", "YK::Protocol::Device::List", "YK::Protocol::Device::List&"})
        qRegisterMetaType<List>(name);
    for (const char* name : {"std::string", "std::string&"})
        qRegisterMetaType<std::string>(name);
}
