/*
 * Plays one recording, chosen by its file ID, over one connection. Run opens the recording and
 * then repeats one pass: check for a stop, check for a jump, send a request if one is due, receive
 * a batch, acknowledge it. ReceiveBatch feeds media payloads to m_reassembly, which hands whole
 * frames to the player. m_buffer lives across passes because the acknowledgment and the stop
 * packet reuse fields of the last message. The player's jump fields are used under its jump lock,
 * and the end of the stream travels through the stop flag to the top of the next pass.
 */
#include "NewerPlayDialogue.h"

#include "DateTimeBlock.h"
#include "TFCardLog.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace YK::Protocol::Device::TFCard {

namespace {

constexpr int32_t kOpen = 363;
constexpr int32_t kOpenReply = 463;
constexpr int32_t kOpened = 1000;
constexpr int32_t kPlay = 364;
constexpr int32_t kStop = 366;
constexpr std::size_t kOpenSize = 256;
constexpr std::size_t kPlaySize = 32;
constexpr std::size_t kPacketHead = 8;
// Sent to the device as the batch size and also used as the loop limit in ReceiveBatch, so the two
// must stay equal.
constexpr uint16_t kBatch = 200;

enum PacketType : uint8_t {
    kIgnored = 31,
    kWait = 111,
    kMedia = 127,
    kEnd = 239,
};

}  // namespace

// A payload length is a signed 16-bit value, at most 32767, so 32768 bytes hold the payload of any
// packet.
NewerPlayDialogue::NewerPlayDialogue(VideoPlayHelper& player, bool direct)
    : PlayDialogue(player, direct), m_buffer(kBufferSize), m_payload(32768)
{
}

// Adds the jump position, as seconds, to the recording's start time. The hour is not wrapped: a
// start at 23:30:00 and a jump of 3600 are sent as 24, 30, 0.
void NewerPlayDialogue::PutJumpTime(std::size_t offset)
{
    const TimeOfDay at =
        AddSeconds({m_info.startHour, m_info.startMinute, m_info.startSecond}, m_player.m_jumpPosition);
    m_buffer.PutUInt8(offset, static_cast<uint8_t>(at.hour));
    m_buffer.PutUInt8(offset + 1, static_cast<uint8_t>(at.minute));
    m_buffer.PutUInt8(offset + 2, static_cast<uint8_t>(at.second));
}

VideoPlayHelper::PlayState NewerPlayDialogue::Run()
{
    TFCardLog().Write(0, "File ID:{} play in {}", m_info.fileId, Route());
    PacketBuffer open(kOpenSize);
    {
        // Position and pending flag are handled under one lock, so a jump set under it falls
        // either wholly before this request or wholly after it.
        std::lock_guard<std::mutex> lock(m_player.m_jumpLock);
        std::size_t at = 16;
        if (m_direct) {
            m_buffer.PutInt32(0, kOpen);
            m_buffer.PutInt32(4, m_info.deviceId);
            m_buffer.PutInt32(8, m_info.session);
            m_buffer.PutInt32(12, m_info.fileId);
        } else {
            // The relay form puts its own head and the port first, which moves the date from 16 to
            // 74 and the time from 20 to 78.
            PutRelayHead(m_buffer, kOpen, m_info.deviceId);
            m_buffer.PutInt32(58, m_info.port);
            m_buffer.PutInt32(62, m_info.deviceId);
            m_buffer.PutInt32(66, m_info.session);
            m_buffer.PutInt32(70, m_info.fileId);
            at = 74;
        }
        m_buffer.PutUInt16(at, static_cast<uint16_t>(m_info.year));
        m_buffer.PutUInt8(at + 2, static_cast<uint8_t>(m_info.month));
        m_buffer.PutUInt8(at + 3, static_cast<uint8_t>(m_info.day));
        PutJumpTime(at + 4);
        // The open request already carries the current jump position, so an earlier jump needs no
        // request of its own; a later one sets the flag again and is served in the loop.
        m_player.m_jumpPending = false;
    }
    std::copy(m_buffer.data(), m_buffer.data() + kOpenSize, open.data());
    PacketBuffer reply(kOpenReplySize);
    if (const auto failed = Open(open, reply, "file ID:" + std::to_string(m_info.fileId)); failed != VideoPlayHelper::Frame)
        return failed;
    // The reply must have the right command, the success code at 4 and the requested file ID at 8;
    // anything else counts as a refusal.
    if (reply.Command() != kOpenReply || reply.Int32(4) != kOpened || reply.Int32(8) != m_info.fileId)
        return Report(VideoPlayHelper::OpenRefused);
    m_player.m_width = reply.UInt16(14);
    m_player.m_height = reply.UInt16(16);
    m_player.m_audioRate = reply.Int32(19);

    uint8_t sequence = 0;
    for (bool firstPass = true;; firstPass = false) {
        if (StopAsked()) {
            // The stop packet is the last message with command and file ID replaced, so bytes 8 to
            // 31 still hold what was sent before.
            PacketBuffer stop(kPlaySize);
            std::copy(m_buffer.data(), m_buffer.data() + kPlaySize, stop.data());
            stop.PutInt32(0, kStop);
            stop.PutInt32(4, m_info.fileId);
            Send(stop, kPlaySize);
            // When the device ended the stream, ReceiveBatch has already logged the finish, so
            // this line is left to a stop that came from elsewhere.
            if (!m_deviceEnded)
                TFCardLog().Write(0, "File ID:{} play Finish. [custom]", m_info.fileId);
            return Report(VideoPlayHelper::Ended);
        }
        // A full request goes out on the first pass and after a jump; on other passes the
        // acknowledgment of the previous batch keeps the stream going.
        bool request = firstPass;
        {
            std::lock_guard<std::mutex> lock(m_player.m_jumpLock);
            if (m_player.m_jumpPending) {
                // The new number lets ReceiveBatch tell packets of the old position from those of
                // the new one. It is one byte, so 255 is followed by 0.
                ++sequence;
                m_player.m_jumpPending = false;
                m_player.m_firstFrameAfterJump = true;
                // The rest of a half-received frame will never be fed, as its packets carry the
                // old number; the next payload has to start at a frame header.
                m_reassembly.Reset();
                request = true;
            }
            if (request) {
                // Clears what the open request or the last acknowledgment left behind, such as the
                // header word at 8.
                std::fill(m_buffer.data(), m_buffer.data() + kPlaySize, 0);
                m_buffer.PutInt32(0, kPlay);
                m_buffer.PutUInt8(4, 2);
                m_buffer.PutUInt8(5, sequence);
                m_buffer.PutUInt16(6, kBatch);
                m_buffer.PutInt32(12, m_info.fileId);
                m_buffer.PutUInt16(16, static_cast<uint16_t>(m_info.year));
                m_buffer.PutUInt8(18, static_cast<uint8_t>(m_info.month));
                m_buffer.PutUInt8(19, static_cast<uint8_t>(m_info.day));
                PutJumpTime(20);
            }
        }
        // Sent after the jump lock is released, so a slow connection does not hold up other users
        // of the lock.
        if (request) {
            const auto sent = Send(m_buffer, kPlaySize);
            if (!sent.ok)
                return SendFailed(sent);
        }
        if (!ReceiveBatch(sequence)) {
            if (m_direct)
                return Report(VideoPlayHelper::ReceiveFailed);
            Report(VideoPlayHelper::Ended);
            AskStop();
        }
        // Only the fields of the acknowledgment change: 16..22 repeat the last request.
        m_buffer.PutInt32(0, kPlay);
        m_buffer.PutUInt8(4, 2);
        m_buffer.PutUInt8(5, sequence);
        m_buffer.PutUInt16(6, kBatch);
        // These four bytes are zero in a fresh request; here they take the player's current header
        // word.
        m_buffer.PutInt32(8, m_player.m_headerWord);
        m_buffer.PutInt32(12, m_info.fileId);
        const auto sent = Send(m_buffer, kPlaySize);
        if (!sent.ok)
            return SendFailed(sent);
    }
}

// Reads packets until 200 of them have counted, the device ends the stream or something fails.
// Each packet is an 8-byte head with the type at 0, the sequence at 1 and the payload length at 4,
// followed by the payload.
bool NewerPlayDialogue::ReceiveBatch(uint8_t sequence)
{
    const auto deliver = [this](const char* frame, std::size_t length) { m_player.Deliver(frame, length); };
    int counted = 0;
    while (counted < kBatch) {
        char head[kPacketHead];
        auto received = Receive(head, kPacketHead);
        if (!received.ok) {
            TFCardLog().Write(1, "{} recv packet header error file id:{} error:{} recv:{}", Route(), m_info.fileId,
                              received.error.message(), received.bytes);
            Report(VideoPlayHelper::ReceiveFailed);
            return false;
        }
        const auto type = static_cast<uint8_t>(head[0]);
        const auto packetSequence = static_cast<uint8_t>(head[1]);
        int16_t length = 0;
        std::memcpy(&length, head + 4, sizeof length);
        // The payload is read before the packet is judged, even if it is then dropped; otherwise
        // the next head would be read from the middle of it.
        if (length > 0) {
            received = Receive(m_payload.data(), static_cast<std::size_t>(length));
            if (!received.ok) {
                TFCardLog().Write(1, "{} recv packet data error file id:{} error:{} recv:{}", Route(),
                                  m_info.fileId, received.error.message(), received.bytes);
                Report(VideoPlayHelper::ReceiveFailed);
                return false;
            }
        }
        // Skipped packets do not count towards the batch, and an old end packet cannot end the new
        // stream.
        if (packetSequence != sequence)
            continue;  // answers a request from before the last jump
        switch (type) {
        case kIgnored:
            break;
        case kWait:
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            break;
        case kMedia:
            // An empty media packet still counts, though there is nothing to feed.
            ++counted;
            if (length > 0 && !m_reassembly.Feed(m_payload.data(), static_cast<std::size_t>(length), deliver)) {
                Report(VideoPlayHelper::ReceiveFailed);
                return false;
            }
            break;
        case kEnd:
            // Returning true lets Run acknowledge once more; the stop flag then makes its next
            // pass send the stop packet and leave.
            AskStop();
            m_deviceEnded = true;
            TFCardLog().Write(0, "File ID:{} play Finish. [auto]", m_info.fileId);
            return true;
        default:
            // Packets of other types use up a place in the batch, but their payload is dropped.
            ++counted;
            break;
        }
    }
    return true;
}

}  // namespace YK::Protocol::Device::TFCard
