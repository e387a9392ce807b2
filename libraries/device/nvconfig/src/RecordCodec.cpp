/*
 * Moves the recording settings between RecordInfo and the packets of the three routes. Replies
 * share one field order that merely starts a byte later on the plain route, so Read adds a base to
 * fixed offsets. Requests differ in their gaps and device ids, so Write looks up each offset in a
 * table.
 */
#include "RecordCodec.h"

#include "FieldReader.h"
#include "WireValues.h"

namespace YK::Protocol::Device {

namespace {

// Marks a field that a route's request does not have; Write skips it.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct WriteLayout {
    std::size_t autoRecord, alarmRecord, param, deviceId, deviceIdAgain, param2, recordAudio;
};
// Entries follow the member order, not the packet order: on the direct route deviceIdAgain at 88
// lies behind param2 at 84 and recordAudio at 86.
constexpr WriteLayout kRelayWrite{126, 130, 134, 138, kNone, 142, 144};
constexpr WriteLayout kDirectWrite{68, 72, 76, 80, 88, 84, 86};
constexpr WriteLayout kPlainWrite{13, 17, 21, kNone, kNone, 25, 27};

}  // namespace

void RecordCodec::Read(const PacketBuffer& reply, ConfigRoute route, NVConfig::RecordInfo& info)
{
    // Offsets from the start of the record's fields (8 on R and D, 9 on P).
    const std::size_t base = route == ConfigRoute::Plain ? 9 : 8;
    const FieldReader data(reply);
    data.Switch(base + 0, info.autoRecord, WireValues::kRecordOn);
    data.Switch(base + 4, info.alarmRecord, WireValues::kRecordOn);
    data.Int32(base + 8, info.param);
    data.Int32(base + 12, info.totalMB);
    data.Int32(base + 16, info.freeMB);
    // The seven days end at base + 26 and the byte at base + 27 is left unread, so on the relay
    // route the days are 28 to 34 and param2 starts at 36.
    for (std::size_t i = 0; i < 7; ++i)
        data.Byte(base + 20 + i, info.days[i]);
    data.UInt16(base + 28, info.param2);
    data.Switch16(base + 30, info.recordAudio, WireValues::kOn);
    data.Int16(base + 32, info.extraValue);
    data.Byte(base + 34, info.state);
    // Derived from info.days afterwards, so days that a short reply did not supply count with the
    // values they had.
    info.hasDays = false;
    for (const uint8_t day : info.days)
        info.hasDays = info.hasDays || day != 0;
}

void RecordCodec::Write(PacketBuffer& request, ConfigRoute route, const NVConfig::RecordInfo& info,
                        const LoginInfo& login)
{
    const WriteLayout& at = route == ConfigRoute::Relay ? kRelayWrite
        : route == ConfigRoute::Direct                  ? kDirectWrite
                                                        : kPlainWrite;
    request.PutInt32(at.autoRecord, WireValues::RecordSwitch(info.autoRecord));
    request.PutInt32(at.alarmRecord, WireValues::RecordSwitch(info.alarmRecord));
    request.PutInt32(at.param, info.param);
    // Gives two copies of the id on the direct route, one on the relay and none on the plain
    // route.
    for (const std::size_t offset : {at.deviceId, at.deviceIdAgain}) {
        if (offset != kNone)
            request.PutInt32(offset, login.id);
    }
    request.PutUInt16(at.param2, info.param2);
    request.PutUInt16(at.recordAudio, static_cast<uint16_t>(WireValues::Switch(info.recordAudio)));
}

}  // namespace YK::Protocol::Device
