#pragma once
// Fetches the picture of one alarm record (protocol in DeviceAlarm.h).
#include "devicealarm/Msg.h"
#include "devicealarm/Pic.h"

namespace YK::Protocol::Device::Alarm {

class PicHelper {
public:
    // Any thread. Keeps a copy of the record, credentials included.
    explicit PicHelper(const Msg& msg);
    // Any thread.
    virtual ~PicHelper();

    // Owner thread; blocks for one request. AlarmSuccess (100) with pic filled (the JPEG
    // bytes, the record's device and alarm ids); any other result leaves pic as it was.
    virtual int Get(Pic& pic);

private:
    const Msg m_msg;
};

}  // namespace YK::Protocol::Device::Alarm
