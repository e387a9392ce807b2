#pragma once
// Searches the recordings of one device (protocol in CloudStorage.h).
#include "account/Account.h"
#include "cloudstorage/VideoInfo.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace YK::Protocol::CloudStorage {

class ListHelper {
public:
    enum ListResult : int32_t {
        ListSuccess = 1,
        ListStopped = 2,     // Stop ended the search
        ListNoReply = -1,    // neither host answered in time with HTTP status 200
        ListBadReply = -2,   // the reply is not the documented JSON
        ListTooLarge = -3,   // the reply or its record count exceeds its bound
        ListRefused = -4,    // the service's result was not 0
    };

    using const_iterator = VideoInfoList::const_iterator;

    // Any thread.
    ListHelper(std::string accessToken, int userId, const std::array<Account::ECSIP, 2>& hosts, int devId);
    // Owner thread, once no Research runs.
    ~ListHelper();

    ListHelper(const ListHelper&) = delete;
    ListHelper& operator=(const ListHelper&) = delete;

    // Owner thread; blocks for the request on one host, then maybe the other. ListSuccess
    // with the records replaced by the found ones; any other ListResult leaves them empty.
    int Research(VideoType type, int64_t beginTime, int64_t endTime, int channel);
    // Any thread. Makes a running Research return ListStopped soon (within a second), and
    // every later one at once.
    void Stop();

    // Owner thread, between searches.
    std::size_t size() const { return m_records.size(); }
    // Owner thread, between searches.
    const_iterator begin() const { return m_records.begin(); }
    // Owner thread, between searches.
    const_iterator end() const { return m_records.end(); }

private:
    const std::string m_token;
    const int m_userId;
    const std::array<Account::ECSIP, 2> m_hosts;
    const int m_deviceId;
    std::atomic<bool> m_stop{false};
    VideoInfoList m_records;
};

}  // namespace YK::Protocol::CloudStorage
