#pragma once
// One live-stream connection: connect, start request and reply on the opening thread's
// behalf, then frames read on the link's own thread while requests from any thread are
// written on the same connection. Every wait has a deadline; a broken, stalled or
// malformed stream is reported once as a frame of type -1.
#include "deviceinfo/DeviceInfo.h"
#include "devicecommon/PacketBuffer.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace YK::Protocol::Device {

class LiveLink {
public:
    using FrameHandler = std::function<void(const FrameData&)>;

    // Any thread.
    explicit LiveLink(FrameHandler handler);
    // Any thread but the link's. Closes without a stop request when still open.
    ~LiveLink();

    LiveLink(const LiveLink&) = delete;
    LiveLink& operator=(const LiveLink&) = delete;

    // Opening thread (once). Blocks until the start reply was read or a step failed;
    // returns a PreviewHelper::PreviewResult or the device's refusing result word.
    int32_t Open(const std::string& host, int port, const PacketBuffer& start, int32_t deviceId);
    // Any thread. Queues one request; dropped once the link has ended.
    void Send(const PacketBuffer& request);
    // Any thread but the link's, also while Open runs on another (which then returns
    // ConnectFailed). Sends lastRequest (when not empty) within a short grace, then closes
    // the connection and joins the link's thread: no frame follows.
    void Close(const PacketBuffer& lastRequest);

private:
    using Clock = std::chrono::steady_clock;

    // Link thread, all of them.
    void ArmDeadline(Clock::duration after);
    void Connected(const std::error_code& error);
    void StartWritten(const std::error_code& error);
    void ReplyRead(const std::error_code& error);
    void ReadHead();
    void HeadRead(const std::error_code& error);
    void PayloadRead(const std::error_code& error);
    void Lost(const char* why);
    void Queue(std::vector<char> bytes);
    void WriteNext();
    void Shutdown();
    void FinishOpen(int32_t result);
    // Link thread: the event loop, which survives a throwing handler; Failed reports it.
    void RunLoop();
    void Failed(const char* why);
    // Any thread but the link's. Whoever takes the thread joins it, outside the lock.
    void JoinThread();

    const FrameHandler m_handler;
    asio::io_context m_io;
    asio::ip::tcp::socket m_socket;
    asio::steady_timer m_deadline;
    std::mutex m_threadLock;  // guards m_thread and m_closed
    std::thread m_thread;
    bool m_closed = false;    // Close has been called: Open starts nothing

    // Link thread only once the thread runs.
    std::vector<char> m_start;
    std::vector<char> m_head;
    std::deque<std::vector<char>> m_writes;
    FrameData m_frame;
    int32_t m_deviceId = 0;
    uint64_t m_deadlineGeneration = 0;
    bool m_opened = false;     // the start reply said the stream follows
    bool m_closing = false;    // Close has begun: errors are no loss
    bool m_closeAfterWrites = false;
    bool m_lostReported = false;

    // The opening thread waits here for the outcome of Open.
    std::function<void(int32_t)> m_openDone;
};

}  // namespace YK::Protocol::Device
