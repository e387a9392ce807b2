#pragma once
// Plays one recording from the cloud storage (protocol in CloudStorage.h).
#include "account/Account.h"
#include "cloudstorage/VideoInfo.h"
#include "deviceinfo/DeviceInfo.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::CloudStorage {

class VideoPlayHelper {
public:
    enum PlayResult : int32_t {
        PlayOk = 0,
        PlayConnectFailed = -1,  // neither host's playback service took the connection
        PlaySendFailed = -2,
        PlayAlreadyStarted = -3,
        PlayBadToken = -4,       // empty or longer than its field
        PlayNoThread = -5,       // the system gave no thread
    };

    using Callback = std::function<void(PlayState, const Device::FrameData&)>;

    // Any thread. Opens nothing yet. The callback runs on the library's thread with each
    // frame (PlayStatePlaying), then once with PlayStateEnd or PlayStateFailed and a frame
    // of type -1; it must not call Stop or the destructor.
    VideoPlayHelper(const std::string& accessToken, int userId, const std::array<Account::ECSIP, 2>& hosts,
                    const VideoInfo& info, Callback callback);
    // Any thread but the callback's. Stops as Stop does.
    ~VideoPlayHelper();

    VideoPlayHelper(const VideoPlayHelper&) = delete;
    VideoPlayHelper& operator=(const VideoPlayHelper&) = delete;

    // Owner thread; blocks for the connection and the request (deadlines). PlayOk when the
    // library's thread runs; once per object.
    int Play();
    // Any thread but the callback's. Ends the stream and joins the library's thread within
    // about a second; no callback comes after it has returned.
    void Stop();
    // Any thread. True from a successful Play until Stop, while the thread exists.
    explicit operator bool() const { return m_running; }

    // Any thread. The library's process-wide log function; an empty function turns
    // logging off.
    static void SetLogoutFunc(std::function<void(int level, const std::string& text)> function);

private:
    // Library thread.
    void Receive();
    PlayState ReadPackets();

    const std::string m_token;
    const int m_userId;
    const std::array<Account::ECSIP, 2> m_hosts;
    const VideoInfo m_info;
    const Callback m_callback;

    std::unique_ptr<Utility::AsyncIO::TCP> m_tcp;  // owner thread until Play; then the library thread's
    std::thread m_thread;                          // started by Play, joined by Stop (never concurrently)
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    bool m_played = false;  // owner thread
};

}  // namespace YK::Protocol::CloudStorage
