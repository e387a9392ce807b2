#pragma once
// One subscription to a push server's alarms (AlarmPush.h). The connection runs on a
// thread of the library's own, which ends with the subscription.
#include "alarmpush/ServerArgs.h"
#include "devicealarm/Msg.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace YK::Protocol::AlarmPush {

class PushConnection;

class SubscribeHelper {
public:
    using MsgCallback = std::function<void(const Device::Alarm::Msg&)>;

    // Any thread. Not subscribed.
    SubscribeHelper();
    // Any thread but the callback's. Ends the subscription and joins its thread.
    ~SubscribeHelper();

    SubscribeHelper(const SubscribeHelper&) = delete;
    SubscribeHelper& operator=(const SubscribeHelper&) = delete;

    // Any thread but the callback's. Each pushed alarm then reaches callback once, on the
    // library's thread, one at a time and in order; the callback must not call back into
    // this object. Alarms that came while no callback was set (the first 256) are handed
    // to the new callback at once, on the calling thread, before any later alarm.
    void SetMsgCallback(MsgCallback callback);
    // One thread at a time, not the callback's; blocks for the connection and the
    // acknowledgement, within their deadlines. True when the subscription stands; it
    // replaces an earlier one of this object.
    bool Subscribe(ServerArgs server, int userId);
    // Any thread but the callback's. Ends the subscription for good: a Subscribe running
    // now, and every later one, returns false.
    void Stop();

private:
    // Library thread.
    void Deliver(const Device::Alarm::Msg& msg);

    std::mutex m_deliveryMutex;  // guards m_callback, m_backlog; held while the callback runs, so alarms keep their order
    MsgCallback m_callback;
    std::deque<Device::Alarm::Msg> m_backlog;

    std::mutex m_connectionMutex;  // guards m_connection, m_stopped
    std::shared_ptr<PushConnection> m_connection;
    bool m_stopped = false;
};

}  // namespace YK::Protocol::AlarmPush
