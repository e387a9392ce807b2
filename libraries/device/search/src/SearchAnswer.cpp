/*
 * Turns the bytes of one answer into a device record. The text is split at each "^", the tag in
 * field 0 picks the form, and that form's reader takes texts and numbers from fixed positions.
 * Parse first demands 13 fields and a known version, and the unchecked indices up to 12 rest on
 * that. The current form keeps the numbers read before the first bad one, while the older form is
 * all or nothing.
 */
#include "SearchAnswer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace YK::Protocol::Device::SearchAnswer {
namespace {

constexpr const char* kCurrentTag = "VYRRESULT";
constexpr const char* kOlderTag = "NVSEARCHRESULT";
constexpr std::size_t kLeastFields = 13;

bool KnownVersion(const std::string& field)
{
    return field == "100" || field == "200";
}

void FillTexts(const std::vector<std::string>& fields, Info& info)
{
    info.mac = fields[2];
    info.ip = fields[3];
    info.searchText4 = fields[4];
    info.searchText5 = fields[5];
}

// Numbers are read in this order; the first that does not read leaves itself and the rest 0.
struct NumberField {
    std::size_t index;
    int32_t Info::*member;
};
constexpr NumberField kCurrentNumbers[] = {
    {12, &Info::id},           {9, &Info::port},          {6, &Info::searchValue6},  {7, &Info::searchValue7},
    {8, &Info::searchValue8},  {10, &Info::searchValue10}, {11, &Info::searchValue11}, {16, &Info::searchValue16},
};

Info CurrentAnswer(const std::vector<std::string>& fields)
{
    Info info;
    FillTexts(fields, info);
    for (const auto& number : kCurrentNumbers) {
        int32_t value = 0;
        // Index 16 lies past the 13 fields that Parse guarantees, so this bounds check is needed:
        // with 13 to 16 fields the loop ends here, after every other number was read.
        if (number.index >= fields.size() || !ReadNumber(fields[number.index], value))
            break;
        info.*number.member = value;
    }
    return info;
}

// Every number of the older form must read; the answer is dropped otherwise.
bool OlderAnswer(const std::vector<std::string>& fields, Info& info)
{
    int32_t value6 = 0, id = 0, value8 = 0, marker = 0, value12 = 0;
    if (!ReadNumber(fields[6], value6) || !ReadNumber(fields[7], id) || !ReadNumber(fields[8], value8)
        || !ReadNumber(fields[11], marker) || !ReadNumber(fields[12], value12) || marker != 1)
        return false;
    // The positions differ from the current form: the id is field 7 here, not 12, and field 6 goes
    // to searchValue7. Assigning a fresh record whole also clears what info held in members this
    // form does not carry.
    Info older;
    FillTexts(fields, older);
    older.searchValue7 = value6;
    older.id = id;
    older.searchValue16 = value8;
    older.searchValue11 = value12;
    older.port = kOlderAnswerPort;
    info = older;
    return true;
}

}  // namespace

std::vector<std::string> Fields(const char* data, std::size_t size)
{
    const char* end = std::find(data, data + size, '\0');
    const char* at = data;
    while (at < end && (*at == '\r' || *at == '\n'))
        ++at;
    // One field exists from the start, so empty input gives one empty field and "A^^B" gives
    // three.
    std::vector<std::string> fields(1);
    int separators = 0;
    for (; at < end; ++at) {
        if (*at == '^') {
            if (separators == kMaxSeparators)
                break;
            ++separators;
            fields.emplace_back();
        } else if (fields.back().size() < kMaxFieldLength) {
            fields.back() += *at;
        }
    }
    return fields;
}

bool ReadNumber(const std::string& field, int32_t& value)
{
    const char* begin = field.c_str();
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so an old ERANGE would
    // reject a good number. The limits matter where long has 64 bits: 3000000000 then parses
    // without ERANGE but does not fit.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || parsed < std::numeric_limits<int32_t>::min()
        || parsed > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool Parse(const char* data, std::size_t size, Info& info)
{
    const auto fields = Fields(data, size);
    if (fields.size() < kLeastFields || !KnownVersion(fields[1]))
        return false;
    if (fields[0] == kCurrentTag) {
        info = CurrentAnswer(fields);
        return true;
    }
    if (fields[0] == kOlderTag)
        return OlderAnswer(fields, info);
    return false;
}

}  // namespace YK::Protocol::Device::SearchAnswer
