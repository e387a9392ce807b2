#pragma once
// Which recordings one device made on one date: one blocking query, page by page (100 a
// page), on the caller's thread. It also yields the thumbnail key of the list.
#include "account/Account.h"
#include "clouddisk/SearchResult.h"
#include "clouddisk/VideoInfo.h"
#include "deviceinfo/DeviceInfo.h"

#include <atomic>
#include <functional>
#include <string>

namespace YK::Protocol::CloudDisk {

class VideoListHelper {
public:
    using SearchResult = CloudDisk::SearchResult;
    using LogFunc = std::function<void(const std::string&)>;

    // Any thread. Only the device's id is used.
    VideoListHelper(const Device::Info& device, std::string accessToken, int userId, Account::ECSIP host);

    // Owner thread. Blocks for all pages. key changes only when a reply carries "key".
    SearchResult GetFileList(VideoInfoList& files, std::string& key, const std::string& date, int channel);
    // Any thread. Ends the query before its next page, and every later one at once.
    void Stop();

    // Any thread, before queries start. The list helpers' log hook; empty removes it.
    static void SetLogoutFunc(LogFunc func);

private:
    Device::Info m_device;
    std::string m_accessToken;
    int32_t m_userId;
    Account::ECSIP m_host;
    std::atomic<bool> m_stop{false};
};

}  // namespace YK::Protocol::CloudDisk
