/*
 * Plays one recording, named by file name and ID, as a steady run of frames. After the open reply
 * Run sends the start position, and each pass then checks for a stop, sends a pending jump,
 * acknowledges if due, fetches one frame and delivers it. What the player holds after the delivery
 * steers the next pass: its mode value switches acknowledgments, and its header word is the
 * position compared with the end. Start, jump and acknowledgment are the same request with
 * different values. The jump and play positions are shared with other users of the player and are
 * used under its jump lock.
 */
#include "OlderPlayDialogue.h"

#include "TFCardLog.h"

namespace YK::Protocol::Device::TFCard {

namespace {

constexpr int32_t kDirectOpen = 152;
constexpr int32_t kRelayOpen = 1016;
constexpr int32_t kOpenReply = 252;
constexpr int32_t kPosition = 158;
constexpr int32_t kStop = 159;
constexpr std::size_t kDirectOpenSize = 64;
constexpr std::size_t kRelayOpenSize = 256;
constexpr std::size_t kShortRequest = 16;
constexpr std::size_t kNameWidth = 32;
constexpr uint16_t kAckValue = 100;
constexpr int kAckEvery = 100;

}  // namespace

OlderPlayDialogue::OlderPlayDialogue(VideoPlayHelper& player, bool direct)
    : PlayDialogue(player, direct), m_fetcher(!direct)
{
}

// Callers hold the jump lock, as they pass in positions guarded by it. The current acknowledgment
// value goes along with each request, so starts and jumps carry it too.
PacketTransfer OlderPlayDialogue::SendPosition(int32_t jumpPosition, int32_t playPosition)
{
    PacketBuffer request(kShortRequest);
    request.PutInt32(0, kPosition);
    request.PutInt32(4, jumpPosition);
    request.PutInt32(8, playPosition);
    request.PutUInt16(12, m_ackValue);
    return Send(request, kShortRequest);
}

VideoPlayHelper::PlayState OlderPlayDialogue::Run()
{
    TFCardLog().Write(0, "File:{} play in {}", m_info.fileName, Route());
    PacketBuffer open(m_direct ? kDirectOpenSize : kRelayOpenSize);
    if (m_direct) {
        open.PutInt32(0, kDirectOpen);
        open.PutInt32(4, m_info.session);
        open.PutInt32(8, m_info.fileId);
        // The name has a fixed field of 32 bytes, here 12 to 43 and in the relay form 70 to 101.
        open.PutText(12, kNameWidth, m_info.fileName);
        open.PutUInt8(62, 2);
    } else {
        PutRelayHead(open, kRelayOpen, m_info.deviceId);
        open.PutInt32(58, m_info.port);
        open.PutInt32(62, m_info.session);
        open.PutInt32(66, m_info.fileId);
        open.PutText(70, kNameWidth, m_info.fileName);
    }
    PacketBuffer reply(kOpenReplySize);
    if (const auto failed = Open(open, reply, "file:" + m_info.fileName); failed != VideoPlayHelper::Frame)
        return failed;
    if (reply.Command() != kOpenReply)
        return Report(VideoPlayHelper::OpenRefused);
    const int32_t endPosition = reply.Int32(16);
    m_player.m_frame.frameRate = reply.UInt16(20);
    m_player.m_width = reply.UInt16(24);
    m_player.m_height = reply.UInt16(26);
    // The byte is taken as signed, so 2 to 127 turn acknowledgments on, while 200 becomes -56 and
    // leaves them off.
    bool ackOn = static_cast<int8_t>(reply.UInt8(35)) >= 2;
    m_ackValue = ackOn ? kAckValue : 0;

    PacketTransfer sent;
    {
        std::lock_guard<std::mutex> lock(m_player.m_jumpLock);
        sent = SendPosition(m_player.m_jumpPosition, m_player.m_playPosition);
    }
    if (!sent.ok)
        return SendFailed(sent);

    int frameCount = 0;
    int32_t lastAcked = 0;
    bool switchOff = false;
    for (;;) {
        if (StopAsked()) {
            PacketBuffer stop(kShortRequest);
            stop.PutInt32(0, kStop);
            stop.PutInt32(4, m_info.fileId);
            Send(stop, kShortRequest);
            TFCardLog().Write(0, "File:{} play Finish. [custom]", m_info.fileName);
            return Report(VideoPlayHelper::Ended);
        }
        {
            std::lock_guard<std::mutex> lock(m_player.m_jumpLock);
            if (m_player.m_jumpPending) {
                m_player.m_jumpPending = false;
                // Marks the next delivery for the player as the first since the jump.
                m_player.m_firstFrameAfterJump = true;
                sent = SendPosition(m_player.m_jumpPosition, m_player.m_playPosition);
                if (!sent.ok) {
                    if (m_direct)
                        TFCardLog().Write(1, "LanGetImageOld send error id:{} error:{}", m_info.fileName,
                                          sent.error.message());
                    else
                        TFCardLog().Write(1, "MRGetImageOld relogin send error file:{} error:{} recv:{}",
                                          m_info.fileName, sent.error.message(), sent.bytes);
                    return Report(VideoPlayHelper::SendFailed);
                }
            }
        }
        if (ackOn) {
            std::lock_guard<std::mutex> lock(m_player.m_jumpLock);
            const int32_t playPosition = m_player.m_playPosition;
            // Due after 100 frames or once the position has moved on by 100, whichever comes
            // first: with the last one at 250, position 350 triggers it even after 40 frames.
            // After a jump backwards the frame count does the work until the position catches up.
            // The sum is made in 64 bits so that it cannot overflow near the top of int32.
            if (frameCount >= kAckEvery || static_cast<int64_t>(playPosition) >= static_cast<int64_t>(lastAcked) + kAckEvery) {
                // Mode 1 has set the value to 0, so this request goes out once more with 0 and is
                // the last until another mode turns acknowledgments on again.
                if (switchOff)
                    ackOn = false;
                frameCount = 0;
                // An acknowledgment has no jump to ask for, so its jump position is 0.
                sent = SendPosition(0, playPosition);
                lastAcked = playPosition;
                if (!sent.ok)
                    return SendFailed(sent);
            }
        }
        m_player.m_frame.data.clear();
        if (!FetchFrame())
            return Report(VideoPlayHelper::ReceiveFailed);
        m_player.Deliver(m_fetcher.frame(), m_fetcher.length());

        // Read after the delivery, so a change takes effect from the next pass. Mode 0 ends
        // acknowledgments at once, mode 1 after one more with value 0, and any other value turns
        // them on and cancels a pending switch-off.
        const auto mode = static_cast<uint16_t>(m_player.m_modeValue);
        if (mode == 0) {
            ackOn = false;
            m_ackValue = 0;
        } else if (mode == 1) {
            m_ackValue = 0;
            switchOff = true;
        } else {
            ackOn = true;
            m_ackValue = kAckValue;
            switchOff = false;
        }
        const int32_t position = m_player.m_headerWord;
        {
            std::lock_guard<std::mutex> lock(m_player.m_jumpLock);
            // If a jump came in meanwhile, this frame belongs to the old position and must not
            // overwrite the play position that the jump request will send.
            if (!m_player.m_jumpPending)
                m_player.m_playPosition = position;
        }
        ++frameCount;
        // Tested after the delivery, so the last frame still reaches the player. The run ends here
        // without a stop request.
        if (position >= endPosition) {
            TFCardLog().Write(0, "File:{} play Finish. [auto]", m_info.fileName);
            AskStop();
            return Report(VideoPlayHelper::Ended);
        }
    }
}

bool OlderPlayDialogue::FetchFrame()
{
    // Fetch returns only a result code, so the reader keeps the outcome of its latest read here
    // for the log lines below.
    PacketTransfer last;
    const ChunkFetcher::Reader read = [this, &last](char* buffer, unsigned size) {
        last = ReceiveSome(buffer, size);
        return last.bytes;
    };
    switch (m_fetcher.Fetch(read, m_player.m_stop)) {
    case ChunkFetcher::Result::Frame:
        return true;
    case ChunkFetcher::Result::HeadFailed:
        TFCardLog().Write(1, "{} recv packet header error file:{} error:{} recv:{}", Route(), m_info.fileName,
                          last.error.message(), last.bytes);
        return false;
    case ChunkFetcher::Result::TimedOut:
        TFCardLog().Write(1, "{} recv packet timeout file:{} error:{} recv:{}", Route(), m_info.fileName,
                          last.error.message(), last.bytes);
        return false;
    // No log line here: the chunk rules or a stop ended the fetch, so the last read has no error
    // to explain it.
    case ChunkFetcher::Result::Refused:
        return false;
    }
    return false;
}

}  // namespace YK::Protocol::Device::TFCard
