/*
 * Plays one recording from the cloud disk on a thread of its own. Run repeats Session until a
 * stop, and each Session connects, verifies, then alternates between requesting a window of
 * packets and letting the receiver turn them into frames for the callback. Jump and ChangeSpeed
 * end the thread, leave their wish in members under the control lock and start a new thread, whose
 * first cycle picks it up. The stop flag is shared with the receiver, while a separate request
 * flag records that the caller asked for the end.
 */
#include "clouddisk/PlayHelper.h"

#include "HostResolver.h"
#include "utility/TCP.h"

#include <fmt/format.h>

#include <chrono>

namespace YK::Protocol::CloudDisk {
namespace {

constexpr int kTimeoutSeconds = 5;
constexpr int kResolveMs = 5000;
constexpr int kRetryPauseMs = 1000;
// The recType value that makes the constructor choose microcosm mode.
constexpr int kMicrocosmRecord = 4;

std::mutex g_logMutex;  // guards g_log
PlayHelper::LogFunc g_log;

// Copies the hook under the lock and calls it outside, so a slow hook, or one that calls
// SetLogout, holds up nobody.
void Log(int level, const std::string& text)
{
    PlayHelper::LogFunc log;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        log = g_log;
    }
    if (log)
        log(level, text);
}

}  // namespace

PlayHelper::PlayHelper(const VideoInfo& record, const std::string& accessToken, int userId,
                       const Account::ECSIP& host, FrameCallback callback)
    : m_record(record)
    , m_accessToken(accessToken)
    , m_userId(userId)
    , m_host(host)
    , m_callback(std::move(callback))
    , m_receiver(m_stop, record.fileName, record.recTime)
    , m_microcosm(record.recType == kMicrocosmRecord)
{
    // Looks up m_callback at each call instead of copying it, so a callback set later through
    // SetCallback also gets the receiver's frames.
    m_receiver.SetCallback([this](PlayState state, const Device::FrameData& frame) {
        if (m_callback)
            m_callback(state, frame);
    });
    m_receiver.SetLog(&Log);
    // The receiver's waits go through PauseFor, which lets a stop cut them short.
    m_receiver.SetPause([this](int ms) { PauseFor(ms); });
}

// The thread uses the members through this, so it must be joined before they are destroyed.
PlayHelper::~PlayHelper()
{
    m_stopRequested = true;
    StopThread();
}

void PlayHelper::SetLogout(LogFunc func)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log = std::move(func);
}

PlayHelper::PlayResult PlayHelper::Play(bool timeLine)
{
    m_stopRequested = false;
    m_timeLine = timeLine;
    // A thread that ended by itself stays joinable until it is joined, so Play is refused until
    // Stop, Jump or ChangeSpeed has done that.
    if (m_thread.joinable())
        return kPlayAlreadyAttached;
    m_thread = std::thread([this] { Run(); });
    return kPlayStarted;
}

void PlayHelper::Stop()
{
    m_stopRequested = true;
    StopThread();
    // With no thread to clear it, a flag left set would end the next Play at once.
    m_stop = false;
}

// Restarts playback at another offset. The old thread is joined first; the new one finds
// m_jumpPending in its first cycle and adds the offset to the record's serverTime, so serverTime
// 1000 and position 30 ask for 1030.
PlayHelper::PlayResult PlayHelper::Jump(int position, int)
{
    if (!m_stopRequested || m_thread.joinable()) {
        m_stopRequested = true;
        StopThread();
    }
    m_stop = false;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_positionOffset = position;
        m_jumpPending = true;
    }
    return Play(m_timeLine);
}

// Restarts playback at a new speed. No position is stored here: the session takes the receiver's
// last position when it handles m_speedPending.
void PlayHelper::ChangeSpeed(int speed)
{
    m_stopRequested = true;
    StopThread();
    m_stop = false;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_speed = speed;
        m_speedPending = true;
    }
    Play(m_timeLine);
}

// Resumes after the thread was joined, as a jump to the last position the receiver reached.
PlayHelper::PlayResult PlayHelper::ContinuePlay(bool timeLine)
{
    m_timeLine = timeLine;
    // A thread that is still attached owns the receiver: nothing to continue from yet.
    if (m_thread.joinable())
        return kPlayAlreadyAttached;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_jumpPending = true;
        m_positionOffset = m_receiver.lastPosition();
    }
    m_stop = false;
    return Play(timeLine);
}

// Takes effect at the next connection, because Session copies the mode once before it verifies.
void PlayHelper::MicrocosmPlay(bool on)
{
    std::lock_guard<std::mutex> lock(m_controlMutex);
    m_microcosm = on;
}

void PlayHelper::ChangeTimeLine(bool on)
{
    m_timeLine = on;
}

// Also true for a thread that has finished but was not joined yet.
PlayHelper::operator bool() const
{
    return m_thread.joinable();
}

void PlayHelper::SetCallback(FrameCallback callback)
{
    m_callback = std::move(callback);
}

// Ends the playback thread and waits for it. The flag comes first, then whatever may block the
// thread is released: a pause through the condition variable, network calls through the
// connection. It must not be called from the frame callback, which runs on the thread being
// joined.
void PlayHelper::StopThread()
{
    m_stop = true;
    {
        // Taking the lock for a moment closes the gap between the predicate check and the sleep in
        // PauseFor. Without it the notification could fall into that gap and the pause would run
        // its full length.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
    }
    m_wake.notify_all();
    StopConnection();
    // Joined with no lock held: the playback thread takes the control lock in its cycles.
    if (m_thread.joinable())
        m_thread.join();
}

void PlayHelper::StopConnection()
{
    std::shared_ptr<Utility::AsyncIO::TCP> connection;
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        // The copy keeps the connection alive for the call below even if Run resets the member
        // meanwhile.
        connection = m_connection;
    }
    if (connection)
        connection->Stop();
}

void PlayHelper::Callback(PlayState state)
{
    if (m_callback)
        m_callback(state, m_receiver.currentFrame());
}

void PlayHelper::PauseFor(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    // Returns early once m_stop is set, and at once if it is set already.
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_stop.load(); });
}

void PlayHelper::PauseBeforeRetry()
{
    PauseFor(kRetryPauseMs);
}

// Body of the playback thread. Session returns true when it saw the stop flag and false after a
// failure, which leads to a new connection after a second's pause.
void PlayHelper::Run()
{
    while (!m_stop) {
        if (!Session() && !m_stop)
            PauseBeforeRetry();
    }
    Log(0, fmt::format("PlayHelper::Stop() LINE:{}", 146));
    m_stop = false;
    Log(0, fmt::format("Cloud Disk File:{} play exit", m_record.fileName));
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    m_connection.reset();
}

// Sends one request and reports a failure to the caller as kPlayConnectError. size must be at
// least 32, because that many bytes are copied whatever is sent.
bool PlayHelper::SendRequest(const char* data, std::size_t size, const char* what)
{
    std::error_code error;
    std::shared_ptr<Utility::AsyncIO::TCP> connection;
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        connection = m_connection;
    }
    const unsigned sent = connection->Write(data, static_cast<unsigned>(size), error, kTimeoutSeconds);
    // Kept for MakeStop, which builds the stop request from the last one sent; of the 128-byte
    // verify request the first 32 bytes are kept.
    std::copy(data, data + PlayPackets::kPlaySize, m_lastRequest.begin());
    if (!error && sent == size)
        return true;
    Log(1, fmt::format("Cloud Disk GetImageFunc send error file:{} error:{}", m_record.fileName,
                       error ? error.message() : std::string(what)));
    Callback(kPlayConnectError);
    return false;
}

// One connection from connect to end. Returning true lets Run finish, while false makes it
// reconnect, and each false is preceded by a callback with the error state.
bool PlayHelper::Session()
{
    const std::string& file = m_record.fileName;
    Log(0, fmt::format("Cloud Disk File:{} play GetImageFunc", file));
    // A frame cut off by the previous connection cannot be completed from this one.
    m_receiver.ResetFrame();

    // The lookup may take up to 5 seconds, during which a stop has no new connection to act on.
    auto connection = std::make_shared<Utility::AsyncIO::TCP>(ResolveHost(m_host.ip, kResolveMs), m_host.port);
    connection->SetTimeout(kTimeoutSeconds);
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        m_connection = connection;
    }
    // A stop that came before this connection was stored could not stop it.
    if (m_stop)
        return true;

    std::error_code error;
    connection->Connect(error, kTimeoutSeconds);
    if (error) {
        Log(1, fmt::format("Cloud Disk GetImageFunc connect error file:{} error:{}", file, error.message()));
        Callback(kPlayConnectError);
        return false;
    }

    bool microcosm;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        // One copy serves the verify, its check and the start requests, so a change by
        // MicrocosmPlay cannot mix the modes within a session.
        microcosm = m_microcosm;
    }
    const auto verify = PlayPackets::MakeVerify(microcosm, m_userId, m_accessToken, m_record.deviceId,
                                                m_record.channel, m_record.id);
    if (!SendRequest(verify.data(), verify.size(), "short write"))
        return false;

    PlayPackets::VerifyRequest replyBytes{};
    const unsigned got = connection->Read(replyBytes.data(), PlayPackets::kVerifySize, error, kTimeoutSeconds);
    if (error || got < PlayPackets::kVerifySize) {
        Log(1, fmt::format("Cloud Disk GetImageFunc recv error file:{} error:{} recv:{}", file, error.message(), got));
        Callback(kPlayVerifyUnread);
        return false;
    }
    const PlayPackets::VerifyReply reply = PlayPackets::ParseVerifyReply(replyBytes.data());
    if (!PlayPackets::VerifyAcceptedBy(reply, microcosm)) {
        Log(1, fmt::format("Cloud Disk File:{} verify result:{}", file, reply.code));
        Callback(reply.code == PlayPackets::kVerifyRefusedApart ? kPlayVerifyRefusedApart : kPlayVerifyRefused);
        return false;
    }
    m_receiver.BeginSession(microcosm, reply.sampleRate);
    m_receiver.clearFinished();

    // Captures the connection by value, so the reader keeps it alive on its own.
    const StreamReceiver::Reader read = [connection](char* buffer, unsigned size, std::error_code& out) {
        return connection->Read(buffer, size, out, kTimeoutSeconds);
    };
    // Numbers the start requests of this connection. It rises with each jump or speed change, so a
    // session opened by a pending jump starts with note 1, and Receive is told which note is
    // current.
    uint8_t note = 0;
    bool firstCycle = true;
    for (;;) {
        if (m_stop) {
            Log(0, fmt::format("PlayHelper::Stop() LINE:{}", 397));
            const auto stop = PlayPackets::MakeStop(m_lastRequest.data());
            // The error of this write is not looked at, as the session ends either way.
            connection->Write(stop.data(), static_cast<unsigned>(stop.size()), error, kTimeoutSeconds);
            if (!m_receiver.finished())
                Log(0, fmt::format("Cloud Disk File:{} play Finish. [custom]", file));
            // m_stop alone does not tell who ended the playback. A set request flag means the
            // caller did; it is cleared here so that it counts once.
            Callback(m_stopRequested.exchange(false) ? kPlayStopped : kPlayFinished);
            return true;
        }

        // A new connection needs a start request even when no jump or speed change is pending.
        bool startDue = firstCycle;
        firstCycle = false;
        PlayPackets::PlayRequest start{};
        {
            // Pending flags, offset and speed are read and the start request is built under one
            // lock, so it cannot combine values from two control calls. Sending waits until the
            // lock is released.
            std::lock_guard<std::mutex> lock(m_controlMutex);
            if (m_jumpPending) {
                m_jumpPending = false;
                m_receiver.SetJumpMark();
                ++note;
                m_receiver.ResetFrame();
                startDue = true;
            }
            if (m_speedPending) {
                // Makes the new speed carry on from where the picture stood.
                m_positionOffset = m_receiver.lastPosition();
                m_receiver.SetSpeedMark();
                m_speedPending = false;
                m_receiver.ResetFrame();
                ++note;
                startDue = true;
            }
            if (startDue)
                start = PlayPackets::MakeStart(microcosm, note, m_record.id, m_record.serverTime + m_positionOffset,
                                               m_speed);
        }
        if (startDue && !SendRequest(start.data(), start.size(), "short write"))
            return false;

        const StreamReceiver::Result received = m_receiver.Receive(read, PlayPackets::kWindow, note);
        if (received != StreamReceiver::kDone) {
            if (received == StreamReceiver::kFrameTooLarge)
                m_receiver.ResetFrame();
            Callback(kPlayReceiveError);
            return false;
        }
        // Names the last frame received and asks for the next window, so the service gets one such
        // request per completed Receive.
        const auto next = PlayPackets::MakeContinue(note, m_receiver.lastFrameNumber(), m_record.id);
        if (!SendRequest(next.data(), next.size(), "short write"))
            return false;
    }
}

}  // namespace YK::Protocol::CloudDisk
