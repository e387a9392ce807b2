#pragma once
// What the two playback dialogues share: the play object they work for, its connection
// and the exact-size transfers with their outcome.
#include "devicecommon/PacketConventions.h"
#include "tfcard/VideoPlayHelper.h"
#include "utility/TCP.h"

#include <memory>

namespace YK::Protocol::Device::TFCard {

class PlayDialogue {
protected:
    virtual ~PlayDialogue() = default;
    PlayDialogue(VideoPlayHelper& player, bool direct) : m_player(player), m_info(player.m_info), m_direct(direct) {}

    // Play thread. Connects, sends the open request and reads the 64-byte open reply (the
    // relay's may be preceded by 16-byte heads with 2000, each asking to wait 100 ms).
    // Logs and reports a failure and returns its state; 0 when the reply is there. who
    // names the recording in the connect error line.
    VideoPlayHelper::PlayState Open(const PacketBuffer& request, PacketBuffer& reply, const std::string& who);
    // Play thread. Logs the send error and reports -2.
    VideoPlayHelper::PlayState SendFailed(const PacketTransfer& sent);
    // Play thread. The route's name in log lines.
    virtual const char* Route() const = 0;
    // Play thread. Sends size bytes of the buffer.
    PacketTransfer Send(const PacketBuffer& buffer, std::size_t size);
    // Play thread. Reads exactly size bytes into buffer.
    PacketTransfer Receive(char* buffer, std::size_t size);
    // Play thread. Reads what has arrived, at least one byte and at most size.
    PacketTransfer ReceiveSome(char* buffer, std::size_t size);

    bool StopAsked() const { return m_player.m_stop; }
    void AskStop() { m_player.m_stop = true; }
    VideoPlayHelper::PlayState Report(VideoPlayHelper::PlayState state)
    {
        m_player.Report(state);
        return state;
    }

    static constexpr std::size_t kBufferSize = 4718592;
    static constexpr std::size_t kOpenReplySize = 64;

    VideoPlayHelper& m_player;
    const VideoInfo& m_info;
    const bool m_direct;
    std::shared_ptr<Utility::AsyncIO::TCP> m_connection;
};

}  // namespace YK::Protocol::Device::TFCard
