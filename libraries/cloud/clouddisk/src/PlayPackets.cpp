/*
 * Builds the fixed-size requests that verify, start, continue and stop a playback, and decodes the
 * reply, packet and frame heads that come back. The Make functions start from a zero-filled packet
 * and write each field at a fixed offset, mostly through Put; the Parse functions read with Get.
 * Both helpers work byte by byte, lowest byte first, so host byte order and alignment do not
 * matter. No Parse function checks a size: the caller must pass enough bytes.
 */
#include "clouddisk/PlayPackets.h"

#include <algorithm>
#include <cstring>

namespace YK::Protocol::CloudDisk::PlayPackets {
namespace {

template <typename T>
void Put(char* at, T value)
{
    using U = std::make_unsigned_t<T>;
    const U u = static_cast<U>(value);
    // The value 258 as int32_t becomes the bytes 02 01 00 00.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

template <typename T>
T Get(const char* at)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    // Without the step through unsigned char, a byte such as 0xFF could sign-extend and set all
    // the higher bits too.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(static_cast<U>(static_cast<unsigned char>(at[i])) << (8 * i));
    return static_cast<T>(u);
}

}  // namespace

VerifyRequest MakeVerify(bool microcosm, int32_t userId, const std::string& accessToken, int32_t deviceId,
                         int32_t channel, int32_t fileId)
{
    VerifyRequest r{};
    Put<int32_t>(&r[0], microcosm ? kMicrocosmVerifyCommand : kVerifyCommand);
    Put<int32_t>(&r[4], userId);
    // A longer token is cut to the field; a shorter one keeps zeros after it.
    std::memcpy(&r[8], accessToken.data(), std::min(accessToken.size(), kTokenField));
    Put<int32_t>(&r[72], deviceId);
    Put<uint16_t>(&r[76], static_cast<uint16_t>(channel & 0xFFFF));
    Put<int32_t>(&r[78], fileId);
    return r;
}

PlayRequest MakeStart(bool microcosm, uint8_t note, int32_t fileId, int64_t position, int32_t speed)
{
    PlayRequest r{};
    Put<int32_t>(&r[0], microcosm ? kMicrocosmPlayCommand : kPlayCommand);
    r[4] = static_cast<char>(kSubStart);
    r[5] = static_cast<char>(note);
    Put<int16_t>(&r[6], kWindow);
    Put<int32_t>(&r[12], fileId);
    Put<int64_t>(&r[16], position);
    r[31] = static_cast<char>(microcosm ? speed : 0);
    return r;
}

PlayRequest MakeContinue(uint8_t note, int32_t lastFrame, int32_t fileId)
{
    PlayRequest r{};
    Put<int32_t>(&r[0], kPlayCommand);
    r[4] = static_cast<char>(kSubContinue);
    r[5] = static_cast<char>(note);
    Put<int16_t>(&r[6], kWindow);
    Put<int32_t>(&r[8], lastFrame);
    Put<int32_t>(&r[12], fileId);
    return r;
}

// lastRequest must hold kPlaySize readable bytes. Note, window and file id carry over from it;
// only the command and sub-command change.
PlayRequest MakeStop(const char* lastRequest)
{
    PlayRequest r{};
    std::memcpy(r.data(), lastRequest, kPlaySize);
    Put<int32_t>(&r[0], kStopCommand);
    r[4] = static_cast<char>(kSubStop);
    return r;
}

VerifyReply ParseVerifyReply(const char* reply)
{
    return {Get<int32_t>(reply), Get<int32_t>(reply + 4), Get<int32_t>(reply + 19)};
}

bool VerifyAcceptedBy(const VerifyReply& reply, bool microcosm)
{
    return reply.command == (microcosm ? kMicrocosmVerifyAnswer : kVerifyAnswer) || reply.code == kVerifyAccepted;
}

PacketHead ParsePacketHead(const char* head)
{
    PacketHead h;
    h.type = static_cast<uint8_t>(head[0]);
    h.note = static_cast<uint8_t>(head[1]);
    // Signed, so a damaged head can give a negative length; StreamReceiver::Receive treats that as
    // no payload.
    h.length = Get<int16_t>(head + 4);
    h.flag = static_cast<uint8_t>(head[6]);
    return h;
}

FrameHead ParseFrameHead(const char* head)
{
    FrameHead h;
    h.number = Get<int32_t>(head);
    h.type = Get<uint16_t>(head + 4);
    h.width = Get<uint16_t>(head + 6);
    h.height = Get<uint16_t>(head + 8);
    h.timestamp = Get<uint64_t>(head + 10);
    h.length = Get<uint32_t>(head + 18);
    return h;
}

}  // namespace YK::Protocol::CloudDisk::PlayPackets
