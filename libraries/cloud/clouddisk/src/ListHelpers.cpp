// The three list helpers: each fills a ListQuery for its question.
#include "ListQuery.h"

#include "JsonFields.h"
#include "clouddisk/DateListHelper.h"
#include "clouddisk/DeviceListHelper.h"
#include "clouddisk/VideoListHelper.h"

#include <mutex>

namespace YK::Protocol::CloudDisk {
namespace {

// The "type" member of a request tells "list.php" which of the three lists is wanted.
constexpr int kDeviceType = 1;
constexpr int kDateType = 2;
constexpr int kFileType = 4;

std::mutex g_logMutex;  // guards g_logFunc
VideoListHelper::LogFunc g_logFunc;

// The members common to the three requests. "page" is left out because RunListQuery sets it anew
// for each page.
Json::Value BaseRequest(int type, int pageSize, const std::string& token, int userId)
{
    Json::Value request(Json::objectValue);
    request["type"] = type;
    request["pageSize"] = pageSize;
    request["access_token"] = token;
    request["user_id"] = userId;
    return request;
}

// Turns one element of "data" into a VideoInfo. A member that is missing or of another type
// becomes 0 or an empty text, so an incomplete entry is still listed and counted.
VideoInfo FileEntry(const Json::Value& e)
{
    const auto i32 = [&e](const char* key) { return JsonFields::Int(e, key).value_or(0); };
    const auto i64 = [&e](const char* key) { return JsonFields::Int64(e, key).value_or(0); };
    VideoInfo v;
    v.id = i32("id");
    v.userId = i32("user_id");
    v.deviceId = i32("device_id");
    v.channel = i32("channel");
    v.date = i32("date");
    v.time = i32("time");
    v.fileName = JsonFields::Text(e, "file_name").value_or(std::string());
    v.recTime = i64("rec_time");
    v.recSize = JsonFields::Text(e, "rec_size").value_or(std::string());
    // Derived from the text just read, so it must follow recSize: "300 K" gives 300 * 1024 =
    // 307200.
    v.sizeBytes = SizeBytesFromText(v.recSize);
    v.serverTime = i64("server_time");
    v.camType = i32("cam_type");
    v.panoCenterX = i32("pano_center_x");
    v.panoCenterY = i32("pano_center_y");
    v.panoRadius = i32("pano_radius");
    v.recTimeLength = i64("rec_time_length");
    v.recType = i32("rec_type");
    v.randNum = i32("rand_num");
    v.bucketIndex = i32("bucket_index");
    return v;
}

}  // namespace

DeviceListHelper::DeviceListHelper(std::string accessToken, int userId, Account::ECSIP host)
    : m_accessToken(std::move(accessToken))
    , m_userId(userId)
    , m_host(std::move(host))
{
}

// Lists the ids of the account's devices, 10 a page. The list is cleared first because its size is
// what RunListQuery compares with the service's count; leftover entries would end the paging too
// early.
DeviceListHelper::SearchResult DeviceListHelper::GetDeviceList(Device::List& out)
{
    out.clear();
    ListQuery query;
    query.pageSize = 10;
    query.request = BaseRequest(kDeviceType, query.pageSize, m_accessToken, m_userId);
    // An element without a readable "device_id" is added with id 0. Skipping it would keep the
    // size below the count and make the loop ask for further pages.
    query.append = [&out](const Json::Value& e) {
        Device::Info info;
        info.id = JsonFields::Int(e, "device_id").value_or(0);
        out.push_back(info);
    };
    query.collected = [&out] { return out.size(); };
    // SearchResult has int as its fixed underlying type, so the service's own codes pass through
    // this cast unchanged.
    return static_cast<SearchResult>(RunListQuery(m_host, query, m_stop));
}

// The flag is not cleared again, so later queries on this object return kSearchStopped. A page
// request already under way runs to its end first.
void DeviceListHelper::Stop()
{
    m_stop = true;
}

DateListHelper::DateListHelper(const Device::Info& device, std::string accessToken, int userId, Account::ECSIP host)
    : m_device(device)
    , m_accessToken(std::move(accessToken))
    , m_userId(userId)
    , m_host(std::move(host))
{
}

// Lists the dates with recordings for one channel of the device, 50 a page. As with the devices,
// the list's size drives the paging and so starts at zero.
DateListHelper::SearchResult DateListHelper::GetDateList(std::vector<std::string>& dates, int channel)
{
    dates.clear();
    ListQuery query;
    query.pageSize = 50;
    query.request = BaseRequest(kDateType, query.pageSize, m_accessToken, m_userId);
    query.request["device_id"] = m_device.id;
    query.request["channel"] = channel;
    query.append = [&dates](const Json::Value& e) {
        const Json::Value* date = JsonFields::Member(e, "date");
        // A date sent as a number is kept as its text. One that is missing or unreadable adds an
        // empty string, so the size keeps step with the count.
        dates.push_back(date ? JsonFields::Text(*date).value_or(std::string()) : std::string());
    };
    query.collected = [&dates] { return dates.size(); };
    return static_cast<SearchResult>(RunListQuery(m_host, query, m_stop));
}

void DateListHelper::Stop()
{
    m_stop = true;
}

VideoListHelper::VideoListHelper(const Device::Info& device, std::string accessToken, int userId, Account::ECSIP host)
    : m_device(device)
    , m_accessToken(std::move(accessToken))
    , m_userId(userId)
    , m_host(std::move(host))
{
}

// Lists the recordings of one date and channel. As a file query it lets RunListQuery return a
// service error before looking for "count", and stop after one page when the count is below 100.
VideoListHelper::SearchResult VideoListHelper::GetFileList(VideoInfoList& files, std::string& key,
                                                           const std::string& date, int channel)
{
    files.clear();
    ListQuery query;
    query.pageSize = 100;
    query.fileQuery = true;
    // RunListQuery writes through this pointer during the call, so the caller's string must stay
    // alive until it returns.
    query.key = &key;
    query.request = BaseRequest(kFileType, query.pageSize, m_accessToken, m_userId);
    query.request["device_id"] = m_device.id;
    query.request["date"] = date;
    query.request["channel"] = channel;
    query.append = [&files](const Json::Value& e) { files.push_back(FileEntry(e)); };
    query.collected = [&files] { return files.size(); };
    return static_cast<SearchResult>(RunListQuery(m_host, query, m_stop));
}

void VideoListHelper::Stop()
{
    m_stop = true;
}

void VideoListHelper::SetLogoutFunc(LogFunc func)
{
    // Keeps the replacement of the hook from running at the same time in two threads.
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logFunc = std::move(func);
}

}  // namespace YK::Protocol::CloudDisk
