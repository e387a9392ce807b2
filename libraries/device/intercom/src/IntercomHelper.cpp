/*
 * Runs a talk session on its own thread and hands audio over to it. Input fills m_pending under
 * its lock; Run picks the route, Open connects and exchanges the open packets, and Stream takes
 * the pending bytes each pass and lets SendBatch cut them into packets. A stop works in two ways:
 * m_stop with m_wake ends the waits, and stopping the stored connection ends a blocked network
 * call.
 */
#include "intercom/IntercomHelper.h"

#include "IntercomLog.h"
#include "PassInterval.h"
#include "SessionBuffer.h"
#include "utility/TCP.h"

#include <algorithm>
#include <system_error>

namespace YK::Protocol::Device {

LogHook<int>& IntercomLog()
{
    static LogHook<int> hook;
    return hook;
}

namespace {

constexpr int kTimeoutSeconds = 5;
constexpr auto kKeepAliveInterval = std::chrono::seconds(3);
// A refusing or absent device is asked again after this pause, not in a hot loop.
constexpr auto kRetryPause = std::chrono::milliseconds(1000);

// The packet count of a batch is one byte: the pending cap keeps it well inside.
static_assert((IntercomHelper::kMaxPendingBytes + SessionBuffer::kMaxAudioBytes - 1) / SessionBuffer::kMaxAudioBytes
              <= 255);

bool SendAll(Utility::AsyncIO::TCP& connection, const char* data, std::size_t size, std::error_code& error)
{
    const unsigned sent = connection.Write(data, static_cast<unsigned>(size), error);
    // A short write without an error counts as failed, since the peer would then hold an
    // incomplete packet.
    return !error && sent == size;
}

}  // namespace

IntercomHelper::IntercomHelper(const LoginInfo& info) : m_login(info) {}

IntercomHelper::IntercomHelper() : IntercomHelper(LoginInfo()) {}

IntercomHelper::~IntercomHelper()
{
    // The thread uses this object, and destroying a joinable std::thread would terminate the
    // process.
    Stop();
}

IntercomHelper::Result IntercomHelper::Start()
{
    if (m_thread.joinable())
        return AlreadyRunning;
    try {
        // m_stop is not cleared here: Run clears it on its way out, and Stop does so when there is
        // no thread.
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // m_thread stays empty in this case, so operator bool still says false and Start can be
        // called again.
        return AlreadyRunning;
    }
    return Started;
}

void IntercomHelper::Stop()
{
    RequestStop();
    std::shared_ptr<Utility::AsyncIO::TCP> connection;
    {
        // The lock covers just the copy of the pointer; the copy keeps the connection alive if the
        // session drops it meanwhile.
        std::lock_guard<std::mutex> lock(m_connectionLock);
        connection = m_connection;
    }
    if (connection)
        connection->Stop();
    // Without a thread nothing clears the flag; a later Start must begin clear.
    if (m_thread.joinable())
        m_thread.join();
    else
        m_stop = false;
}

IntercomHelper::Result IntercomHelper::Restart()
{
    Stop();
    return Start();
}

void IntercomHelper::Input(const std::vector<char>& audio)
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    // Such an input replaces everything pending with its own last 8192 bytes. Handling it apart
    // also keeps the erase below in range, as the excess can then never be larger than m_pending.
    if (audio.size() >= kMaxPendingBytes) {
        m_pending.assign(audio.end() - static_cast<std::ptrdiff_t>(kMaxPendingBytes), audio.end());
        return;
    }
    // With 8000 bytes pending and 500 new ones the total is 8500, so the oldest 308 go.
    const std::size_t total = m_pending.size() + audio.size();
    if (total > kMaxPendingBytes)
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(total - kMaxPendingBytes));
    m_pending.insert(m_pending.end(), audio.begin(), audio.end());
}

IntercomHelper::operator bool() const
{
    return m_thread.joinable();
}

void IntercomHelper::SetLogout(std::function<void(const std::string&)> function)
{
    m_logout = std::move(function);
}

void IntercomHelper::SetLogoutFunc(std::function<void(int level, const std::string& text)> function)
{
    IntercomLog().Set(std::move(function));
}

void IntercomHelper::RequestStop()
{
    {
        // Without the lock the flag could change between a waiter's check and its sleep; the
        // notification would be lost and the waiter would sleep its full time.
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_stop = true;
    }
    m_wake.notify_all();
}

bool IntercomHelper::WaitForStop(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    // The predicate makes a stop asked before the wait return at once, and lets spurious wake-ups
    // go on waiting.
    return m_wake.wait_for(lock, time, [this] { return m_stop.load(); });
}

void IntercomHelper::Run()
{
    while (!m_stop) {
        if (m_login.lan)
            SpeakNew();
        else
            SpeakMR();
        DropConnection();
        if (WaitForStop(kRetryPause))
            break;
    }
    // Done before the thread ends, so once Stop has joined it, a following Start begins with a
    // clear flag.
    m_stop = false;
    IntercomLog().Write(0, "Device:{} intercom exit", m_login.id);
}

void IntercomHelper::SpeakNew()
{
    IntercomLog().Write(0, "Device:{} intercom in SpeakNew", m_login.id);
    SessionBuffer buffer;
    if (const auto connection = Open(buffer, true))
        Stream(*connection, buffer, true);
}

void IntercomHelper::SpeakMR()
{
    IntercomLog().Write(0, "Device:{} preview in SpeakMR", m_login.id);
    SessionBuffer buffer;
    if (const auto connection = Open(buffer, false))
        Stream(*connection, buffer, false);
}

std::shared_ptr<Utility::AsyncIO::TCP> IntercomHelper::Open(SessionBuffer& buffer, bool direct)
{
    const char* const route = direct ? "SpeakNew" : "SpeakMR";
    // NewConnection stores the connection before Connect is called, so that Stop can reach a
    // connect that is still blocking.
    const auto connection = direct ? NewConnection(m_login.ip, m_login.port)
                                   : NewConnection(m_login.relayHost, m_login.relayPort);
    if (!connection)
        return nullptr;
    std::error_code error;
    connection->Connect(error);
    if (error) {
        IntercomLog().Write(1, "{} connect error id:{} error:{}", route, m_login.id, error.message());
        return nullptr;
    }
    if (direct)
        buffer.WriteDirectOpen(m_login);
    else
        buffer.WriteRelayOpen(m_login);
    if (!SendAll(*connection, buffer.data(), SessionBuffer::kOpenRequestSize, error)) {
        IntercomLog().Write(1, "{} send error id:{} error:{}", route, m_login.id, error.message());
        return nullptr;
    }
    const unsigned replySize = direct ? SessionBuffer::kDirectReplySize : SessionBuffer::kRelayReplySize;
    const unsigned received = connection->Read(buffer.data(), replySize, error);
    // Too few bytes without an error end the session as well; the count in the log tells the two
    // cases apart.
    if (error || received != replySize) {
        IntercomLog().Write(1, "{} recv error id:{} error:{} recv:{}", route, m_login.id, error.message(), received);
        return nullptr;
    }
    return buffer.Opened(direct) ? connection : nullptr;
}

void IntercomHelper::Stream(Utility::AsyncIO::TCP& connection, SessionBuffer& buffer, bool keepAlive)
{
    using Clock = std::chrono::steady_clock;
    // Counting starts when the stream does, so the first keep-alive is due after three seconds. It
    // is checked once a pass and can go out about a pass late.
    auto lastKeepAlive = Clock::now();
    uint8_t batchNumber = 0;
    std::error_code error;
    while (!m_stop) {
        if (keepAlive && Clock::now() - lastKeepAlive >= kKeepAliveInterval) {
            buffer.WriteKeepAlive();
            if (!SendAll(connection, buffer.data(), SessionBuffer::kKeepAliveSize, error))
                return;
            lastKeepAlive = Clock::now();
        }
        std::vector<char> batch;
        {
            // Swapping keeps the lock short, so Input does not wait for a send. The bytes now
            // belong to this pass: if sending fails they are gone, and the next session begins
            // with newer audio.
            std::lock_guard<std::mutex> lock(m_pendingLock);
            batch.swap(m_pending);
        }
        // An empty pass sends nothing and leaves the batch number as it is.
        if (!batch.empty() && !SendBatch(connection, buffer, batch, batchNumber))
            return;
        if (WaitForStop(PassInterval()))
            return;
    }
}

bool IntercomHelper::SendBatch(Utility::AsyncIO::TCP& connection, SessionBuffer& buffer,
                               const std::vector<char>& batch, uint8_t& batchNumber)
{
    constexpr std::size_t piece = SessionBuffer::kMaxAudioBytes;
    ++batchNumber;  // wraps from 255 to 0, as the one-byte field does
    // Rounds up: 1000 bytes make three packets of 496, 496 and 8 bytes, and a full 8192 bytes make
    // 17.
    const std::size_t count = (batch.size() + piece - 1) / piece;
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t offset = index * piece;
        const std::size_t size =
            buffer.WriteAudioPacket(static_cast<uint8_t>(count), static_cast<uint8_t>(index), batchNumber,
                                    batch.data() + offset, std::min(piece, batch.size() - offset));
        std::error_code error;
        if (!SendAll(connection, buffer.data(), size, error)) {
            IntercomLog().Write(1, "Device:{} intercom send packet failed. error:{}", m_login.id, error.message());
            return false;
        }
        IntercomLog().Write(1, "Device:{} ntercom send packet succeed.", m_login.id);
    }
    return true;
}

std::shared_ptr<Utility::AsyncIO::TCP> IntercomHelper::NewConnection(const std::string& host, int port)
{
    auto connection = std::make_shared<Utility::AsyncIO::TCP>(host, port);
    connection->SetTimeout(kTimeoutSeconds);
    std::lock_guard<std::mutex> lock(m_connectionLock);
    // Stop sets the flag before it looks at the stored connection: either it finds this
    // one, or the flag is seen here and nothing is opened. The previous session's
    // connection was dropped when that session ended.
    if (m_stop)
        return nullptr;
    m_connection = connection;
    return connection;
}

void IntercomHelper::DropConnection()
{
    // An ended session hangs up now rather than when the next one starts; the socket is
    // closed outside the lock.
    std::shared_ptr<Utility::AsyncIO::TCP> ended;
    {
        std::lock_guard<std::mutex> lock(m_connectionLock);
        // The session's own copies are gone by now, so this is the last reference unless Stop
        // holds one at the moment.
        ended.swap(m_connection);
    }
}

}  // namespace YK::Protocol::Device
