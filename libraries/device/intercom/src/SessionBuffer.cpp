/*
 * Lays out a talk session's packets in one PacketBuffer: the direct or relayed open request, the
 * keep-alive and the audio. Each writer sets just its own fields, so the order of calls decides
 * what the other bytes hold, and Opened has to run before a later packet overwrites the reply.
 */
#include "SessionBuffer.h"

#include "devicecommon/PacketConventions.h"

#include <algorithm>
#include <cstring>

namespace YK::Protocol::Device {

namespace {

// The five body fields follow each other four bytes apart: 58, 62, 66, 70 and 74.
constexpr std::size_t kRelayPort = kRelayBodyOffset;  // 58
constexpr std::size_t kRelayDeviceId = kRelayBodyOffset + 4;
constexpr std::size_t kRelaySession = kRelayBodyOffset + 8;
constexpr std::size_t kRelaySessionExtra = kRelayBodyOffset + 12;
constexpr std::size_t kRelayOne = kRelayBodyOffset + 16;

constexpr std::size_t kPacketCount = 4;
constexpr std::size_t kPacketIndex = 5;
constexpr std::size_t kPacketType = 6;
// Two bytes, 13 and 14; the batch number at 15 then closes the 16-byte head.
constexpr std::size_t kAudioLength = 13;
constexpr std::size_t kBatchNumber = 15;

}  // namespace

SessionBuffer::SessionBuffer() : m_bytes(kSize) {}

void SessionBuffer::WriteDirectOpen(const LoginInfo& login)
{
    m_bytes.PutInt32(0, kOpen);
    m_bytes.PutInt32(4, login.id);
    m_bytes.PutInt32(8, login.session);
    m_bytes.PutInt32(12, 1);
}

void SessionBuffer::WriteRelayOpen(const LoginInfo& login)
{
    PutRelayHead(m_bytes, kOpen, login.id);
    m_bytes.PutInt32(kRelayPort, login.port);
    m_bytes.PutInt32(kRelayDeviceId, login.id);
    m_bytes.PutInt32(kRelaySession, login.session);
    m_bytes.PutInt32(kRelaySessionExtra, login.sessionExtra);
    m_bytes.PutInt32(kRelayOne, 1);
}

bool SessionBuffer::Opened(bool direct) const
{
    return m_bytes.Command() == kOpenReply && m_bytes.Int32(4) == (direct ? kDirectOpened : kRelayOpened);
}

void SessionBuffer::WriteKeepAlive()
{
    // The other 252 bytes sent are left from earlier packets, old audio included.
    m_bytes.PutInt32(0, kKeepAlive);
}

std::size_t SessionBuffer::WriteAudioPacket(uint8_t count, uint8_t index, uint8_t batchNumber, const char* audio,
                                            std::size_t size)
{
    // The memcpy below bypasses PacketBuffer's range checks, so this limit keeps it inside: 16 +
    // 496 = 512.
    size = std::min(size, kMaxAudioBytes);
    m_bytes.PutInt32(0, kAudio);
    m_bytes.PutUInt8(kPacketCount, count);
    m_bytes.PutUInt8(kPacketIndex, index);
    m_bytes.PutUInt8(kPacketType, kAudioType);
    m_bytes.PutUInt16(kAudioLength, static_cast<uint16_t>(size));
    m_bytes.PutUInt8(kBatchNumber, batchNumber);
    // memcpy must not be given a null pointer, even for zero bytes.
    if (size > 0)
        std::memcpy(m_bytes.data() + kAudioHeadSize, audio, size);
    return kAudioHeadSize + size;
}

}  // namespace YK::Protocol::Device
