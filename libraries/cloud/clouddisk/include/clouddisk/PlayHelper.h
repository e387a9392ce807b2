#pragma once
// Plays one cloud-disk recording: a playback thread connects to the video host, verifies
// the account, asks for the stream from a position and hands every frame, and every
// outcome, to one callback on that thread. A failed session is retried after about a
// second until the caller stops; the control operations come from one caller thread.
#include "account/Account.h"
#include "clouddisk/PlayPackets.h"
#include "clouddisk/PlayState.h"
#include "clouddisk/StreamReceiver.h"
#include "clouddisk/VideoInfo.h"
#include "deviceinfo/DeviceInfo.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::CloudDisk {

class PlayHelper {
public:
    enum PlayResult : int {
        kPlayStarted = 0,
        kPlayAlreadyAttached = 1,  // a playback thread is still attached
    };
    using FrameCallback = std::function<void(PlayState, const Device::FrameData&)>;
    using LogFunc = std::function<void(int level, const std::string& text)>;

    // Caller thread. Starts nothing; microcosm mode when the record's type is 4.
    PlayHelper(const VideoInfo& record, const std::string& accessToken, int userId, const Account::ECSIP& host,
               FrameCallback callback);
    // Caller thread; never from the callback.
    virtual ~PlayHelper();

    PlayHelper(const PlayHelper&) = delete;
    PlayHelper& operator=(const PlayHelper&) = delete;

    // Caller thread. 1 while a thread is attached, else starts one and returns 0.
    PlayResult Play(bool timeLine);
    // Caller thread; never from the callback. Ends and joins the playback thread.
    void Stop();
    // Caller thread; never from the callback. Restarts at serverTime + position seconds.
    PlayResult Jump(int position, int unused);
    // Caller thread; never from the callback. Restarts at the last position with the speed.
    void ChangeSpeed(int speed);
    // Caller thread. Restarts at the last position once a Stop joined the thread.
    PlayResult ContinuePlay(bool timeLine);
    // Caller thread. Decides the commands of the next session.
    void MicrocosmPlay(bool on);
    // Caller thread.
    void ChangeTimeLine(bool on);
    // Caller thread. True while a playback thread is attached (started, not yet joined).
    explicit operator bool() const;
    // Caller thread, while no thread is attached.
    void SetCallback(FrameCallback callback);

    // Any thread, before playback starts. The playback log hook; empty removes it.
    static void SetLogout(LogFunc func);

private:
    void Run();
    // One connection: verify, then start and continue requests. False when it failed.
    bool Session();
    bool SendRequest(const char* data, std::size_t size, const char* what);
    void StopThread();
    void StopConnection();
    void Callback(PlayState state);
    // Waits about a second after a failed session; a stop ends it early.
    void PauseBeforeRetry();
    // A wait packet's pause; a stop ends it early.
    void PauseFor(int milliseconds);

    const VideoInfo m_record;
    const std::string m_accessToken;
    const int32_t m_userId;
    const Account::ECSIP m_host;
    FrameCallback m_callback;

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stopRequested{true};
    std::thread m_thread;  // caller thread only
    bool m_timeLine = false;  // stored and handed on; nothing sent depends on it

    // Playback thread only.
    StreamReceiver m_receiver;
    PlayPackets::PlayRequest m_lastRequest{};

    std::mutex m_connectionMutex;  // guards m_connection (the pointer), for Stop from the caller thread
    std::shared_ptr<Utility::AsyncIO::TCP> m_connection;

    std::mutex m_wakeMutex;  // guards nothing but the wait on m_wake; pairs with m_stop
    std::condition_variable m_wake;

    std::mutex m_controlMutex;  // guards the fields below; never held while joining
    bool m_jumpPending = false;
    bool m_speedPending = false;
    bool m_microcosm = false;
    int32_t m_positionOffset = 0;
    int32_t m_speed = 1;
};

}  // namespace YK::Protocol::CloudDisk
