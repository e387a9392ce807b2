/*
 * Plays one recording: Play connects to the first host that accepts, sends the request and starts
 * a thread, which reads packets and passes frames to the callback until the stream ends. The
 * connection is set up by the caller of Play and then read by that thread; Stop frees it only
 * after joining. The stop flag ties the two sides together: once it is set, the thread gives no
 * closing callback. The log hook shared with the list search is also defined here.
 */
#include "cloudstorage/VideoPlayHelper.h"

#include "CloudStorageLog.h"
#include "CloudStorageSettings.h"
#include "PlayWire.h"
#include "devicecommon/PacketBuffer.h"
#include "utility/TCP.h"

#include <cstring>
#include <system_error>

namespace YK::Protocol::CloudStorage {

Device::LogHook<int>& CloudStorageLog()
{
    static Device::LogHook<int> hook;
    return hook;
}

namespace {

using Device::PacketBuffer;

// The low word goes through uint32_t so that its sign bit does not spread into the high word: the
// words -1 and 1 give 8589934591, whereas a plain widening would give -1.
int64_t Int64(const PacketBuffer& packet, std::size_t offset)
{
    return static_cast<int64_t>(static_cast<uint32_t>(packet.Int32(offset)))
        | (static_cast<int64_t>(packet.Int32(offset + 4)) << 32);
}

// The inverse of Int64, low word first: 8589934591 is stored as -1 and then 1.
void PutInt64(PacketBuffer& packet, std::size_t offset, int64_t value)
{
    packet.PutInt32(offset, static_cast<int32_t>(static_cast<uint32_t>(value)));
    packet.PutInt32(offset + 4, static_cast<int32_t>(value >> 32));
}

}  // namespace

VideoPlayHelper::VideoPlayHelper(const std::string& accessToken, int userId,
                                 const std::array<Account::ECSIP, 2>& hosts, const VideoInfo& info, Callback callback)
    : m_token(accessToken)
    , m_userId(userId)
    , m_hosts(hosts)
    , m_info(info)
    , m_callback(std::move(callback))
{
}

VideoPlayHelper::~VideoPlayHelper()
{
    // Needed before the members go: destroying a std::thread that is still joinable terminates the
    // process.
    Stop();
}

void VideoPlayHelper::SetLogoutFunc(std::function<void(int level, const std::string& text)> function)
{
    CloudStorageLog().Set(std::move(function));
}

int VideoPlayHelper::Play()
{
    if (m_played)
        return PlayAlreadyStarted;
    // The longest token accepted has 255 bytes; 256 is refused too. A refusal here does not use up
    // the object, while a failed connection or send below does.
    if (m_token.empty() || m_token.size() >= PlayWire::kTokenWidth)
        return PlayBadToken;
    m_played = true;

    const int connectTimeout = Settings::Seconds(Settings::kConnectTimeoutKey, Settings::kConnectTimeout);
    auto tcp = std::make_unique<Utility::AsyncIO::TCP>();
    bool connected = false;
    for (const Account::ECSIP& host : m_hosts) {
        // A stop during the attempts skips the remaining hosts. If no connection was made, Play
        // then returns PlayConnectFailed.
        if (host.ip.empty() || host.port <= 0 || host.port >= 65535 || m_stop)
            continue;
        tcp->SetHost(host.ip);
        // A list port of 8000 means playback on 8001.
        tcp->SetPort(host.port + PlayWire::kPlayPortOffset);
        std::error_code error;
        tcp->Reconnect(error, connectTimeout);
        if (!error) {
            connected = true;
            break;
        }
        CloudStorageLog().Write(kLogError, "cloud storage playback connect to {}:{} failed: {}", host.ip,
                                host.port + PlayWire::kPlayPortOffset, error.message());
    }
    if (!connected)
        return PlayConnectFailed;

    PacketBuffer request(PlayWire::kRequestSize);
    request.PutInt32(0, PlayWire::kPlay);
    request.PutInt32(PlayWire::kUserIdOffset, m_userId);
    request.PutInt32(PlayWire::kDeviceIdOffset, m_info.deviceId);
    request.PutInt32(PlayWire::kChannelOffset, m_info.channel);
    PutInt64(request, PlayWire::kRecordIdOffset, m_info.recordId);
    PutInt64(request, PlayWire::kStartOffset, m_info.startTime);
    request.PutInt32(PlayWire::kTokenLengthOffset, static_cast<int32_t>(m_token.size()));
    request.PutText(PlayWire::kTokenOffset, PlayWire::kTokenWidth, m_token);
    std::error_code error;
    tcp->Write(request.data(), static_cast<unsigned>(request.size()), error, connectTimeout);
    std::memset(request.data(), 0, request.size());  // the token does not linger in freed memory
    if (error) {
        CloudStorageLog().Write(kLogError, "cloud storage playback request failed record:{}", m_info.recordId);
        return PlaySendFailed;
    }

    // Must be in place before the thread starts, as Receive reads from m_tcp straight away.
    m_tcp = std::move(tcp);
    try {
        m_thread = std::thread([this] { Receive(); });
    } catch (const std::system_error& e) {
        CloudStorageLog().Write(kLogError, "cloud storage playback thread failed: {}", e.what());
        m_tcp.reset();
        return PlayNoThread;
    }
    m_running = true;
    return PlayOk;
}

void VideoPlayHelper::Stop()
{
    // Set before the connection is stopped, so a read that fails because of it finds the flag and
    // Receive stays silent.
    m_stop = true;
    if (!m_thread.joinable())
        return;
    m_tcp->Stop();
    m_thread.join();
    // Only after the join, because the thread uses the connection until it ends. m_running stays
    // true until here even if the recording ended earlier.
    m_tcp.reset();
    m_running = false;
}

void VideoPlayHelper::Receive()
{
    const PlayState state = ReadPackets();
    if (m_stop)
        return;
    if (state == PlayStateFailed)
        CloudStorageLog().Write(kLogError, "cloud storage playback failed record:{}", m_info.recordId);
    m_callback(state, Device::FrameData{});
}

PlayState VideoPlayHelper::ReadPackets()
{
    const int stallTimeout = Settings::Seconds(Settings::kStallTimeoutKey, Settings::kStallTimeout);
    PacketBuffer head(PlayWire::kHeadSize);
    // Reused for each packet, so the callback's reference is good only during the call; a receiver
    // that keeps the frame must copy it.
    Device::FrameData frame;
    while (!m_stop) {
        std::error_code error;
        m_tcp->Read(head.data(), static_cast<unsigned>(head.size()), error, stallTimeout);
        if (error || m_stop)
            return PlayStateFailed;
        if (head.Command() == PlayWire::kEnd) {
            const int32_t result = head.Int32(4);
            if (result == PlayWire::kEndComplete)
                return PlayStateEnd;
            CloudStorageLog().Write(kLogError, "cloud storage playback refused record:{} result:{}", m_info.recordId,
                                    result);
            return PlayStateFailed;
        }
        // As unsigned, a negative length fails the same bound check: -1 becomes 4294967295, well
        // above the limit of 16777216.
        const auto length = static_cast<uint32_t>(head.Int32(32));
        if (head.Command() != PlayWire::kFrame || length > PlayWire::kMaxPayload)
            return PlayStateFailed;
        frame.type = head.Int32(4);
        frame.audio16k = head.Int32(8) == 1;
        frame.frameRate = head.Int32(12);
        frame.timestamp = Int64(head, 16);
        frame.width = head.Int32(24);
        frame.height = head.Int32(28);
        // Also run for length 0, so a frame without payload does not carry the previous one's
        // bytes.
        frame.data.resize(length);
        if (length > 0) {
            m_tcp->Read(frame.data.data(), length, error, stallTimeout);
            if (error)
                return PlayStateFailed;
        }
        if (m_stop)
            break;
        // A frame of type -1 would read as "no frame" to every receiver.
        if (frame.type != -1)
            m_callback(PlayStatePlaying, frame);
    }
    // Reached only after a stop, where Receive discards the state.
    return PlayStateFailed;
}

}  // namespace YK::Protocol::CloudStorage
