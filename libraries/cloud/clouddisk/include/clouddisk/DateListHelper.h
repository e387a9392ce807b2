#pragma once
// On which dates one device recorded to the cloud disk: one blocking query, page by page
// (50 a page), on the caller's thread.
#include "account/Account.h"
#include "clouddisk/SearchResult.h"
#include "deviceinfo/DeviceInfo.h"

#include <atomic>
#include <string>
#include <vector>

namespace YK::Protocol::CloudDisk {

class DateListHelper {
public:
    using SearchResult = CloudDisk::SearchResult;

    // Any thread. Only the device's id is used.
    DateListHelper(const Device::Info& device, std::string accessToken, int userId, Account::ECSIP host);

    // Owner thread. Blocks for all pages.
    SearchResult GetDateList(std::vector<std::string>& dates, int channel);
    // Any thread. Ends the query before its next page, and every later one at once.
    void Stop();

private:
    Device::Info m_device;
    std::string m_accessToken;
    int32_t m_userId;
    Account::ECSIP m_host;
    std::atomic<bool> m_stop{false};
};

}  // namespace YK::Protocol::CloudDisk
