/*
 * Asks the alarm service for one record's picture and accepts it only as the Base64 text of a
 * JPEG. Get sends the stored record's fields with the device's credentials, then takes the reply
 * through its checks in turn: result code, member type, text length, Base64 form, decoding and
 * JPEG marker. The caller's Pic is written after the last of them.
 */
#include "devicealarm/PicHelper.h"

#include "DeviceAlarmSettings.h"
#include "devicealarm/AlarmResult.h"
#include "utility/Base64.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace YK::Protocol::Device::Alarm {
namespace {

bool IsBase64Text(const std::string& text)
{
    if (text.size() % 4 != 0)
        return false;
    // For "QUI=" the last character other than '=' is at 2, so the padding is 4 - 3 = 1. When
    // there is no such character, npos + 1 wraps to 0: "====" has padding 4 and is refused, while
    // empty text has padding 0 and passes here.
    const std::size_t padding = text.size() - std::min(text.size(), text.find_last_not_of('=') + 1);
    if (padding > 2)
        return false;
    return std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '/';
    });
}

// Every JPEG file starts with the start-of-image marker and the next marker's 0xFF.
bool IsJpeg(const std::string& bytes)
{
    return bytes.size() >= 3 && std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0;
}

}  // namespace

PicHelper::PicHelper(const Msg& msg)
    : m_msg(msg)
{
}

PicHelper::~PicHelper() = default;

int PicHelper::Get(Pic& pic)
{
    Json::Value request(Json::objectValue);
    request["deviceid"] = m_msg.deviceId;
    request["alarm_id"] = Json::Int64(m_msg.alarmId);
    request["oss_id"] = Json::Int64(m_msg.ossId);
    request["alarmtime_ms"] = Json::Int64(m_msg.alarmTimeMs);
    request["type"] = m_msg.type;
    request["ai"] = m_msg.isAI;
    request["time"] = m_msg.time;
    request["pic_ip"] = m_msg.picIP;
    request["username"] = m_msg.username;
    request["password"] = m_msg.password;
    const AlarmWire::JsonReply reply =
        AlarmWire::PostJson(Settings::BaseUrl() + "alarm/picture", request, Settings::kMaxPictureReplyBytes);
    const int result = AlarmWire::ResultCode(reply);
    if (result != AlarmSuccess)
        return result;

    const Json::Value& picture = reply.body["picture"];
    if (!picture.isString())
        return AlarmBadReply;
    const std::string text = picture.asString();
    // 8 MiB of JPEG needs (8388608 + 2) / 3 * 4 = 11184812 characters; a longer text is refused
    // before any decoding.
    if (text.size() > (Settings::kMaxPictureBytes + 2) / 3 * 4)
        return AlarmTooLarge;
    if (!IsBase64Text(text))
        return AlarmBadReply;
    const auto [bytes, decoded] = Utility::Base64::Decoder(text).Result();
    if (!decoded || !IsJpeg(bytes))
        return AlarmBadReply;
    pic.data.assign(bytes.begin(), bytes.end());
    pic.deviceId = m_msg.deviceId;
    pic.alarmId = m_msg.alarmId;
    return AlarmSuccess;
}

}  // namespace YK::Protocol::Device::Alarm
