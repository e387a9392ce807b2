#pragma once
// The cloud-disk playback wire: fixed-size little-endian requests, the verify reply,
// 8-byte stream packet heads and the 22-byte heads of the frames inside media payloads.
#include <array>
#include <cstdint>
#include <string>

namespace YK::Protocol::CloudDisk::PlayPackets {

constexpr int32_t kVerifyCommand = 200;
constexpr int32_t kMicrocosmVerifyCommand = 202;
constexpr int32_t kVerifyAnswer = 300;
constexpr int32_t kMicrocosmVerifyAnswer = 302;
constexpr int32_t kVerifyAccepted = 1000;
constexpr int32_t kVerifyRefusedApart = -1008;
constexpr int32_t kPlayCommand = 201;
constexpr int32_t kMicrocosmPlayCommand = 204;
constexpr int32_t kStopCommand = 202;
constexpr uint8_t kSubStart = 1;
constexpr uint8_t kSubContinue = 2;
constexpr uint8_t kSubStop = 3;
constexpr int16_t kWindow = 200;

constexpr uint8_t CLOUDDISK_PACKET_TYPE_WAIT = 111;
constexpr uint8_t CLOUDDISK_PACKET_FLAG_MEDIA = 127;
constexpr uint8_t CLOUDDISK_PACKET_TYPE_FINISH = 239;
constexpr uint8_t kFinishFlag = 239;  // the flag byte that ends a condensed recording

constexpr std::size_t kVerifySize = 128;
constexpr std::size_t kPlaySize = 32;
constexpr std::size_t kPacketHeadSize = 8;
constexpr std::size_t kFrameHeadSize = 22;
constexpr std::size_t kTokenField = 64;
constexpr uint32_t kMaxFrameBody = 16u << 20;  // larger bodies end the session

using VerifyRequest = std::array<char, kVerifySize>;
using PlayRequest = std::array<char, kPlaySize>;

struct VerifyReply {
    int32_t command = 0;
    int32_t code = 0;
    int32_t sampleRate = 0;
};

struct PacketHead {
    uint8_t type = 0;
    uint8_t note = 0;
    int16_t length = 0;  // 0 or less: no payload
    uint8_t flag = 0;
};

struct FrameHead {
    int32_t number = 0;
    uint16_t type = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint64_t timestamp = 0;  // milliseconds since 1970
    uint32_t length = 0;
};

// Any thread. A token longer than its 64-byte field is cut to the field.
VerifyRequest MakeVerify(bool microcosm, int32_t userId, const std::string& accessToken, int32_t deviceId,
                         int32_t channel, int32_t fileId);
// Any thread.
PlayRequest MakeStart(bool microcosm, uint8_t note, int32_t fileId, int64_t position, int32_t speed);
// Any thread.
PlayRequest MakeContinue(uint8_t note, int32_t lastFrame, int32_t fileId);
// Any thread. The first 32 bytes of the request sent last, turned into a stop request.
PlayRequest MakeStop(const char* lastRequest);

// Any thread. reply holds kVerifySize bytes.
VerifyReply ParseVerifyReply(const char* reply);
// Any thread.
bool VerifyAcceptedBy(const VerifyReply& reply, bool microcosm);
// Any thread. head holds kPacketHeadSize bytes.
PacketHead ParsePacketHead(const char* head);
// Any thread. head holds kFrameHeadSize bytes.
FrameHead ParseFrameHead(const char* head);

}  // namespace YK::Protocol::CloudDisk::PlayPackets
