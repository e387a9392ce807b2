#pragma once
// A device's answer to the search words: "^"-separated text fields, either the current
// form (field 0 "VYRRESULT") or the older one (field 0 "NVSEARCHRESULT").
#include "deviceinfo/DeviceInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace YK::Protocol::Device::SearchAnswer {

// A longer field is cut to this many characters.
constexpr std::size_t kMaxFieldLength = 127;
// Separators after this many are not honoured; the text from there on is ignored.
constexpr int kMaxSeparators = 100;
// Port of a device that answers in the older form.
constexpr int32_t kOlderAnswerPort = 8800;

// Any thread. The fields of an answer read up to its first zero byte or size bytes,
// leading CR and LF skipped.
std::vector<std::string> Fields(const char* data, std::size_t size);
// Any thread. A decimal int as the standard conversion reads it (leading white space and
// sign, digits, the rest ignored); false without digits or outside the int range.
bool ReadNumber(const std::string& field, int32_t& value);
// Any thread. True with the record when the answer is valid; info is untouched otherwise.
bool Parse(const char* data, std::size_t size, Info& info);

}  // namespace YK::Protocol::Device::SearchAnswer
