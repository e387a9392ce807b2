#pragma once
// Reading service replies without trusting their member types: a member of a type that
// cannot be read as asked counts as missing, so no reply makes a query throw.
#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

namespace YK::Protocol::CloudDisk::JsonFields {

// The member key of an object, nullptr when value is no object, lacks it or holds null.
const Json::Value* Member(const Json::Value& object, const char* key);
std::optional<int32_t> Int(const Json::Value& object, const char* key);
std::optional<int64_t> Int64(const Json::Value& object, const char* key);
// Strings as they are, numbers and booleans as their text; null, arrays and objects missing.
std::optional<std::string> Text(const Json::Value& value);
std::optional<std::string> Text(const Json::Value& object, const char* key);

// The root of text, or null when it is not JSON (or too large). Bytes after the first
// value are ignored.
Json::Value Parse(const std::string& text);
// jsoncpp's styled form: one member per line, keys in order, final newline.
std::string Styled(const Json::Value& value);
// "param=" and the Base64 of the styled object.
std::string ParamText(const Json::Value& request);

}  // namespace YK::Protocol::CloudDisk::JsonFields
