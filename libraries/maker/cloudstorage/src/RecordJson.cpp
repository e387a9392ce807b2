/*
 * Turns one JSON record into a VideoInfo, checking the type and range of each member it reads. The
 * readers tolerate missing members, so RecordFromJson tests the required ones itself before
 * chaining the readers. The result is built in a local and copied out only when the whole chain
 * succeeds.
 */
#include "RecordJson.h"

#include <limits>

namespace YK::Protocol::CloudStorage {
namespace {

// Each reader leaves out untouched for a missing member and answers false for a present
// member of another type or outside [low, high].
bool ReadInt32(const Json::Value& object, const char* key, int32_t& out, int32_t low = std::numeric_limits<int32_t>::min(),
               int32_t high = std::numeric_limits<int32_t>::max())
{
    // Lookup on a const value yields null for a missing key and inserts nothing; an explicit null
    // therefore counts as missing as well.
    const Json::Value& v = object[key];
    if (v.isNull())
        return true;
    // The type test must come first, since asInt throws on a value it cannot convert. With the
    // hour's bounds 0 and 23, 23 passes and 24 fails.
    if (!v.isInt() || v.asInt() < low || v.asInt() > high)
        return false;
    out = v.asInt();
    return true;
}

bool ReadInt64(const Json::Value& object, const char* key, int64_t& out, int64_t low = std::numeric_limits<int64_t>::min())
{
    const Json::Value& v = object[key];
    if (v.isNull())
        return true;
    if (!v.isInt64() || v.asInt64() < low)
        return false;
    out = v.asInt64();
    return true;
}

}  // namespace

bool RecordFromJson(const Json::Value& value, VideoInfo& info)
{
    if (!value.isObject() || value["record_id"].isNull() || value["device_id"].isNull() || value["start"].isNull())
        return false;
    // The chain stops at the first bad member, leaving this local half filled; info must not see
    // that.
    VideoInfo read;
    const bool ok = ReadInt64(value, "record_id", read.recordId) && ReadInt32(value, "device_id", read.deviceId)
        && ReadInt32(value, "channel", read.channel) && ReadInt32(value, "type", read.type)
        && ReadInt64(value, "start", read.startTime) && ReadInt32(value, "hour", read.startHour, 0, 23)
        && ReadInt32(value, "minute", read.startMinute, 0, 59) && ReadInt32(value, "second", read.startSecond, 0, 59)
        && ReadInt32(value, "duration", read.duration, 0) && ReadInt64(value, "size", read.size, 0)
        && ReadInt32(value, "install_mode", read.installMode) && ReadInt32(value, "pano_x", read.panoX)
        && ReadInt32(value, "pano_y", read.panoY) && ReadInt32(value, "pano_r", read.panoR);
    if (ok)
        info = read;
    return ok;
}

}  // namespace YK::Protocol::CloudStorage
