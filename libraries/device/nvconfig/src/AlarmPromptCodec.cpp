/*
 * Translates alarm prompt settings between AlarmPromptInfo and the packets of the three routes.
 * Reads add one set of relative offsets to a base that depends on the route, while writes look up
 * a table of absolute offsets for the route. ReadSchedule gets its offsets from the caller, so it
 * also serves data where the schedule lies elsewhere. On a write, the area's place can hold the
 * thermal block instead.
 */
#include "AlarmPromptCodec.h"

#include "ThermalBlock.h"
#include "WireValues.h"

#include <algorithm>

namespace YK::Protocol::Device {

namespace {

// The largest size_t value, which no real offset reaches; in a WriteLayout it marks a field that
// the route does not have.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr int kMaxPeriods = 3;
constexpr std::size_t kSlotSize = 7;
constexpr std::size_t kAreaSize = 64;

// Read reply offsets from the start of the record's fields (8 on R and D, 9 on P).
constexpr std::size_t kGroupA = 0, kGroupAFlag = 4, kAlarmSound = 8, kGroupAValue = 12, kGroupB = 16,
                      kGroupBValue = 20, kGroupC = 24, kAlarmOn = 28, kGroupCFlag = 32, kGroupCFlag2 = 36,
                      kGroupCFlag3 = 40, kAreaOn = 44;
// Relative to the same base as the offsets above. Three slots of 7 bytes fill 46 to 66, so the
// area's dimensions follow at 67 and 68.
constexpr AlarmPromptCodec::ScheduleLayout kReadSchedule{45, 46, 67, 68, 69};

// Offsets from the start of the packet. Only the first word of each group is listed, because Write
// reaches the group's other words in steps of 4.
struct WriteLayout {
    std::size_t groupA, groupB, groupC, deviceId, extraFlag, extraFlag2, thermalValid, areaOn, periodCount, periodSlots,
        area;
    bool groupCFlag2;  // group C carries a third switch
};
// In each layout the slots end where the area begins: 176 + 21 = 197, 118 + 21 = 139 and 59 + 21 =
// 80.
constexpr WriteLayout kRelayWrite{126, 142, 150, 170, kNone, kNone, kNone, 174, 175, 176, 197, false};
constexpr WriteLayout kDirectWrite{68, 84, 92, 112, kNone, kNone, kNone, 116, 117, 118, 139, false};
constexpr WriteLayout kPlainWrite{13, 29, 37, kNone, 53, 54, 55, 57, 58, 59, 80, true};

const WriteLayout& WriteLayoutOf(ConfigRoute route)
{
    switch (route) {
    case ConfigRoute::Relay:
        return kRelayWrite;
    case ConfigRoute::Direct:
        return kDirectWrite;
    case ConfigRoute::Plain:
        break;
    }
    return kPlainWrite;
}

NVConfig::AlarmPeriod PeriodFromSlot(const PacketBuffer& data, std::size_t at)
{
    // The bytes are sign-extended: 23 stays 23, while 0xFF becomes -1 and not 255.
    const auto field = [&](std::size_t i) { return static_cast<int32_t>(static_cast<int8_t>(data.UInt8(at + i))); };
    NVConfig::AlarmPeriod period;
    period.enabled = data.UInt8(at) != 0;
    period.startHour = field(1);
    period.startMinute = field(2);
    period.startSecond = field(3);
    period.endHour = field(4);
    period.endMinute = field(5);
    period.endSecond = field(6);
    return period;
}

// Periods after the third are dropped. Slots without a period are not written and keep what the
// request holds, which is zero in a new packet.
void PutSlots(PacketBuffer& request, std::size_t at, const NVConfig::AlarmPromptInfo& info)
{
    int slot = 0;
    for (const auto& period : info.periods) {
        if (slot == kMaxPeriods)
            break;
        const std::size_t base = at + kSlotSize * slot++;
        // allDay clears only the switch byte; the six times of the period still go out.
        request.PutUInt8(base, !info.allDay && period.enabled ? 1 : 0);
        const int32_t times[] = {period.startHour, period.startMinute, period.startSecond,
                                 period.endHour,   period.endMinute,   period.endSecond};
        for (std::size_t i = 0; i < 6; ++i)
            request.PutUInt8(base + 1 + i, static_cast<uint8_t>(times[i] & 0xFF));
    }
}

}  // namespace

bool AlarmPromptCodec::ReadSchedule(const FieldReader& data, const ScheduleLayout& at,
                                    NVConfig::AlarmPromptInfo& info)
{
    data.SignedByte(at.periodCount, info.periodCount);
    data.SignedByte(at.areaRows, info.areaRows);
    data.SignedByte(at.areaCols, info.areaCols);
    // When the two dimension bytes are not both inside the data, the area in info is left as it
    // was.
    if (data.Fits(at.areaRows, 2)) {
        const bool valid = info.areaRows >= 0 && info.areaCols >= 0;
        // The signs are tested before the cast, because a negative row count would turn into a
        // huge size. With 8 rows and 8 columns, 64 bytes must fit from at.area on.
        const std::size_t cells = valid ? static_cast<std::size_t>(info.areaRows) * info.areaCols : 0;
        if (valid && data.Fits(at.area, cells)) {
            const std::string bytes = data.Bytes(at.area, cells);
            info.area.assign(bytes.begin(), bytes.end());
        } else {
            info.area.clear();
            info.areaRows = 0;
            info.areaCols = 0;
        }
    }

    info.periods.clear();
    bool enabled = false;
    // The count comes from a signed byte, so -1 becomes 0 and 5 becomes 3 here, while
    // info.periodCount keeps the reported value.
    const int count = std::clamp<int>(info.periodCount, 0, kMaxPeriods);
    for (int i = 0; i < count && data.Fits(at.periodSlots + kSlotSize * i, kSlotSize); ++i) {
        info.periods.push_back(PeriodFromSlot(data.packet(), at.periodSlots + kSlotSize * i));
        enabled = enabled || info.periods.back().enabled;
    }
    return enabled;
}

void AlarmPromptCodec::Read(const PacketBuffer& reply, ConfigRoute route, NVConfig::AlarmPromptInfo& info)
{
    const std::size_t base = route == ConfigRoute::Plain ? 9 : 8;
    const FieldReader data(reply);
    data.Switch(base + kGroupA, info.groupA);
    data.Switch(base + kGroupAFlag, info.groupAFlag);
    data.Switch(base + kAlarmSound, info.alarmSound);
    data.Int32(base + kGroupAValue, info.groupAValue);
    data.Switch(base + kGroupB, info.groupB);
    data.Int32(base + kGroupBValue, info.groupBValue);
    data.Switch(base + kGroupC, info.groupC);
    data.Switch(base + kAlarmOn, info.alarmOn);
    data.Switch(base + kGroupCFlag, info.groupCFlag);
    data.Switch(base + kGroupCFlag2, info.groupCFlag2);
    data.Switch(base + kGroupCFlag3, info.groupCFlag3);
    data.Byte(base + kAreaOn, info.areaOn);
    // Set before the early return, since a reply without the schedule part has no enabled period.
    // ReadSchedule does not run in that case, so periods and area keep what the caller had in
    // them.
    info.allDay = true;
    if (info.areaOn == 0)
        return;
    // Moves the relative layout to the route's base: the period count lies at 8 + 45 = 53 on the
    // relay and direct routes, and at 54 on the plain one.
    const ScheduleLayout at{base + kReadSchedule.periodCount, base + kReadSchedule.periodSlots,
                            base + kReadSchedule.areaRows, base + kReadSchedule.areaCols, base + kReadSchedule.area};
    if (ReadSchedule(data, at, info))
        info.allDay = false;
}

void AlarmPromptCodec::Write(PacketBuffer& request, ConfigRoute route, const NVConfig::AlarmPromptInfo& info,
                             const LoginInfo& login)
{
    using WireValues::Switch;
    const WriteLayout& at = WriteLayoutOf(route);

    request.PutInt32(at.groupA, Switch(info.groupA));
    // The details of a group that is off are not written, so a new packet carries zeros there,
    // whatever info holds.
    if (info.groupA) {
        request.PutInt32(at.groupA + 4, Switch(info.groupAFlag));
        request.PutInt32(at.groupA + 8, Switch(info.alarmSound));
        request.PutInt32(at.groupA + 12, info.groupAValue);
    }
    request.PutInt32(at.groupB, Switch(info.groupB));
    if (info.groupB)
        request.PutInt32(at.groupB + 4, info.groupBValue);
    request.PutInt32(at.groupC, Switch(info.groupC));
    if (info.groupC) {
        request.PutInt32(at.groupC + 4, Switch(info.alarmOn));
        request.PutInt32(at.groupC + 8, Switch(info.groupCFlag));
        if (at.groupCFlag2)
            request.PutInt32(at.groupC + 12, Switch(info.groupCFlag2));
    }

    // The plain layout has no such field; that route's head already holds this id at offset 4.
    if (at.deviceId != kNone)
        request.PutInt32(at.deviceId, login.id);
    // One test covers both flags, because each layout has either both offsets or neither.
    if (at.extraFlag != kNone) {
        request.PutUInt8(at.extraFlag, info.extraFlag ? 1 : 0);
        request.PutUInt8(at.extraFlag2, info.extraFlag2 ? 1 : 0);
    }
    // Only the plain layout has this offset, so the other two routes send no thermal settings,
    // even for a thermal device.
    const bool thermal = at.thermalValid != kNone && login.thermalCapable;
    if (thermal)
        request.PutUInt8(at.thermalValid, info.thermalValid ? 1 : 0);

    request.PutUInt8(at.areaOn, info.areaOn);
    request.PutUInt8(at.periodCount, static_cast<uint8_t>(info.periodCount));
    PutSlots(request, at.periodSlots, info);
    // Block and area start at the same offset, so a write carries one or the other.
    if (thermal && info.thermalValid) {
        ThermalBlock::Put(request, at.area, info);
    } else {
        // The smaller size keeps the end iterator inside the vector and the text inside its field:
        // an area of 100 bytes sends 64, one of 10 sends 10.
        const std::size_t sent = std::min(info.area.size(), kAreaSize);
        request.PutText(at.area, kAreaSize, std::string(info.area.begin(), info.area.begin() + sent));
    }
}

}  // namespace YK::Protocol::Device
