// The settings records against their wire tables, packet by packet: replies made here
// byte by byte, requests checked byte by byte.
#include "AlarmPromptCodec.h"
#include "DateTimeCodec.h"
#include "RecordCodec.h"
#include "ThermalCodec.h"
#include "VersionCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace YK::Protocol::Device;
using AlarmPromptInfo = NVConfig::AlarmPromptInfo;
using AlarmPeriod = NVConfig::AlarmPeriod;

namespace {

// The words for on and off in the alarm records. The recording switches use 1100 and 1200 instead,
// apart from recordAudio, which is 1000 when on.
constexpr int32_t kOn = 1000;
constexpr int32_t kOff = 1001;

// Minutes and seconds are fixed at 1, 2, 3 and 4, all different, so that swapped bytes show up in
// the comparison of a whole slot.
AlarmPeriod Period(bool enabled, int startHour, int endHour)
{
    AlarmPeriod period;
    period.enabled = enabled;
    period.startHour = startHour;
    period.startMinute = 1;
    period.startSecond = 2;
    period.endHour = endHour;
    period.endMinute = 3;
    period.endSecond = 4;
    return period;
}

// A caller's record with a schedule that a read must leave or replace.
AlarmPromptInfo CallersAlarm()
{
    AlarmPromptInfo info;
    info.periodCount = 1;
    info.periods = {Period(true, 20, 8)};
    info.areaRows = 2;
    info.areaCols = 2;
    info.area = {1, 2, 3, 4};
    return info;
}

// An alarm reply on the relay or direct route (fields from 8) with the area part.
PacketBuffer AlarmReply(int8_t periodCount, const std::vector<std::vector<uint8_t>>& slots, int8_t rows, int8_t cols,
                        std::size_t size = 412, std::size_t base = 8)
{
    // Offsets below count from base: 8 on the relay and direct routes, 9 on the plain one, whose
    // replies are also shorter (256 bytes).
    PacketBuffer reply(size);
    reply.PutInt32(0, 221);
    reply.PutInt32(4, 1001);
    // Eleven words, on at even places and off at odd ones, so that neighbouring switches differ
    // and a read that is one word off gives the wrong answer.
    for (std::size_t i = 0; i < 11; ++i)
        reply.PutInt32(base + 4 * i, i % 2 == 0 ? kOn : kOff);
    reply.PutUInt8(base + 44, 1);
    reply.PutUInt8(base + 45, static_cast<uint8_t>(periodCount));
    // Three slots at most: 46 + 3 * 7 = 67, where the dimensions begin.
    for (std::size_t s = 0; s < slots.size(); ++s)
        reply.PutText(base + 46 + 7 * s, 7, std::string(slots[s].begin(), slots[s].end()));
    reply.PutUInt8(base + 67, static_cast<uint8_t>(rows));
    reply.PutUInt8(base + 68, static_cast<uint8_t>(cols));
    // Fills the area and the rest of the reply with the low byte of each offset, so that an area
    // copied from the wrong place does not match.
    for (std::size_t i = base + 69; i < size; ++i)
        reply.PutUInt8(i, static_cast<uint8_t>(i));
    return reply;
}

// Gives the bytes as unsigned numbers, so they can be compared with a plain list and values from
// 0x80 up do not turn negative.
std::vector<uint8_t> Bytes(const PacketBuffer& packet, std::size_t offset, std::size_t size)
{
    const std::string bytes = packet.Bytes(offset, size);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The string search goes by length and does not stop at a zero byte, so the whole range is
// examined.
bool AllZero(const PacketBuffer& packet, std::size_t offset, std::size_t size)
{
    return packet.Bytes(offset, size).find_first_not_of('\0') == std::string::npos;
}

// The id is the one the write tests look for in the packets. The session and address stay unset,
// since these tests call the codecs without a connection.
LoginInfo Login(bool thermalCapable = false)
{
    LoginInfo login;
    login.id = 1234567;
    login.thermalCapable = thermalCapable;
    return login;
}

}  // namespace

// With the area byte at 0 the schedule part of the reply is ignored: neither the count of 2 nor
// the 3 x 3 grid may reach the caller's record. The switches in front of it are still read, and
// allDay becomes true.
TEST(AlarmPromptRead, AreaByteZeroKeepsTheCallersSchedule)
{
    PacketBuffer reply = AlarmReply(2, {{1, 1, 2, 3, 4, 5, 6}}, 3, 3);
    reply.PutUInt8(8 + 44, 0);
    AlarmPromptInfo info = CallersAlarm();
    AlarmPromptCodec::Read(reply, ConfigRoute::Relay, info);
    EXPECT_TRUE(info.allDay);
    EXPECT_TRUE(info.groupA);
    EXPECT_FALSE(info.groupAFlag);
    EXPECT_EQ(info.periodCount, 1);
    ASSERT_EQ(info.periods.size(), 1u);
    EXPECT_EQ(info.periods.front().startHour, 20);
    EXPECT_EQ(info.areaRows, 2);
    EXPECT_EQ(info.area, (std::vector<char>{1, 2, 3, 4}));
}

// allDay is true exactly when none of the periods read is enabled, which includes an empty list.
// The count is stored as it came, even 4 or -1, while the list holds three periods at most and
// none for a negative count.
TEST(AlarmPromptRead, PeriodsDecideAllDay)
{
    struct Case {
        const char* name;
        int8_t count;
        std::vector<std::vector<uint8_t>> slots;
        bool allDay;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {"no period", 0, {{1, 1, 2, 3, 4, 5, 6}}, true, {}},
        {"second of two enabled", 2, {{0, 20, 0, 0, 8, 0, 0}, {1, 8, 0, 0, 20, 0, 0}}, false, {false, true}},
        {"none of two enabled", 2, {{0, 1, 0, 0, 2, 0, 0}, {0, 3, 0, 0, 4, 0, 0}}, true, {false, false}},
        {"four announced, three slots", 4, {{0, 1, 0, 0, 2, 0, 0}, {0, 3, 0, 0, 4, 0, 0}, {1, 5, 0, 0, 6, 0, 0}},
         false, {false, false, true}},
        {"negative count", -1, {{1, 1, 2, 3, 4, 5, 6}}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with one enabled period from 20 to 8, so a case that expects an empty list also
        // proves that the old one was cleared.
        AlarmPromptInfo info = CallersAlarm();
        AlarmPromptCodec::Read(AlarmReply(c.count, c.slots, 0, 0), ConfigRoute::Direct, info);
        EXPECT_EQ(info.allDay, c.allDay);
        EXPECT_EQ(info.periodCount, c.count);
        ASSERT_EQ(info.periods.size(), c.enabled.size());
        std::size_t i = 0;
        for (const auto& period : info.periods) {
            EXPECT_EQ(period.enabled, c.enabled[i]);
            EXPECT_EQ(period.startHour, c.slots[i][1]);
            EXPECT_EQ(period.endHour, c.slots[i][4]);
            ++i;
        }
    }
}

TEST(AlarmPromptRead, SlotBytesAreSignedAndFieldsFollowTheRoute)
{
    AlarmPromptInfo info;
    // The enabled byte 7 counts as true, since it only has to differ from zero. The others are
    // signed: 0xFF reads as -1 and 0x80 as -128. Base 9 goes with the plain route; the wrong base
    // would shift the fields by one byte.
    AlarmPromptCodec::Read(AlarmReply(1, {{7, 23, 59, 0xFF, 0, 0x80, 1}}, 0, 0, 256, 9), ConfigRoute::Plain, info);
    ASSERT_EQ(info.periods.size(), 1u);
    const AlarmPeriod& p = info.periods.front();
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.startHour, 23);
    EXPECT_EQ(p.startMinute, 59);
    EXPECT_EQ(p.startSecond, -1);
    EXPECT_EQ(p.endMinute, -128);
    EXPECT_TRUE(info.groupA);
    EXPECT_FALSE(info.groupAFlag);
    EXPECT_TRUE(info.groupCFlag3);
}

// The limit is the end of the reply. On the relay route the area starts at 8 + 69 = 77, which
// leaves 412 - 77 = 335 bytes: 5 x 67 = 335 just fits, 6 x 56 = 336 does not. On the plain route
// 256 - 78 = 178 bytes are left for the 10000 of 100 x 100.
TEST(AlarmPromptRead, AreaIsReadOnlyWhenItFitsTheReply)
{
    struct Case {
        const char* name;
        std::size_t size;
        int8_t rows, cols;
        std::size_t cells;  // 0: no area
        std::size_t base;
        ConfigRoute route;
    };
    const Case cases[] = {
        {"8 x 8", 412, 8, 8, 64, 8, ConfigRoute::Relay},
        {"fills the reply", 412, 5, 67, 335, 8, ConfigRoute::Relay},
        {"one byte too many", 412, 6, 56, 0, 8, ConfigRoute::Relay},
        {"oversized on the plain reply", 256, 100, 100, 0, 9, ConfigRoute::Plain},
        {"negative rows", 412, -2, 8, 0, 8, ConfigRoute::Direct},
        {"negative columns", 412, 2, -8, 0, 8, ConfigRoute::Direct},
        {"empty", 412, 0, 5, 0, 8, ConfigRoute::Direct},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The caller's 2 x 2 area must be gone in every case, also where the reply has none to
        // offer.
        AlarmPromptInfo info = CallersAlarm();
        const PacketBuffer reply = AlarmReply(0, {}, c.rows, c.cols, c.size, c.base);
        AlarmPromptCodec::Read(reply, c.route, info);
        ASSERT_EQ(info.area.size(), c.cells);
        if (c.cells > 0) {
            EXPECT_EQ(info.areaRows, c.rows);
            EXPECT_EQ(info.areaCols, c.cols);
            // Compares with the reply's own bytes at the start of the area, where AlarmReply put a
            // different value at neighbouring offsets.
            EXPECT_EQ(std::string(info.area.begin(), info.area.end()), reply.Bytes(c.base + 69, c.cells));
        } else if (c.rows * c.cols != 0) {
            // A grid that cannot be had is no grid at all.
            EXPECT_EQ(info.areaRows, 0);
            EXPECT_EQ(info.areaCols, 0);
        }
    }
}

// The three groups lie 16 and 24 bytes from the first on every route; only the start differs.
// Group A is off here while its flag, sound and value are set, so those settings must not leak
// into the packet.
TEST(AlarmPromptWrite, GroupsOnEveryRoute)
{
    AlarmPromptInfo info;
    info.groupA = false;
    info.groupAFlag = true;
    info.alarmSound = true;
    info.groupAValue = 77;
    info.groupB = true;
    info.groupBValue = 5;
    info.groupC = true;
    info.alarmOn = true;
    info.groupCFlag = false;
    info.groupCFlag2 = true;
    struct Case {
        ConfigRoute route;
        std::size_t groupA, groupB, groupC, groupCSize;
    };
    for (const Case& c : {Case{ConfigRoute::Relay, 126, 142, 150, 12}, Case{ConfigRoute::Direct, 68, 84, 92, 12},
                          Case{ConfigRoute::Plain, 13, 29, 37, 16}}) {
        SCOPED_TRACE(static_cast<int>(c.route));
        PacketBuffer request(412);
        AlarmPromptCodec::Write(request, c.route, info, Login());
        // Group A off: 1001 and twelve zero bytes whatever its switches hold.
        EXPECT_EQ(request.Int32(c.groupA), kOff);
        EXPECT_TRUE(AllZero(request, c.groupA + 4, 12));
        EXPECT_EQ(request.Int32(c.groupB), kOn);
        EXPECT_EQ(request.Int32(c.groupB + 4), 5);
        EXPECT_EQ(request.Int32(c.groupC), kOn);
        // The words of group C follow its main switch in the order alarmOn, groupCFlag,
        // groupCFlag2.
        EXPECT_EQ(request.Int32(c.groupC + 4), kOn);
        EXPECT_EQ(request.Int32(c.groupC + 8), kOff);
        if (c.groupCSize == 16) {
            EXPECT_EQ(request.Int32(c.groupC + 12), kOn);
        } else {
            EXPECT_TRUE(AllZero(request, c.groupC + 12, 4));  // groupCFlag2 goes on the plain route only
        }
    }
}

// The counterpart with group A on: now its flag, sound and value go out, the value as a signed
// word. The schedule is longer than the packet has room for, with four periods and 100 cells.
TEST(AlarmPromptWrite, DeviceIdScheduleAndArea)
{
    AlarmPromptInfo info;
    info.groupA = true;
    info.groupAFlag = false;
    info.alarmSound = true;
    info.groupAValue = -3;
    info.areaOn = 1;
    info.periodCount = 4;
    info.periods = {Period(true, 20, 8), Period(false, 1, 2), Period(true, 3, 4), Period(true, 5, 6)};
    info.area.assign(100, 0);
    // Cells hold 1 to 100, none of them zero, so a cell written past the 64 that travel would show
    // in the zero check behind the area.
    for (std::size_t i = 0; i < info.area.size(); ++i)
        info.area[i] = static_cast<char>(i + 1);

    struct Case {
        ConfigRoute route;
        std::size_t groupA, deviceId, areaOn, slots, area;
    };
    // In the request the area follows straight on the slots, 176 + 21 = 197 on the relay route,
    // with no rows and columns between them as in the reply. A deviceId of 0 marks the plain
    // route, where no id is checked.
    for (const Case& c : {Case{ConfigRoute::Relay, 126, 170, 174, 176, 197},
                          Case{ConfigRoute::Direct, 68, 112, 116, 118, 139}, Case{ConfigRoute::Plain, 13, 0, 57, 59, 80}}) {
        SCOPED_TRACE(static_cast<int>(c.route));
        PacketBuffer request(412);
        AlarmPromptCodec::Write(request, c.route, info, Login());
        if (c.deviceId != 0) {
            EXPECT_EQ(request.Int32(c.deviceId), 1234567);
        }
        EXPECT_EQ(request.UInt8(c.areaOn), 1);
        EXPECT_EQ(request.UInt8(c.areaOn + 1), 4);  // sent as the caller set it
        // The first three periods; the fourth does not travel.
        EXPECT_EQ(Bytes(request, c.slots, 21),
                  (std::vector<uint8_t>{1, 20, 1, 2, 8, 3, 4, 0, 1, 1, 2, 2, 3, 4, 1, 3, 1, 2, 4, 3, 4}));
        EXPECT_EQ(request.Bytes(c.area, 64), std::string(info.area.begin(), info.area.begin() + 64));
        EXPECT_TRUE(AllZero(request, c.area + 64, 412 - c.area - 64));
        EXPECT_EQ(request.Int32(c.groupA), kOn);
        EXPECT_EQ(request.Int32(c.groupA + 4), kOff);
        EXPECT_EQ(request.Int32(c.groupA + 8), kOn);
        EXPECT_EQ(request.Int32(c.groupA + 12), -3);
    }
}

// allDay is sent by clearing the enabled byte of the periods, not by leaving them out: their hours
// still travel, so the schedule is not lost on the device's side of the packet.
TEST(AlarmPromptWrite, AllDayEmptyListAndShortArea)
{
    AlarmPromptInfo info;
    info.allDay = true;
    info.periodCount = 2;
    info.periods = {Period(true, 20, 8), Period(true, 1, 2)};
    info.area = {9, 8, 7, 6, 5, 4, 3, 2, 1, 9};
    PacketBuffer request(412);
    AlarmPromptCodec::Write(request, ConfigRoute::Direct, info, Login());
    // Slots start at 118, and 118 + 7 = 125 is the enabled byte of the second one. Both periods
    // are enabled in the record, yet 0 is sent.
    EXPECT_EQ(request.UInt8(118), 0);
    EXPECT_EQ(request.UInt8(125), 0);
    EXPECT_EQ(request.UInt8(119), 20);
    EXPECT_EQ(request.Bytes(139, 10), std::string(info.area.begin(), info.area.end()));
    // Ten cells were given, so the other 54 of the 64 bytes must be zero.
    EXPECT_TRUE(AllZero(request, 149, 54));

    // Only the list is emptied. periodCount still says 2 and is sent like that, while the three
    // slots stay zero.
    info.periods.clear();
    PacketBuffer empty(412);
    AlarmPromptCodec::Write(empty, ConfigRoute::Direct, info, Login());
    EXPECT_EQ(empty.UInt8(117), 2);
    EXPECT_TRUE(AllZero(empty, 118, 21));
}

// On the plain route the thermal block and the area share byte 80. The block goes there only if
// the login is thermal capable and thermalValid is set, and byte 55 tells which of the two was
// sent. Bytes 53 and 54 carry extraFlag and extraFlag2 in either case.
TEST(AlarmPromptWrite, PlainThermalBlockOnlyForThermalDevicesThatUseIt)
{
    AlarmPromptInfo info;
    info.extraFlag = true;
    info.extraFlag2 = false;
    info.thermalValid = true;
    info.thermal1On = true;
    info.thermal1Flag = false;
    info.thermal1Value = 0x1234;
    info.thermal1Flag2 = true;
    info.thermal2On = true;
    info.thermal2Flag = true;
    info.thermal2Value = 0xBEEF;
    info.thermal2Flag2 = false;
    info.thermalFlag = true;
    info.thermalFlag2 = true;
    // A value that the block does not contain, so that area bytes are easy to tell from thermal
    // ones.
    info.area.assign(64, 0x55);

    struct Case {
        bool capable, valid;
        uint8_t byte55;
        bool block;
    };
    for (const Case& c : {Case{true, true, 1, true}, Case{true, false, 0, false}, Case{false, true, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.capable) + std::to_string(c.valid));
        info.thermalValid = c.valid;
        PacketBuffer request(256);
        AlarmPromptCodec::Write(request, ConfigRoute::Plain, info, Login(c.capable));
        EXPECT_EQ(request.UInt8(53), 1);
        EXPECT_EQ(request.UInt8(54), 0);
        EXPECT_EQ(request.UInt8(55), c.byte55);
        if (c.block) {
            // Both values go low byte first: 0x1234 as 0x34, 0x12 and 0xBEEF as 0xEF, 0xBE.
            EXPECT_EQ(Bytes(request, 80, 12),
                      (std::vector<uint8_t>{1, 0, 0x34, 0x12, 1, 1, 1, 0xEF, 0xBE, 0, 1, 1}));
            // The block replaces the area as a whole; no cells are left behind its twelve bytes.
            EXPECT_TRUE(AllZero(request, 92, 256 - 92));
        } else {
            EXPECT_EQ(request.Bytes(80, 64), std::string(64, 0x55));
        }
    }

    // The relay and direct writes carry neither the switches nor the block.
    PacketBuffer direct(412);
    AlarmPromptCodec::Write(direct, ConfigRoute::Direct, info, Login(true));
    EXPECT_EQ(direct.Bytes(139, 64), std::string(64, 0x55));
}

// Offsets count from the base of the route, as in the alarm reply. The two presets cover opposite
// rules: extraByte is not part of this reply and keeps its 9, while hasDays is worked out anew on
// each read.
TEST(RecordCodec, ReadFieldsDaysAndSignedValue)
{
    struct Case {
        ConfigRoute route;
        std::size_t base, size;
    };
    for (const Case& c : {Case{ConfigRoute::Relay, 8, 412}, Case{ConfigRoute::Plain, 9, 256}}) {
        PacketBuffer reply(c.size);
        reply.PutInt32(c.base + 0, 1100);
        reply.PutInt32(c.base + 4, 1200);
        reply.PutInt32(c.base + 8, 42);
        reply.PutInt32(c.base + 12, 30000);
        reply.PutInt32(c.base + 16, 1200);
        reply.PutUInt16(c.base + 28, 7);
        reply.PutUInt16(c.base + 30, 1000);
        reply.PutUInt16(c.base + 32, 0xFFFF);
        reply.PutUInt8(c.base + 34, 3);
        NVConfig::RecordInfo info;
        info.extraByte = 9;
        info.hasDays = true;
        RecordCodec::Read(reply, c.route, info);
        EXPECT_TRUE(info.autoRecord);
        EXPECT_FALSE(info.alarmRecord);
        EXPECT_EQ(info.param, 42);
        EXPECT_EQ(info.totalMB, 30000);
        EXPECT_EQ(info.freeMB, 1200);
        // The seven day bytes, 20 to 26 from the base, are zero, so the preset true has to fall
        // back to false.
        EXPECT_FALSE(info.hasDays);
        EXPECT_EQ(info.param2, 7);
        EXPECT_TRUE(info.recordAudio);
        // The word is taken as signed 16 bits: 0xFFFF is -1, not 65535.
        EXPECT_EQ(info.extraValue, -1);
        EXPECT_EQ(info.state, 3);
        EXPECT_EQ(info.extraByte, 9);

        // The last of the day bytes; one day that is set is enough for hasDays.
        reply.PutUInt8(c.base + 26, 1);
        RecordCodec::Read(reply, c.route, info);
        EXPECT_TRUE(info.hasDays);
        EXPECT_EQ(info.days[6], 1);
    }
}

// Only the settings travel. totalMB is filled in to show that it does not: the rest of the packet
// must be zero.
TEST(RecordCodec, WriteOnEveryRoute)
{
    NVConfig::RecordInfo info;
    info.autoRecord = false;
    info.alarmRecord = true;
    info.param = 11;
    info.param2 = 12;
    info.recordAudio = true;
    info.totalMB = 99;
    struct Case {
        ConfigRoute route;
        std::size_t autoRecord, ids[2], param2;
    };
    // An id offset of 0 means there is none. The relay request has the device id between param and
    // param2, the direct one has it there and once more after recordAudio, and the plain one has
    // no gap: 13 + 12 = 25.
    for (const Case& c : {Case{ConfigRoute::Relay, 126, {138, 0}, 142}, Case{ConfigRoute::Direct, 68, {80, 88}, 84},
                          Case{ConfigRoute::Plain, 13, {0, 0}, 25}}) {
        PacketBuffer request(256);
        RecordCodec::Write(request, c.route, info, Login());
        EXPECT_EQ(request.Int32(c.autoRecord), 1200);
        EXPECT_EQ(request.Int32(c.autoRecord + 4), 1100);
        EXPECT_EQ(request.Int32(c.autoRecord + 8), 11);
        for (const std::size_t id : c.ids) {
            if (id != 0) {
                EXPECT_EQ(request.Int32(id), 1234567);
            }
        }
        EXPECT_EQ(request.UInt16(c.param2), 12);
        EXPECT_EQ(request.UInt16(c.param2 + 2), 1000);
        const std::size_t end = c.route == ConfigRoute::Direct ? 92 : c.param2 + 4;  // the direct id again at 88
        EXPECT_TRUE(AllZero(request, end, 256 - end));
    }
}

// The name field is 64 bytes wide on the relay route and 32 on the plain one. The 70 characters
// run past both, so reading on to the next zero byte would return too much.
TEST(VersionCodec, NamesAreCutToTheirRoutesWidth)
{
    const std::string longName(70, 'n');
    struct Case {
        ConfigRoute route;
        std::size_t size, name, marker, text;
        std::size_t width;
    };
    for (const Case& c : {Case{ConfigRoute::Relay, 412, 8, 230, 235, 64}, Case{ConfigRoute::Plain, 256, 9, 135, 140, 32}}) {
        PacketBuffer reply(c.size);
        reply.PutText(c.name, 70, longName);
        // Marker, update word and text lie close together: the word starts one byte after the
        // marker and the text four bytes after the word, 230 + 5 = 235.
        reply.PutUInt8(c.marker, 1);
        reply.PutInt32(c.marker + 1, 1000);
        reply.PutText(c.text, 100, std::string(60, 'u'));
        NVConfig::VersionInfo info;
        VersionCodec::Read(reply, c.route, info);
        EXPECT_EQ(info.softwareName, longName.substr(0, c.width));
        EXPECT_TRUE(info.updateAvailable);
        EXPECT_EQ(info.updateText, std::string(60, 'u'));  // not cut
    }
}

// The marker is a signed byte and has to be above zero for the update part to be read. With 0 or
// -1 the caller's values stay, although the word says on. With marker 3 and the word 1001 the part
// is read: the flag becomes false and the old text is kept.
TEST(VersionCodec, UpdateMarkerAndWord)
{
    struct Case {
        int8_t marker;
        int32_t word;
        bool available;
        const char* text;
    };
    const Case cases[] = {
        {1, 1000, true, "new"}, {3, 1001, false, "old"}, {0, 1000, true, "old"}, {-1, 1000, true, "old"},
    };
    for (const auto& c : cases) {
        PacketBuffer reply(256);
        reply.PutUInt8(135, static_cast<uint8_t>(c.marker));
        reply.PutInt32(136, c.word);
        reply.PutText(140, 10, "new");
        NVConfig::VersionInfo info;
        info.updateAvailable = true;
        info.updateText = "old";
        VersionCodec::Read(reply, ConfigRoute::Plain, info);
        EXPECT_EQ(info.updateAvailable, c.available) << int(c.marker);
        EXPECT_EQ(info.updateText, c.text) << int(c.marker);
    }
}

// Format 1 puts the day first: 5/6/2024 is the fifth of June. Leading zeros are accepted, though
// Write does not produce them.
TEST(DateTimeCodec, ReadParsesTheTextByFormat)
{
    PacketBuffer reply(256);
    reply.PutInt32(9, 1);
    reply.PutText(13, 32, "5/6/2024 7:08:09");
    reply.PutInt32(45, 480);
    reply.PutUInt8(49, 2);
    NVConfig::DateTimeInfo info;
    DateTimeCodec::Read(reply, info);
    EXPECT_EQ(info.format, 1);
    EXPECT_EQ(info.day, 5);
    EXPECT_EQ(info.month, 6);
    EXPECT_EQ(info.year, 2024);
    EXPECT_EQ(info.hour, 7);
    EXPECT_EQ(info.minute, 8);
    EXPECT_EQ(info.second, 9);
    EXPECT_EQ(info.clockValue, 480);
    EXPECT_EQ(info.clockFlag, 2);
}

// Fields are stored one by one as they are parsed, and parsing stops at the first separator that
// does not match. What was read before that point stays changed, so a bad text can leave a record
// that is half new.
TEST(DateTimeCodec, TextThatEndsEarlyKeepsTheRest)
{
    struct Case {
        int32_t format;
        const char* text;
        int32_t year, month, day, hour, minute, second;
    };
    // "5-6-2024" in format 1 yields the day and then stops at the dash. Extra spaces are skipped,
    // a number too large for 32 bits ends at 2147483647, and format 3 is not parsed at all.
    const Case cases[] = {
        {2, "2024-6-5 7:8:9", 2024, 6, 5, 7, 8, 9},
        {2, " 2023-12-31  23:59", 2023, 12, 31, 23, 59, -1},
        {1, "5/6", -1, 6, 5, -1, -1, -1},
        {1, "5-6-2024 1:2:3", -1, -1, 5, -1, -1, -1},
        {1, "99999999999/1/1 0:0:0", 1, 1, 2147483647, 0, 0, 0},
        {3, "5/6/2024 7:08:09", -1, -1, -1, -1, -1, -1},
        {2, "", -1, -1, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NVConfig::DateTimeInfo info;
        info.format = c.format;
        // -1 does not come out of these texts, so it marks the fields that were not set.
        info.year = info.month = info.day = info.hour = info.minute = info.second = -1;
        DateTimeCodec::ParseText(c.text, info);
        EXPECT_EQ(info.year, c.year);
        EXPECT_EQ(info.month, c.month);
        EXPECT_EQ(info.day, c.day);
        EXPECT_EQ(info.hour, c.hour);
        EXPECT_EQ(info.minute, c.minute);
        EXPECT_EQ(info.second, c.second);
    }
}

// The request has its fields four bytes further on than the reply: format at 13 instead of 9, text
// at 17, value at 49, flag at 53. A format of 0 gives an empty text, but the value and the flag
// are still written.
TEST(DateTimeCodec, WriteEncodesTheTextAndTheValue)
{
    NVConfig::DateTimeInfo info;
    info.day = 5;
    info.month = 6;
    info.year = 2024;
    info.hour = 7;
    info.minute = 8;
    info.second = 9;
    info.clockValue = 480;
    info.clockFlag = 1;
    struct Case {
        int32_t format;
        const char* text;
    };
    for (const Case& c : {Case{2, "2024-6-5 7:8:9"}, Case{1, "5/6/2024 7:8:9"}, Case{0, ""}}) {
        info.format = c.format;
        PacketBuffer request(256);
        DateTimeCodec::Write(request, info);
        EXPECT_EQ(request.Int32(13), c.format);
        EXPECT_EQ(request.Text(17, 32), c.text);
        // Written as the value plus 13: 480 + 13 = 493. The reply side takes its number unchanged,
        // so reading and writing are not mirror images.
        EXPECT_EQ(request.Int32(49), 493);
        EXPECT_EQ(request.UInt8(53), 1);
    }
    info.clockValue = INT32_MAX;
    PacketBuffer request(256);
    DateTimeCodec::Write(request, info);
    // The sum wraps round in 32 bits: one step past INT32_MAX is INT32_MIN, and the other twelve
    // follow.
    EXPECT_EQ(request.Int32(49), INT32_MIN + 12);
}

// The fraction of the temperature is lost on writing: 36.7 becomes 36 degrees and is sent as 360,
// whereas a thermal item read from the device keeps its tenths.
TEST(ThermalCodec, WriteCarriesTheBlockAndWholeDegreesInTenths)
{
    NVConfig::ThermalInfo info;
    info.thermal1On = true;
    info.thermal1Value = 300;
    info.thermal2Flag2 = true;
    info.thermalFlag2 = true;
    info.temperature = 36.7f;
    PacketBuffer request(256);
    ThermalCodec::Write(request, info);
    // The twelve bytes have the same order as the block in the alarm request; 300 is 0x012C, sent
    // as 0x2C, 0x01.
    EXPECT_EQ(Bytes(request, 13, 12), (std::vector<uint8_t>{1, 0, 0x2C, 0x01, 0, 0, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(request.UInt16(25), 360);

    struct Case {
        float temperature;
        uint16_t word;
    };
    // Cut towards zero, so 0.9 gives 0 and -5.5 gives -5 degrees, which is -50 in a 16-bit word.
    // Huge values stop at 65530, the largest multiple of ten that fits, and a NaN is sent as 0.
    for (const Case& c : {Case{0.9f, 0}, Case{-5.5f, static_cast<uint16_t>(-50)}, Case{1e9f, 65530},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(ThermalCodec::TemperatureWord(c.temperature), c.word) << c.temperature;
}
