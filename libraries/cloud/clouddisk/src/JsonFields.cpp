/*
 * Reads service replies and writes request parameters as JSON. The typed getters go through Member
 * and return an empty optional for what they cannot read, so callers choose their own default;
 * Parse likewise gives null for text it cannot use, and looking up a member of that null yields
 * nothing.
 */
#include "JsonFields.h"

#include "utility/Base64.h"

#include <json/reader.h>
#include <json/writer.h>

#include <sstream>

namespace YK::Protocol::CloudDisk::JsonFields {
namespace {
// Replies are lists of at most 100 entries or a small map; anything larger is not read.
constexpr std::size_t kMaxReplyBytes = 8 * 1024 * 1024;
}  // namespace

const Json::Value* Member(const Json::Value& object, const char* key)
{
    if (!object.isObject())
        return nullptr;
    const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
    return v && !v->isNull() ? v : nullptr;
}

std::optional<int32_t> Int(const Json::Value& object, const char* key)
{
    const Json::Value* v = Member(object, key);
    // jsoncpp's isInt checks the range too: 3000000000 counts as missing here but is readable
    // through Int64, while the string "200" is missing in both.
    if (!v || !v->isInt())
        return std::nullopt;
    return v->asInt();
}

std::optional<int64_t> Int64(const Json::Value& object, const char* key)
{
    const Json::Value* v = Member(object, key);
    if (!v || !v->isInt64())
        return std::nullopt;
    return v->asInt64();
}

std::optional<std::string> Text(const Json::Value& value)
{
    if (value.isString() || value.isNumeric() || value.isBool())
        return value.asString();
    return std::nullopt;
}

std::optional<std::string> Text(const Json::Value& object, const char* key)
{
    const Json::Value* v = Member(object, key);
    return v ? Text(*v) : std::nullopt;
}

Json::Value Parse(const std::string& text)
{
    if (text.size() > kMaxReplyBytes)
        return Json::Value();
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = false;
    std::string errors;
    std::istringstream in(text);
    Json::Value root;
    // jsoncpp throws when nesting passes its stack limit; caught here, it ends like any other text
    // that does not parse.
    try {
        if (Json::parseFromStream(builder, in, &root, &errors))
            return root;
    } catch (const std::exception&) {
        // nested too deeply
    }
    // A fresh null rather than root, which may hold the part read before the error.
    return Json::Value();
}

std::string Styled(const Json::Value& value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

std::string ParamText(const Json::Value& request)
{
    return "param=" + Utility::Base64::Encoder(Styled(request)).Result();
}

}  // namespace YK::Protocol::CloudDisk::JsonFields
