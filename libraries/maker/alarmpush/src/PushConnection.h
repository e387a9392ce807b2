#pragma once
// The connection of one subscription (protocol in alarmpush/AlarmPush.h) on a thread of
// its own: connect, greet, wait for the acknowledgement, then hand over every alarm line;
// after a loss it connects again about a second later until it is stopped.
#include "alarmpush/ServerArgs.h"
#include "devicealarm/Msg.h"

#include <json/reader.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace YK::Protocol::AlarmPush {

class PushConnection {
public:
    using Deliver = std::function<void(const Device::Alarm::Msg&)>;

    // Any thread. deliver runs on the connection's thread, once per alarm.
    PushConnection(ServerArgs server, int userId, Deliver deliver);
    // Any thread but the connection's. Stops and joins the thread.
    ~PushConnection();

    PushConnection(const PushConnection&) = delete;
    PushConnection& operator=(const PushConnection&) = delete;

    // Owner thread, once. Starts the thread and waits for the first session's answer: true
    // once acknowledged with 0; false when refused, unreachable, out of time or stopped
    // (the thread has then ended).
    bool Start();
    // Any thread. Ends every wait of the connection's thread; it then ends.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    enum class First { Pending, Accepted, Failed };
    enum class Wait { Ready, Timeout, Stopped, Failed };

    // Connection thread.
    void Run();
    // One connection from connect to loss; true when it was acknowledged.
    bool Session();
    // A connected non-blocking socket, or -1.
    int Connect(Clock::time_point deadline);
    bool SendAll(int fd, const std::string& bytes, Clock::time_point deadline);
    // Waits until fd is ready for events, the time runs out (-1: never) or Stop is called.
    Wait WaitFor(int fd, short events, int timeoutMs);
    // One received line: an alarm is delivered; the first acknowledgement sets acknowledged,
    // or refused when it is not 0.
    void HandleLine(const std::string& line, bool& acknowledged, bool& refused);
    void Report(First outcome);

    const ServerArgs m_server;
    const int m_userId;
    const Deliver m_deliver;
    const std::chrono::seconds m_timeout;
    std::unique_ptr<Json::CharReader> m_parser;  // connection thread only

    int m_wakeFd = -1;  // eventfd, written by Stop; every wait watches it
    std::atomic<bool> m_stopping{false};

    std::mutex m_mutex;  // guards m_first
    std::condition_variable m_firstChanged;
    First m_first = First::Pending;

    std::thread m_thread;
};

}  // namespace YK::Protocol::AlarmPush
