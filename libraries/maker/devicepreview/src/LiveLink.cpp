/*
 * Runs one live stream on a thread of its own: connect, start request, reply, then frame after
 * frame to the handler. Open, Send and Close come from other threads and post their work to m_io,
 * so the socket, the write queue and the stream flags are used on the loop thread without a lock.
 * m_threadLock guards only m_thread and m_closed. Open waits for the result that FinishOpen
 * delivers; after that a failure is reported through Lost. Close ends the loop and joins the
 * thread.
 */
#include "LiveLink.h"

#include "PreviewLog.h"
#include "PreviewSettings.h"
#include "PreviewWire.h"
#include "devicepreview/PreviewHelper.h"
#include "utility/Config.h"
#include "utility/Net.h"

#include <asio/connect.hpp>
#include <asio/ip/address_v4.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <future>

namespace YK::Protocol::Device {

namespace {

std::chrono::seconds ConfiguredSeconds(const char* key, int fallback)
{
    // A configured 0 or negative number would let the deadline expire at once, so it gives way to
    // the fallback.
    const int seconds = Utility::Config::Number(key, fallback);
    return std::chrono::seconds(seconds > 0 ? seconds : fallback);
}

}  // namespace

LiveLink::LiveLink(FrameHandler handler)
    : m_handler(std::move(handler)), m_socket(m_io), m_deadline(m_io), m_head(PreviewWire::kFrameHeadSize)
{
}

LiveLink::~LiveLink()
{
    Close(PacketBuffer(0));
}

int32_t LiveLink::Open(const std::string& host, int port, const PacketBuffer& start, int32_t deviceId)
{
    std::error_code error;
    // Accepts a numeric IPv4 address only; a host name is an error here and is not resolved.
    const auto address = asio::ip::make_address_v4(host, error);
    if (error || port <= 0 || port > 65535 || !Utility::Net::DestinationAllowed(address.to_string())) {
        PreviewLog().Write(kLogError, "preview connect refused device:{}", deviceId);
        return PreviewHelper::ConnectFailed;
    }
    m_deviceId = deviceId;
    m_start.assign(start.data(), start.data() + start.size());

    std::promise<int32_t> outcome;
    m_openDone = [&outcome](int32_t result) { outcome.set_value(result); };
    const asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    asio::post(m_io, [this, endpoint] {
        // This one deadline covers connecting, sending the start request and reading the reply; it
        // is not armed again until ReadHead.
        ArmDeadline(ConfiguredSeconds(PreviewSettings::kStartTimeoutKey, PreviewSettings::kStartTimeout));
        m_socket.async_connect(endpoint, [this](const std::error_code& e) { Connected(e); });
    });
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        // A Close that came first leaves nothing to start.
        if (m_closed) {
            m_openDone = nullptr;
            return PreviewHelper::ConnectFailed;
        }
        m_thread = std::thread([this] { RunLoop(); });
    }
    const int32_t result = outcome.get_future().get();
    // After a failed open the socket is closed and the loop runs out of work, so the join ends.
    // After success the thread stays until Close.
    if (result != PreviewHelper::PreviewOk)
        JoinThread();
    return result;
}

void LiveLink::RunLoop()
{
    for (;;) {
        // After a handler has thrown, run() may be called again without a restart. The next round
        // lets the aborted operations finish their handlers.
        try {
            m_io.run();
            break;
        } catch (const std::exception& e) {
            Failed(e.what());
        } catch (...) {
            Failed("unknown exception");
        }
    }
    // Whatever ended the loop, the opening thread is not left waiting.
    FinishOpen(PreviewHelper::ReceiveFailed);
}

void LiveLink::Failed(const char* why)
{
    // A handler threw (an allocation failed, or the caller's callback threw): the stream
    // cannot go on, and a stream that just stops would freeze its picture unnoticed.
    PreviewLog().Write(kLogError, "preview link failed device:{} ({})", m_deviceId, why);
    // Before the stream is open, Open is still waiting and gets the failure as its result; the
    // frame handler hears nothing.
    if (!m_opened) {
        FinishOpen(PreviewHelper::ReceiveFailed);
        return;
    }
    try {
        Lost("failure on the stream thread");
    } catch (...) {
        // The callback threw again on the lost frame; the link is shut down all the same.
        Shutdown();
    }
}

void LiveLink::JoinThread()
{
    std::thread thread;
    {
        // Moving the thread out under the lock lets just one caller join it, and the join itself
        // runs without the lock.
        std::lock_guard<std::mutex> lock(m_threadLock);
        thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
}

void LiveLink::FinishOpen(int32_t result)
{
    if (!m_openDone)
        return;
    // Taking the function out first makes a second call do nothing; a promise accepts only one
    // value.
    auto done = std::move(m_openDone);
    m_openDone = nullptr;
    if (result != PreviewHelper::PreviewOk)
        Shutdown();
    done(result);
}

void LiveLink::ArmDeadline(Clock::duration after)
{
    // Cancelling cannot recall a wait that has already expired and is queued. If a slow frame
    // callback outlasts deadline 7, ReadHead arms number 8, and the late handler of 7 sees the
    // difference and leaves the socket open.
    const uint64_t generation = ++m_deadlineGeneration;
    m_deadline.expires_after(after);
    m_deadline.async_wait([this, generation](const std::error_code& error) {
        if (error || generation != m_deadlineGeneration)
            return;
        // The pending read or write ends with operation_aborted and reports the failure.
        std::error_code ignored;
        m_socket.close(ignored);
    });
}

void LiveLink::Connected(const std::error_code& error)
{
    if (error) {
        PreviewLog().Write(kLogError, "preview connect failed device:{} error:{}", m_deviceId, error.message());
        FinishOpen(PreviewHelper::ConnectFailed);
        return;
    }
    std::error_code ignored;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    asio::async_write(m_socket, asio::buffer(m_start),
                      [this](const std::error_code& e, std::size_t) { StartWritten(e); });
}

void LiveLink::StartWritten(const std::error_code& error)
{
    if (error) {
        PreviewLog().Write(kLogError, "preview start send failed device:{} error:{}", m_deviceId, error.message());
        FinishOpen(PreviewHelper::SendFailed);
        return;
    }
    m_head.assign(PreviewWire::kStartReplySize, 0);
    asio::async_read(m_socket, asio::buffer(m_head), [this](const std::error_code& e, std::size_t) { ReplyRead(e); });
}

void LiveLink::ReplyRead(const std::error_code& error)
{
    if (error) {
        PreviewLog().Write(kLogError, "preview start recv failed device:{} error:{}", m_deviceId, error.message());
        FinishOpen(PreviewHelper::ReceiveFailed);
        return;
    }
    PacketBuffer reply(m_head.size());
    std::copy(m_head.begin(), m_head.end(), reply.data());
    if (reply.Command() != PreviewWire::kStart + 100 || reply.Int32(8) != m_deviceId) {
        FinishOpen(PreviewHelper::UnexpectedReply);
        return;
    }
    const int32_t result = reply.Int32(4);
    if (result != PreviewWire::kStreamFollows) {
        PreviewLog().Write(kLogError, "preview refused device:{} result:{}", m_deviceId, result);
        // A refusal word that reads like one of the library's own results would lie.
        const bool ownWord = result >= PreviewHelper::NoRoute && result <= PreviewHelper::AlreadyStarted;
        // A refusal word 0 would read as PreviewOk and -1 as ConnectFailed, so both become
        // UnexpectedReply; 1005 would pass through unchanged.
        FinishOpen(ownWord ? PreviewHelper::UnexpectedReply : result);
        return;
    }
    // Set before the result is delivered: from here on Queue accepts requests and Failed reports
    // through Lost.
    m_opened = true;
    m_head.assign(PreviewWire::kFrameHeadSize, 0);
    FinishOpen(PreviewHelper::PreviewOk);
    ReadHead();
}

void LiveLink::ReadHead()
{
    // Armed anew for each frame, so the wait for the head and the reading of its payload share one
    // stall deadline.
    ArmDeadline(ConfiguredSeconds(PreviewSettings::kStallTimeoutKey, PreviewSettings::kStallTimeout));
    asio::async_read(m_socket, asio::buffer(m_head), [this](const std::error_code& e, std::size_t) { HeadRead(e); });
}

void LiveLink::HeadRead(const std::error_code& error)
{
    if (error) {
        Lost("receive failed");
        return;
    }
    PacketBuffer head(m_head.size());
    std::copy(m_head.begin(), m_head.end(), head.data());
    if (head.Command() != PreviewWire::kFrame) {
        Lost("unexpected packet");
        return;
    }
    // As unsigned, a negative length such as -1 becomes 4294967295, so one comparison bounds both
    // cases before the buffer is resized.
    const auto length = static_cast<uint32_t>(head.Int32(32));
    if (length > PreviewWire::kMaxPayload) {
        Lost("frame too large");
        return;
    }
    m_frame.type = head.Int32(4);
    m_frame.audio16k = head.Int32(8) == 1;
    m_frame.frameRate = head.Int32(12);
    // The low half must go through uint32_t or its sign would overwrite the high half.
    // 1700000000000 is 395 in the high word and 3487918080 in the low one, which Int32 returns as
    // -807049216.
    m_frame.timestamp = static_cast<int64_t>(static_cast<uint32_t>(head.Int32(16)))
        | (static_cast<int64_t>(head.Int32(20)) << 32);
    m_frame.width = head.Int32(24);
    m_frame.height = head.Int32(28);
    m_frame.data.resize(length);
    if (length == 0) {
        PayloadRead({});
        return;
    }
    asio::async_read(m_socket, asio::buffer(m_frame.data),
                     [this](const std::error_code& e, std::size_t) { PayloadRead(e); });
}

void LiveLink::PayloadRead(const std::error_code& error)
{
    if (error) {
        Lost("receive failed");
        return;
    }
    // Frames still arriving while a stop is under way are not handed out any more.
    if (m_closing)
        return;
    // The next read starts after the handler returns, so m_frame does not change under it. A slow
    // handler also holds up sending and closing, which share this thread.
    m_handler(m_frame);
    ReadHead();
}

void LiveLink::Lost(const char* why)
{
    // Closing the socket can fail a pending read and a pending write; only the first loss is
    // reported, and none during a Close.
    if (m_closing || m_lostReported)
        return;
    m_lostReported = true;
    PreviewLog().Write(kLogError, "preview stream lost device:{} ({})", m_deviceId, why);
    // The link is shut down before the handler runs, so a handler that throws on the lost frame
    // leaves no open socket.
    Shutdown();
    FrameData lost;
    lost.type = -1;
    m_handler(lost);
}

void LiveLink::Send(const PacketBuffer& request)
{
    // The caller's packet may be gone by the time the loop thread gets to it, so the bytes are
    // copied.
    std::vector<char> bytes(request.data(), request.data() + request.size());
    asio::post(m_io, [this, bytes = std::move(bytes)]() mutable { Queue(std::move(bytes)); });
}

void LiveLink::Queue(std::vector<char> bytes)
{
    if (!m_opened || !m_socket.is_open())
        return;
    m_writes.push_back(std::move(bytes));
    // With more than one entry a write is already running and its completion goes on to the next.
    // A second async_write beside it could mix the bytes of two requests.
    if (m_writes.size() == 1)
        WriteNext();
}

void LiveLink::WriteNext()
{
    asio::async_write(m_socket, asio::buffer(m_writes.front()), [this](const std::error_code& error, std::size_t) {
        m_writes.pop_front();
        if (error) {
            m_writes.clear();
            if (m_closing)
                Shutdown();
            else
                Lost("send failed");
            return;
        }
        // After Close an empty queue means the stop request has been written, so the link ends
        // without using up the grace.
        if (!m_writes.empty())
            WriteNext();
        else if (m_closeAfterWrites)
            Shutdown();
    });
}

void LiveLink::Shutdown()
{
    ++m_deadlineGeneration;
    m_deadline.cancel();
    std::error_code ignored;
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
    m_writes.clear();
    // Only a Close stops the loop by force. After a loss or a failed open it ends by itself once
    // the aborted operations have been handled.
    if (m_closing)
        m_io.stop();
}

void LiveLink::Close(const PacketBuffer& lastRequest)
{
    {
        std::lock_guard<std::mutex> lock(m_threadLock);
        m_closed = true;
        // Nothing to end: the link was never opened, or its thread has already been taken for
        // joining. A later Open sees m_closed and starts no thread.
        if (!m_thread.joinable())
            return;
    }
    std::vector<char> bytes(lastRequest.data(), lastRequest.data() + lastRequest.size());
    asio::post(m_io, [this, bytes = std::move(bytes)]() mutable {
        // Set before FinishOpen, whose Shutdown stops the loop only when this flag is true.
        m_closing = true;
        // An open still under way ends here; its thread learns it from the result.
        FinishOpen(PreviewHelper::ConnectFailed);
        if (bytes.empty() || !m_opened || !m_socket.is_open()) {
            Shutdown();
            return;
        }
        // Must be set before Queue, so that the completion of the last write finds it.
        m_closeAfterWrites = true;
        Queue(std::move(bytes));
        // The grace replaces the stall deadline: a peer that does not read gets no longer.
        const uint64_t generation = ++m_deadlineGeneration;
        // PayloadRead returns early while closing, so no ReadHead arms the stall deadline over
        // this one.
        m_deadline.expires_after(std::chrono::milliseconds(PreviewSettings::kStopGraceMs));
        m_deadline.async_wait([this, generation](const std::error_code& error) {
            if (!error && generation == m_deadlineGeneration)
                Shutdown();
        });
    });
    // If the loop had already ended after a loss, the posted work does not run and the join
    // returns at once. On the loop thread itself this would be a thread joining itself.
    JoinThread();
}

}  // namespace YK::Protocol::Device
