#pragma once
// Searches one device's alarm records (protocol in DeviceAlarm.h).
#include "deviceinfo/DeviceInfo.h"
#include "devicealarm/Msg.h"

#include <cstdint>

namespace YK::Protocol::Device::Alarm {

class SearchHelper {
public:
    // Any thread. Keeps a copy of the device record (id, user name, password).
    explicit SearchHelper(const Info& device);
    // Any thread.
    virtual ~SearchHelper();

    // Owner thread; blocks for one request. AlarmSuccess (100) with list replaced by the
    // records, each carrying the device's credentials for its picture request; any other
    // AlarmResult or the service's code leaves list as it was.
    virtual int Search(MsgList& list, int64_t startTime, int64_t endTime);

private:
    const Info m_device;
};

}  // namespace YK::Protocol::Device::Alarm
