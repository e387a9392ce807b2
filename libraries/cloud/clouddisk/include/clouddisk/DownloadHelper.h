#pragma once
// Downloads one recording file, handing every received chunk with the running byte count
// to the caller's function. Start blocks its thread; Stop may come from any other.
#include "account/Account.h"
#include "clouddisk/VideoInfo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace YK::Utility::Http {
class DLGet;
}

namespace YK::Protocol::CloudDisk {

class DownloadHelper {
public:
    enum DownloadResult : int {
        kDownloadSuccess = 200,    // Start: completed or stopped; Stop: the transfer was told to stop
        kDownloadBroken = -1,      // Start: the transfer broke off (no connection, time-out, HTTP status >= 400)
        kDownloadNothingToStop = -10010,  // Stop: no transfer runs
        // Start, any other value: the "result" of the service's error answer
    };
    using Callback = std::function<void(char* data, unsigned int length, unsigned int downloaded, unsigned int total)>;

    // Any thread.
    DownloadHelper(const VideoInfo& record, const std::string& accessToken, int userId, const Account::ECSIP& host);
    // Owner thread, once Start has returned.
    ~DownloadHelper();

    DownloadHelper(const DownloadHelper&) = delete;
    DownloadHelper& operator=(const DownloadHelper&) = delete;

    // Owner thread, before Start.
    void SetCallback(Callback callback);
    // Owner thread. Blocks until the transfer ends; the callback runs on this thread.
    DownloadResult Start();
    // Any thread.
    DownloadResult Stop();
    // Owner thread. Bytes handed to the callback by the last Start.
    unsigned int curDownloadSize() const { return m_downloaded; }
    // Any thread. The record's size in bytes.
    unsigned int totalSize() const { return m_record.sizeBytes; }

private:
    void OnChunk(char* data, unsigned int length);

    VideoInfo m_record;
    std::string m_accessToken;
    int32_t m_userId;
    Account::ECSIP m_host;
    std::atomic<unsigned int> m_downloaded{0};
    Callback m_callback;
    int m_result = kDownloadSuccess;  // owner thread
    bool m_firstChunk = true;         // owner thread
    std::atomic<bool> m_stopAsked{false};

    mutable std::mutex m_clientMutex;  // guards m_client (the pointer) against Stop while Start replaces it
    std::shared_ptr<Utility::Http::DLGet> m_client;
};

}  // namespace YK::Protocol::CloudDisk
