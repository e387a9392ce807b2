/*
 * Carries the clock settings between DateTimeInfo and a plain packet, where date and time travel
 * as one decimal text. Read takes the format number first, and ParseText then uses it to pick the
 * order of the fields. Write puts the same fields four bytes further on, with the text from
 * FormatText. ParseText works like a scanf call built from ReadNumber and ReadSeparator, which
 * share one position in the text and move it on.
 */
#include "DateTimeCodec.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace YK::Protocol::Device {

namespace {

constexpr int32_t kDayMonthYear = 1;
constexpr int32_t kYearMonthDay = 2;
constexpr int32_t kClockValueStep = 13;

// One number as "%d" reads it: leading white space, an optional sign, at least one digit.
// Values beyond int32 are clamped.
bool ReadNumber(const std::string& text, std::size_t& at, int32_t& out)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    std::size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // A sign without a digit fails here, and at then still points to the sign.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    int64_t value = 0;
    // The cap of 2147483648 keeps value * 10 inside int64 however long the digit run is. It is one
    // above INT32_MAX so that -2147483648 still comes out exact.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    value = negative ? -value : value;
    out = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    at = i;
    return true;
}

// A separator as a scanf format reads it: a space takes any run of white space, any
// other character must come next.
bool ReadSeparator(const std::string& text, std::size_t& at, char separator)
{
    if (separator == ' ') {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        return true;
    }
    if (at >= text.size() || text[at] != separator)
        return false;
    ++at;
    return true;
}

}  // namespace

std::string DateTimeCodec::FormatText(const NVConfig::DateTimeInfo& info)
{
    switch (info.format) {
    case kDayMonthYear:
        return fmt::format("{}/{}/{} {}:{}:{}", info.day, info.month, info.year, info.hour, info.minute, info.second);
    case kYearMonthDay:
        return fmt::format("{}-{}-{} {}:{}:{}", info.year, info.month, info.day, info.hour, info.minute, info.second);
    default:
        return {};
    }
}

void DateTimeCodec::ParseText(const std::string& text, NVConfig::DateTimeInfo& info)
{
    // Formats 1 and 2 swap day and year around the month; the month and the time fields are common
    // to both and filled in below the switch.
    int32_t* fields[6] = {};
    char dateSeparator = 0;
    switch (info.format) {
    case kDayMonthYear:
        dateSeparator = '/';
        fields[0] = &info.day;
        fields[2] = &info.year;
        break;
    case kYearMonthDay:
        dateSeparator = '-';
        fields[0] = &info.year;
        fields[2] = &info.day;
        break;
    default:
        return;
    }
    fields[1] = &info.month;
    fields[3] = &info.hour;
    fields[4] = &info.minute;
    fields[5] = &info.second;
    // The separator in front of each number after the first.
    const char separators[6] = {0, dateSeparator, dateSeparator, ' ', ':', ':'};

    std::size_t at = 0;
    for (int i = 0; i < 6; ++i) {
        int32_t value = 0;
        // Each field is stored as soon as its number is read, so "2024-3-5 9" in format 2 sets
        // year, month, day and hour and leaves minute and second.
        if ((i > 0 && !ReadSeparator(text, at, separators[i])) || !ReadNumber(text, at, value))
            return;
        *fields[i] = value;
    }
}

void DateTimeCodec::Read(const PacketBuffer& reply, NVConfig::DateTimeInfo& info)
{
    const FieldReader data(reply);
    // A reply too short for this word leaves info.format as the caller had it, and that value then
    // steers ParseText.
    data.Int32(9, info.format);
    std::string text;
    data.Text(13, kTextWidth, text);
    data.Int32(45, info.clockValue);
    data.Byte(49, info.clockFlag);
    ParseText(text, info);
}

void DateTimeCodec::Write(PacketBuffer& request, const NVConfig::DateTimeInfo& info)
{
    request.PutInt32(13, info.format);
    request.PutText(17, kTextWidth, FormatText(info));
    // Wraps like the device's 32-bit word rather than overflowing.
    request.PutInt32(49, static_cast<int32_t>(static_cast<uint32_t>(info.clockValue) + kClockValueStep));
    request.PutUInt8(53, info.clockFlag);
}

}  // namespace YK::Protocol::Device
