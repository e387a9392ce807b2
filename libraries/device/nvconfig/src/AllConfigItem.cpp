/*
 * Unpacks one item of a combined settings reply into the matching record of AllConfigInfo. Take
 * picks the helper for the item's type, and that helper reads fixed offsets counted from the start
 * of the item's data. Switches take one byte here, where the separate alarm reply spaces them four
 * bytes apart. The schedule, the date text and the thermal block are left to the code that owns
 * those formats.
 */
#include "AllConfigItem.h"

#include "AlarmPromptCodec.h"
#include "DateTimeCodec.h"
#include "FieldReader.h"
#include "ThermalBlock.h"

namespace YK::Protocol::Device {

namespace {

constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kVersionWidth = 10;
// The area starts at 36; 64 bytes later come the two extra flags at 100 and 101, and then this
// block.
constexpr std::size_t kAlarmThermalBlock = 102;
constexpr uint16_t kThermalLayoutBelow = 2;

// Replaces the low byte (low 16 bits) of a word by a field of the data, when it is there.
void TakeLowByte(const FieldReader& data, std::size_t offset, int32_t& word)
{
    // The upper 24 bits stay as the caller left them: 0x1234 with the byte 0x05 gives 0x1205, and
    // a word that is still 0 becomes 5.
    uint8_t low = 0;
    if (data.Byte(offset, low))
        word = static_cast<int32_t>((static_cast<uint32_t>(word) & ~0xFFu) | low);
}

void TakeLowHalf(const FieldReader& data, std::size_t offset, int32_t& word)
{
    uint16_t low = 0;
    if (data.UInt16(offset, low))
        word = static_cast<int32_t>((static_cast<uint32_t>(word) & ~0xFFFFu) | low);
}

void TakeRecord(const FieldReader& data, NVConfig::RecordInfo& record)
{
    TakeLowByte(data, 0, record.extraValue);
    data.Byte(1, record.extraByte);
    data.Int32(2, record.totalMB);
    data.Int32(6, record.freeMB);
    data.NonZero(10, record.autoRecord);
    data.NonZero(11, record.alarmRecord);
    data.Int32(12, record.param);
    // The seven day bytes fill 16 to 22; byte 23 is not read, and the audio switch follows at 24.
    for (std::size_t i = 0; i < 7; ++i)
        data.Byte(16 + i, record.days[i]);
    data.NonZero(24, record.recordAudio);
    data.Byte(25, record.state);
}

void TakeAlarmPrompt(const FieldReader& data, bool thermalBlock, NVConfig::AlarmPromptInfo& alarm)
{
    data.IsOne(0, alarm.groupA);
    data.IsOne(1, alarm.groupAFlag);
    data.IsOne(2, alarm.alarmSound);
    TakeLowByte(data, 3, alarm.groupAValue);
    data.IsOne(4, alarm.groupB);
    TakeLowByte(data, 5, alarm.groupBValue);
    data.IsOne(6, alarm.groupC);
    data.IsOne(7, alarm.alarmOn);
    data.IsOne(8, alarm.groupCFlag);
    data.IsOne(9, alarm.groupCFlag2);
    data.IsOne(10, alarm.groupCFlag3);
    // The local switch stays false when byte 11 is missing, so a short item does not reach the
    // schedule, even if alarm.areaOn was set before.
    bool areaOn = false;
    if (data.IsOne(11, areaOn))
        alarm.areaOn = areaOn ? 1 : 0;
    if (areaOn)
        AlarmPromptCodec::ReadSchedule(data, {12, 13, 34, 35, 36}, alarm);
    data.IsOne(100, alarm.extraFlag);
    data.IsOne(101, alarm.extraFlag2);
    // A block that is cut short is ignored as a whole, so thermalValid is raised only when all its
    // bytes are there.
    if (thermalBlock && data.Fits(kAlarmThermalBlock, ThermalBlock::kSize)) {
        alarm.thermalValid = true;
        ThermalBlock::Read(data, kAlarmThermalBlock, alarm);
    }
}

void TakeVersion(const FieldReader& data, NVConfig::VersionInfo& version)
{
    // A name of 32 bytes and a version of 10 make a pair, so the pairs start at 0, 42 and 84, and
    // the update byte follows at 126.
    data.Text(0, kNameWidth, version.softwareName);
    data.Text(32, kVersionWidth, version.softwareVersion);
    data.Text(42, kNameWidth, version.otherName);
    data.Text(74, kVersionWidth, version.otherVersion);
    data.Text(84, kNameWidth, version.hardwareName);
    data.Text(116, kVersionWidth, version.hardwareVersion);
    data.NonZero(126, version.updateAvailable);
    data.Text(127, kNameWidth, version.updateText);
}

void TakeDateTime(const FieldReader& data, NVConfig::DateTimeInfo& dateTime)
{
    // The format must be in place before ParseText gets the record, as the order of day, month and
    // year in the text depends on it.
    TakeLowByte(data, 0, dateTime.format);
    data.Byte(1, dateTime.clockFlag);
    TakeLowHalf(data, 2, dateTime.clockValue);
    std::string text;
    if (data.Text(4, DateTimeCodec::kTextWidth, text))
        DateTimeCodec::ParseText(text, dateTime);
}

void TakeThermal(const FieldReader& data, NVConfig::ThermalInfo& thermal)
{
    ThermalBlock::Read(data, 0, thermal);
    uint16_t tenths = 0;
    // Dividing by a float keeps the fraction: 365 becomes 36.5, where integer division would give
    // 36.
    if (data.UInt16(12, tenths))
        thermal.temperature = tenths / 10.0f;
}

}  // namespace

void AllConfigItem::Take(uint8_t type, const PacketBuffer& data, uint16_t layoutWord, bool thermalCapable,
                         NVConfig::AllConfigInfo& info)
{
    const FieldReader reader(data);
    switch (type) {
    case Record:
        // As in the other cases, the flag goes up even when the data is empty, so it does not tell
        // which fields were filled.
        info.hasRecord = true;
        TakeRecord(reader, info.record);
        break;
    case AlarmPrompt:
        info.hasAlarmPrompt = true;
        TakeAlarmPrompt(reader, thermalCapable && layoutWord < kThermalLayoutBelow, info.alarmPrompt);
        break;
    case Version:
        info.hasVersion = true;
        TakeVersion(reader, info.version);
        break;
    case DateTime:
        info.hasDateTime = true;
        TakeDateTime(reader, info.dateTime);
        break;
    case Thermal:
        info.hasThermal = true;
        TakeThermal(reader, info.thermal);
        break;
    default:
        break;  // 5, 7 and unknown types carry nothing this library reads
    }
}

}  // namespace YK::Protocol::Device
