/*
 * Asks the alarm service for one device's records in a time range and turns the JSON reply into a
 * MsgList. Search posts the request, checks the result code and the record count, then converts
 * the records one by one, and a single invalid record refuses the whole reply.
 */
#include "devicealarm/SearchHelper.h"

#include "AlarmJson.h"
#include "DeviceAlarmSettings.h"
#include "devicealarm/AlarmResult.h"

namespace YK::Protocol::Device::Alarm {

SearchHelper::SearchHelper(const Info& device)
    : m_device(device)
{
}

SearchHelper::~SearchHelper() = default;

int SearchHelper::Search(MsgList& list, int64_t startTime, int64_t endTime)
{
    Json::Value request(Json::objectValue);
    request["deviceid"] = m_device.id;
    request["username"] = m_device.userName;
    request["password"] = m_device.password;
    request["start"] = Json::Int64(startTime);
    request["end"] = Json::Int64(endTime);
    const AlarmWire::JsonReply reply =
        AlarmWire::PostJson(Settings::BaseUrl() + "alarm/search", request, Settings::kMaxSearchReplyBytes);
    const int result = AlarmWire::ResultCode(reply);
    if (result != AlarmSuccess)
        return result;

    const Json::Value& records = reply.body["records"];
    if (records.isNull()) {  // success without records: nothing in the range
        list.clear();
        return AlarmSuccess;
    }
    if (!records.isArray())
        return AlarmBadReply;
    if (records.size() > Settings::kMaxRecords)
        return AlarmTooLarge;
    // Collects into a list of its own, so a bad record halfway through leaves the caller's list
    // unchanged.
    MsgList found;
    found.reserve(records.size());
    for (const Json::Value& record : records) {
        Msg msg;
        if (!AlarmWire::AlarmFromJson(record, msg))
            return AlarmBadReply;
        // The alarm object carries no credentials, and AlarmFromJson replaces the whole Msg, so
        // they are filled in after it.
        msg.username = m_device.userName;
        msg.password = m_device.password;
        found.push_back(std::move(msg));
    }
    list = std::move(found);
    return AlarmSuccess;
}

}  // namespace YK::Protocol::Device::Alarm
