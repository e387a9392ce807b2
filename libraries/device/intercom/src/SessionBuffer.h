#pragma once
// The one buffer a talk session builds all its packets in. The open request is written
// first, the open reply lands on its first bytes, and each later packet overwrites only
// its own fields: every other byte keeps what the session left there before, as the
// devices expect.
#include "devicecommon/PacketBuffer.h"
#include "deviceinfo/DeviceInfo.h"

#include <cstddef>
#include <cstdint>

namespace YK::Protocol::Device {

class SessionBuffer {
public:
    static constexpr std::size_t kSize = 512;
    static constexpr std::size_t kOpenRequestSize = 256;
    static constexpr std::size_t kKeepAliveSize = 256;
    static constexpr std::size_t kDirectReplySize = 8;
    static constexpr std::size_t kRelayReplySize = 32;
    static constexpr std::size_t kAudioHeadSize = 16;
    static constexpr std::size_t kMaxAudioBytes = kSize - kAudioHeadSize;  // 496

    static constexpr int32_t kOpen = 377;
    static constexpr int32_t kOpenReply = 477;
    static constexpr int32_t kDirectOpened = 1001;
    static constexpr int32_t kRelayOpened = 1000;
    static constexpr int32_t kKeepAlive = 188;
    static constexpr int32_t kAudio = 180;
    static constexpr uint8_t kAudioType = 22;

    // Owner thread. Zero-filled.
    SessionBuffer();

    // Owner thread. The open request on the device's own address.
    void WriteDirectOpen(const LoginInfo& login);
    // Owner thread. The open request through a relay server.
    void WriteRelayOpen(const LoginInfo& login);
    // Owner thread. Whether the reply received onto the first bytes opened the talk.
    bool Opened(bool direct) const;
    // Owner thread. The keep-alive: the command word alone changes.
    void WriteKeepAlive();
    // Owner thread. Packet index of count in batch batchNumber, with size audio bytes
    // (at most kMaxAudioBytes, more are cut); the bytes to send from data().
    std::size_t WriteAudioPacket(uint8_t count, uint8_t index, uint8_t batchNumber, const char* audio,
                                 std::size_t size);

    // Owner thread.
    char* data() { return m_bytes.data(); }
    const char* data() const { return m_bytes.data(); }

private:
    PacketBuffer m_bytes;
};

}  // namespace YK::Protocol::Device
