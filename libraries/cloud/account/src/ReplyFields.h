#pragma once
// Reading the members of a service reply without trusting their types: a member of the
// wrong JSON type counts as missing, so no reply can make a call throw.
#include <json/value.h>

#include <cstdint>
#include <string>

namespace YK::Protocol::ReplyFields {

// The member key of an object, nullptr when value is no object or lacks it.
inline const Json::Value* Member(const Json::Value& value, const char* key)
{
    if (!value.isObject())
        return nullptr;
    return value.find(key, key + std::char_traits<char>::length(key));
}

inline bool ReadInt(const Json::Value& object, const char* key, int32_t& out)
{
    const Json::Value* v = Member(object, key);
    if (!v || !v->isInt())
        return false;
    out = v->asInt();
    return true;
}

inline bool ReadInt64(const Json::Value& object, const char* key, int64_t& out)
{
    const Json::Value* v = Member(object, key);
    if (!v || !v->isInt64())
        return false;
    out = v->asInt64();
    return true;
}

inline bool ReadText(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value* v = Member(object, key);
    if (!v || !v->isString())
        return false;
    out = v->asString();
    return true;
}

// A member of the given type (object or array) with at least one entry.
inline const Json::Value* NonEmpty(const Json::Value& object, const char* key, Json::ValueType type)
{
    const Json::Value* v = Member(object, key);
    return v && v->type() == type && !v->empty() ? v : nullptr;
}

}  // namespace YK::Protocol::ReplyFields
