/*
 * Turns a JSON alarm object into a Msg, checking the type of each member it reads and the length
 * of the texts. The readers share one rule: an absent or null member is accepted and keeps the
 * field's default, while a wrong type ends the chain of reads in AlarmFromJson.
 */
#include "AlarmJson.h"

namespace YK::Protocol::AlarmWire {
namespace {

constexpr std::size_t kMaxTimeText = 64;
constexpr std::size_t kMaxPicIpText = 255;

// Each reader leaves out untouched and answers false for a present member of another type.
bool ReadInt32(const Json::Value& object, const char* key, int32_t& out)
{
    const Json::Value& v = object[key];
    if (v.isNull())
        return true;
    // isInt also checks the range, so 3000000000 is refused here instead of making asInt throw.
    if (!v.isInt())
        return false;
    out = v.asInt();
    return true;
}

bool ReadInt64(const Json::Value& object, const char* key, int64_t& out)
{
    const Json::Value& v = object[key];
    if (v.isNull())
        return true;
    if (!v.isInt64())
        return false;
    out = v.asInt64();
    return true;
}

bool ReadBool(const Json::Value& object, const char* key, bool& out)
{
    const Json::Value& v = object[key];
    if (v.isNull())
        return true;
    if (!v.isBool())
        return false;
    out = v.asBool();
    return true;
}

bool ReadText(const Json::Value& object, const char* key, std::size_t maxBytes, std::string& out)
{
    const Json::Value& v = object[key];
    if (v.isNull())
        return true;
    if (!v.isString())
        return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    // Taking both ends of the text counts zero bytes inside it too. The bound is inclusive: with
    // maxBytes 64, 64 bytes pass and 65 fail.
    v.getString(&begin, &end);
    if (static_cast<std::size_t>(end - begin) > maxBytes)
        return false;
    out.assign(begin, end);
    return true;
}

}  // namespace

bool AlarmFromJson(const Json::Value& value, Device::Alarm::Msg& msg)
{
    // The object test comes first because looking up a member by name in an array or a number is
    // an error in JsonCpp.
    if (!value.isObject() || value["deviceid"].isNull() || value["alarm_id"].isNull())
        return false;
    Device::Alarm::Msg read;
    const bool ok = ReadInt32(value, "deviceid", read.deviceId) && ReadInt64(value, "alarm_id", read.alarmId)
        && ReadInt32(value, "type", read.type) && ReadBool(value, "ai", read.isAI)
        && ReadText(value, "time", kMaxTimeText, read.time)
        && ReadInt64(value, "alarmtime_ms", read.alarmTimeMs) && ReadInt64(value, "oss_id", read.ossId)
        && ReadText(value, "pic_ip", kMaxPicIpText, read.picIP);
    if (ok)
        msg = std::move(read);
    return ok;
}

}  // namespace YK::Protocol::AlarmWire
