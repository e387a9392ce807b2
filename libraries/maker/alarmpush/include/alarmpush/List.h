#pragma once
// The push servers, and the devices an account registers with one of them (AlarmPush.h).
#include "alarmpush/ServerArgs.h"
#include "deviceinfo/DeviceInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace YK::Protocol::AlarmPush {

class List {
public:
    // Results of RegistMQMsgDevice besides the service's own refusal codes.
    enum Result : int32_t {
        Registered = 0,
        NoReply = -1,    // no connection, no reply before the deadline, or an HTTP error status
        BadReply = -2,   // the reply is not the documented JSON
        TooLarge = -3,   // the reply exceeds its bound
    };

    // One device of a registration.
    struct Entry {
        int32_t deviceId = 0;
        bool alarm = false;  // push this device's alarms
    };

    // Any thread. An empty list.
    List();

    // Any thread; blocks for one request. The push servers on offer, in the service's
    // order; empty when none is known yet or the request failed.
    static std::vector<ServerArgs> GetMQServer();
    // Any thread. One entry per device, in order, each with the given alarm flag.
    static List FromDeviceList(const Device::List& devices, bool alarm);

    // Owner thread; blocks for one request. Registers this list's devices for userId with
    // the server named server; Registered (0) on success.
    int RegistMQMsgDevice(int userId, std::string server);

    // Owner thread.
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

}  // namespace YK::Protocol::AlarmPush
