/*
 * Plays one recorded file on a thread of its own and hands its frames and state changes to a
 * callback. Play starts Run, which builds a newer or older dialogue by protocol version and starts
 * another whenever one ends, until a stop is requested. NewConnection stores each connection in
 * m_connection so that Stop can break off a blocking read from another thread. Deliver turns a raw
 * packet into m_frame, decrypting it for one protocol version, before calling back. Stop must join
 * the thread before Play can start again.
 */
#include "tfcard/VideoPlayHelper.h"

#include "NewerPlayDialogue.h"
#include "OlderPlayDialogue.h"
#include "StreamKey.h"
#include "TFCardLog.h"
#include "tfcard/AesBuffer.h"
#include "utility/TCP.h"

#include <cstring>
#include <pthread.h>
#include <system_error>

namespace YK::Protocol::Device::TFCard {

namespace {

constexpr int kTimeoutSeconds = 7;
constexpr std::size_t kReserved = 1048576;
// A run that failed is tried again after this pause rather than in a hot loop.
constexpr auto kRetryPause = std::chrono::milliseconds(1000);
constexpr int32_t kProtectedVersion = 31;

// Copies the bytes out because header fields are not aligned, such as the 64-bit timestamp at
// offset 10. The value is taken in the host's byte order.
template <typename T>
T ValueAt(const char* bytes, std::size_t offset)
{
    T value{};
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

bool HasSecondsStamp(int32_t type)
{
    return type >= 50 && type <= 53;
}

// Protected streams: video in 64-byte pieces every 80 bytes, audio in whole blocks.
void DecryptPayload(std::vector<char>& data, int32_t type, int32_t session)
{
    const auto key = StreamKey(session);
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    const int size = static_cast<int>(data.size());
    if (type == 0 || type == 1 || type == 40 || type == 41 || HasSecondsStamp(type)) {
        // A piece is decrypted only if all 64 bytes are there. With 200 bytes, 0-63 and 80-143 are
        // decrypted; the piece at 160 would end at 224, so the rest stays as received.
        for (int offset = 0; offset + 64 <= size; offset += 80)
            AesBufferCrypt(bytes + offset, 64, 64, key.data(), 0, false);
    } else if (IsAudioFrame(type)) {
        // 100 bytes give 96 to decrypt, and the last 4 stay as they came.
        const int whole = size - size % 16;
        if (whole > 0)
            AesBufferCrypt(bytes, whole, whole, key.data(), 0, false);
    }
}

}  // namespace

VideoPlayHelper::VideoPlayHelper(const VideoInfo& info, Callback callback)
    : m_info(info), m_callback(std::move(callback))
{
    // Marks the frame as empty for state reports that go out before the first packet.
    m_frame.type = -1;
    m_frame.data.reserve(kReserved);
}

VideoPlayHelper::~VideoPlayHelper()
{
    // Stop ends and joins the thread; taking m_playLock then waits for a Run that still holds it.
    Stop();
    std::lock_guard<std::mutex> wait(m_playLock);
}

VideoPlayHelper::PlayResult VideoPlayHelper::Play()
{
    // A thread that has finished stays joinable until Stop joins it, so until then Play answers
    // AlreadyPlaying.
    if (m_thread.joinable())
        return AlreadyPlaying;
    m_stop = false;
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return AlreadyPlaying;
    }
    return Started;
}

void VideoPlayHelper::Jump(int position, int playPosition)
{
    // Only leaves the request behind, all three fields under one lock so that they are read as a
    // set. A later Jump overwrites one not yet picked up.
    std::lock_guard<std::mutex> lock(m_jumpLock);
    m_jumpPosition = position;
    m_playPosition = playPosition;
    m_jumpPending = true;
}

void VideoPlayHelper::Stop()
{
    // Must not run on the play thread, which cannot join itself. The flag goes up before the
    // connection is read, as NewConnection relies on that order.
    RequestStop();
    // The copy keeps the connection alive while it is stopped outside the lock, even if the play
    // thread drops it meanwhile.
    std::shared_ptr<Utility::AsyncIO::TCP> connection;
    {
        std::lock_guard<std::mutex> lock(m_connectionLock);
        connection = m_connection;
    }
    if (connection)
        connection->Stop();
    if (m_thread.joinable())
        m_thread.join();
    // Without a thread nothing clears the flag; a later Play must begin clear.
    m_stop = false;
}

void VideoPlayHelper::SetCallback(Callback callback)
{
    m_callback = std::move(callback);
}

VideoPlayHelper::operator bool() const
{
    return m_thread.joinable();
}

void VideoPlayHelper::RequestStop()
{
    {
        // Changing the flag under the lock keeps WaitForStop from missing the notification between
        // its check and its sleep.
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_stop = true;
    }
    m_wake.notify_all();
}

bool VideoPlayHelper::WaitForStop(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    return m_wake.wait_for(lock, time, [this] { return m_stop.load(); });
}

void VideoPlayHelper::Run()
{
    // Named so that it can be told from the thread that started it in a profile.
    pthread_setname_np(pthread_self(), "TFCardPlay");
    std::lock_guard<std::mutex> play(m_playLock);
    const bool newer = m_info.protocolVersion >= 3;
    while (!m_stop) {
        const PlayState end =
            newer ? NewerPlayDialogue(*this, m_info.lan).Run() : OlderPlayDialogue(*this, m_info.lan).Run();
        DropConnection();
        // A negative end state means failure and brings the pause; after any other state the next
        // dialogue starts at once.
        if (end < 0 && WaitForStop(kRetryPause))
            break;
    }
    m_stop = false;
    TFCardLog().Write(0, "File:{} play exit", m_info.fileName);
}

std::shared_ptr<Utility::AsyncIO::TCP> VideoPlayHelper::NewConnection()
{
    auto connection = std::make_shared<Utility::AsyncIO::TCP>(m_info.ip, m_info.port);
    connection->SetTimeout(kTimeoutSeconds);
    std::lock_guard<std::mutex> lock(m_connectionLock);
    // Stop sets the flag before it looks at the stored connection: either it finds this
    // one, or the flag is seen here and nothing is opened.
    if (m_stop)
        return nullptr;
    m_connection = connection;
    return connection;
}

void VideoPlayHelper::DropConnection()
{
    // Declared before the lock, so it is destroyed after the unlock and the connection is not torn
    // down while m_connectionLock is held.
    std::shared_ptr<Utility::AsyncIO::TCP> ended;
    std::lock_guard<std::mutex> lock(m_connectionLock);
    ended.swap(m_connection);
}

bool VideoPlayHelper::FillFrame(const char* frame, std::size_t length)
{
    m_frame.width = m_width;
    m_frame.height = m_height;
    m_frame.audio16k = m_audioRate == 16000;
    m_frame.type = 0;
    m_frame.timestamp = 0;
    // The payload starts after the header: 22 bytes in the newer form, 12 in the older, or 16 when
    // a seconds stamp follows.
    std::size_t payload = 0;
    if (m_info.protocolVersion >= 3) {
        if (length < 22)
            return false;
        m_headerWord = ValueAt<int32_t>(frame, 0);
        m_frame.type = ValueAt<uint16_t>(frame, 4);
        m_frame.timestamp = ValueAt<int64_t>(frame, 10);
        payload = 22;
    } else {
        if (length < 12)
            return false;
        const int32_t type = ValueAt<int32_t>(frame, 4);
        if (HasSecondsStamp(type) && length < 16)
            return false;
        m_headerWord = ValueAt<int32_t>(frame, 0);
        m_frame.type = type;
        m_modeValue = ValueAt<int16_t>(frame, 8);
        payload = 12;
        if (HasSecondsStamp(type)) {
            // Widened before multiplying, as seconds times 1000 would overflow 32 bits. The stamp
            // becomes milliseconds: 5 gives 5000.
            m_frame.timestamp = static_cast<int64_t>(ValueAt<uint32_t>(frame, 12)) * 1000;
            payload = 16;
        }
    }
    // Reuses the buffer's capacity from frame to frame. A packet that is all header gives empty
    // data.
    m_frame.data.assign(frame + payload, frame + length);
    if (m_info.protocolVersion == kProtectedVersion)
        DecryptPayload(m_frame.data, m_frame.type, m_info.session);
    return true;
}

void VideoPlayHelper::Deliver(const char* frame, std::size_t length)
{
    if (!FillFrame(frame, length) || !m_callback)
        return;
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(m_jumpLock);
        // Reads and clears the flag in one step, so one frame alone is marked as the first after a
        // jump. A packet rejected above leaves the flag for the next. The lock is released before
        // the callback, which may therefore call Jump.
        std::swap(first, m_firstFrameAfterJump);
    }
    m_callback(first ? FirstFrameAfterJump : Frame, m_frame);
}

void VideoPlayHelper::Report(PlayState state)
{
    // Passes m_frame as the last packet left it, so its contents need not belong to the state.
    if (m_callback)
        m_callback(state, m_frame);
}

}  // namespace YK::Protocol::Device::TFCard
