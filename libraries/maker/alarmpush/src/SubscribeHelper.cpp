/*
 * Keeps one current alarm subscription and hands its alarms to a callback, or queues them while
 * none is set. One mutex guards which connection is current, the other the callback and backlog,
 * so Stop can detach a connection while a callback runs. Callbacks run under the delivery mutex,
 * which keeps alarms in order and means a callback must not call SetMsgCallback.
 */
#include "alarmpush/SubscribeHelper.h"

#include "AlarmPushSettings.h"
#include "PushConnection.h"

#include <utility>

namespace YK::Protocol::AlarmPush {

SubscribeHelper::SubscribeHelper() = default;

SubscribeHelper::~SubscribeHelper()
{
    Stop();
}

void SubscribeHelper::SetMsgCallback(MsgCallback callback)
{
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    m_callback = std::move(callback);
    if (!m_callback)
        return;
    // Still under the lock, so no newer alarm overtakes these.
    while (!m_backlog.empty()) {
        const Device::Alarm::Msg msg = std::move(m_backlog.front());
        m_backlog.pop_front();
        m_callback(msg);
    }
}

bool SubscribeHelper::Subscribe(ServerArgs server, int userId)
{
    auto fresh = std::make_shared<PushConnection>(std::move(server), userId,
                                                  [this](const Device::Alarm::Msg& msg) { Deliver(msg); });
    std::shared_ptr<PushConnection> previous;
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        if (m_stopped)
            return false;
        // Checked and stored under one lock: a concurrent Stop either makes this call return false
        // or finds the new connection here and stops it.
        previous = std::exchange(m_connection, fresh);
    }
    previous.reset();  // stops and joins the earlier subscription, outside the lock
    if (fresh->Start())
        return true;
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    // Another Subscribe may have replaced this connection while Start was waiting; the newer one
    // must stay.
    if (m_connection == fresh)
        m_connection.reset();
    return false;
}

void SubscribeHelper::Stop()
{
    std::shared_ptr<PushConnection> connection;
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        m_stopped = true;
        connection = std::move(m_connection);
    }
    if (connection)
        connection->Stop();
    // The last holder joins its thread: here, or a Subscribe that is still starting it.
}

void SubscribeHelper::Deliver(const Device::Alarm::Msg& msg)
{
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    // When the backlog is full the new alarm is dropped and the older ones stay.
    if (m_callback)
        m_callback(msg);
    else if (m_backlog.size() < Settings::kMaxBacklog)
        m_backlog.push_back(msg);
}

}  // namespace YK::Protocol::AlarmPush
