/*
 * Registers the alarm records with Qt under several spellings, because a queued connection looks
 * its argument types up by name. The device and time types are registered on the way, so callers
 * need only this one call.
 */
#include "AlarmMetaType.h"
#include "TimeMetaType.h"

void RegisterAlarmMetaTypes()
{
    RegisterDeviceInfoMetaTypes();  // the device records and plain strings the alarm signals carry
    using namespace YK::Protocol::Device;
    // The reference spellings map to the plain type too, so a queued call carries its own copy.
    for (const char* name : {"Device::Alarm::Msg", "Device::Alarm::Msg&", "YK::Protocol::Device::Alarm::Msg",
                             "YK::Protocol::Device::Alarm::Msg&"})
        qRegisterMetaType<Alarm::Msg>(name);
    for (const char* name : {"Device::Alarm::MsgList", "Device::Alarm::MsgList&", "YK::Protocol::Device::Alarm::MsgList",
                             "YK::Protocol::Device::Alarm::MsgList&"})
        qRegisterMetaType<Alarm::MsgList>(name);
    for (const char* name : {"Device::Alarm::Pic", "Device::Alarm::Pic&", "YK::Protocol::Device::Alarm::Pic",
                             "YK::Protocol::Device::Alarm::Pic&"})
        qRegisterMetaType<Alarm::Pic>(name);
    RegisterTimeMetaType();
}
