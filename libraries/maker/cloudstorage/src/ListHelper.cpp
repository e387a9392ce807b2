/*
 * Searches a device's cloud recordings by posting one JSON request to the first usable host, and
 * to the second only if the first gives no reply. The answer is then checked in stages: transport
 * outcome, service result, record array, each record. Records are published only after every stage
 * has passed, so a failed search leaves the list empty.
 */
#include "cloudstorage/ListHelper.h"

#include "CloudStorageLog.h"
#include "CloudStorageSettings.h"
#include "ListRequest.h"
#include "RecordJson.h"

namespace YK::Protocol::CloudStorage {
namespace {

std::string ListUrl(const Account::ECSIP& host)
{
    return "http://" + host.ip + ":" + std::to_string(host.port) + "/cloudstorage/list";
}

bool Usable(const Account::ECSIP& host)
{
    // Port 65535 is excluded because the playback service listens one port higher, which would be
    // 65536 and out of range.
    return !host.ip.empty() && host.port > 0 && host.port < 65535;
}

}  // namespace

ListHelper::ListHelper(std::string accessToken, int userId, const std::array<Account::ECSIP, 2>& hosts, int devId)
    : m_token(std::move(accessToken))
    , m_userId(userId)
    , m_hosts(hosts)
    , m_deviceId(devId)
{
}

ListHelper::~ListHelper() = default;

void ListHelper::Stop()
{
    // Nothing clears this flag, so a stopped object cannot search again.
    m_stop = true;
}

int ListHelper::Research(VideoType type, int64_t beginTime, int64_t endTime, int channel)
{
    m_records.clear();
    Json::Value request(Json::objectValue);
    request["token"] = m_token;
    request["user_id"] = m_userId;
    request["device_id"] = m_deviceId;
    request["channel"] = channel;
    request["type"] = static_cast<int>(type);
    request["begin"] = Json::Int64(beginTime);
    request["end"] = Json::Int64(endTime);

    // Starts as NoReply, so a search in which neither host is usable ends as ListNoReply.
    ListReply reply;
    for (const Account::ECSIP& host : m_hosts) {
        if (!Usable(host))
            continue;
        reply = PostList(ListUrl(host), request, m_stop);
        if (reply.outcome != ListOutcome::NoReply)
            break;
        CloudStorageLog().Write(kLogError, "cloud storage list: no reply from {}:{} device:{}", host.ip, host.port,
                                m_deviceId);
    }
    switch (reply.outcome) {
    case ListOutcome::Ok:
        break;
    case ListOutcome::Stopped:
        return ListStopped;
    case ListOutcome::NoReply:
        return ListNoReply;
    case ListOutcome::BadReply:
        return ListBadReply;
    case ListOutcome::TooLarge:
        return ListTooLarge;
    }

    // A missing result reads as null, which is not an int and gives ListBadReply; 401 gives
    // ListRefused, without asking the second host.
    const Json::Value& result = reply.body["result"];
    if (!result.isInt())
        return ListBadReply;
    if (result.asInt() != 0) {
        CloudStorageLog().Write(kLogError, "cloud storage list refused device:{} result:{}", m_deviceId, result.asInt());
        return ListRefused;
    }
    const Json::Value& records = reply.body["records"];
    if (records.isNull())
        return ListSuccess;  // nothing in the range
    if (!records.isArray())
        return ListBadReply;
    // Exactly 10000 records pass; 10001 give ListTooLarge.
    if (records.size() > Settings::kMaxRecords)
        return ListTooLarge;
    // Collected aside, so one invalid record rejects the whole reply without leaving the earlier
    // ones in m_records.
    VideoInfoList found;
    found.reserve(records.size());
    for (const Json::Value& record : records) {
        VideoInfo info;
        if (!RecordFromJson(record, info))
            return ListBadReply;
        found.push_back(info);
    }
    m_records = std::move(found);
    return ListSuccess;
}

}  // namespace YK::Protocol::CloudStorage
