#pragma once
// Which devices of the account have recordings on the cloud disk: one blocking query,
// page by page (10 a page), on the caller's thread.
#include "account/Account.h"
#include "clouddisk/SearchResult.h"
#include "deviceinfo/DeviceInfo.h"

#include <atomic>
#include <string>

namespace YK::Protocol::CloudDisk {

class DeviceListHelper {
public:
    using SearchResult = CloudDisk::SearchResult;

    // Any thread.
    DeviceListHelper(std::string accessToken, int userId, Account::ECSIP host);

    // Owner thread. Blocks for all pages; out receives one record (device id only) per device.
    SearchResult GetDeviceList(Device::List& out);
    // Any thread. Ends the query before its next page, and every later one at once.
    void Stop();

private:
    std::string m_accessToken;
    int32_t m_userId;
    Account::ECSIP m_host;
    std::atomic<bool> m_stop{false};
};

}  // namespace YK::Protocol::CloudDisk
