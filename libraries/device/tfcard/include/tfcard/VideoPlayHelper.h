#pragma once
// Plays one recording of a device's memory card on a play thread of its own. Each run of
// the thread is one connection: it opens the recording at the jump position, receives
// the stream, hands every frame to the callback (on the play thread) and reports how
// the run ended. A failed run is followed by another after about a second until Stop;
// the end of the recording ends the thread by itself.
#include "deviceinfo/DeviceInfo.h"
#include "tfcard/VideoInfo.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::Device::TFCard {

class PlayDialogue;
class NewerPlayDialogue;
class OlderPlayDialogue;

class VideoPlayHelper {
public:
    enum PlayState : int32_t {
        Frame = 0,
        FirstFrameAfterJump = 1,
        Ended = 2,            // end of the recording, or Stop
        ConnectFailed = -1,
        SendFailed = -2,
        OpenReplyFailed = -3,
        OpenRefused = -4,
        ReceiveFailed = -5,
    };
    enum PlayResult : int32_t {
        Started = 0,
        AlreadyPlaying = 1,
    };
    using Callback = std::function<void(PlayState, const FrameData&)>;

    // Owner thread. Nothing is sent yet.
    VideoPlayHelper(const VideoInfo& info, Callback callback);
    // Owner thread. Stops the play thread and waits for it.
    virtual ~VideoPlayHelper();

    VideoPlayHelper(const VideoPlayHelper&) = delete;
    VideoPlayHelper& operator=(const VideoPlayHelper&) = delete;

    // Owner thread.
    PlayResult Play();
    // Any thread. Position in seconds from the recording's start; the play position
    // matters to the older dialogue only.
    void Jump(int position, int playPosition);
    // Owner thread, never from the callback: ends the play thread and joins it.
    void Stop();
    // Owner thread, while no play thread runs.
    void SetCallback(Callback callback);
    // Owner thread. A play thread exists that was not joined yet.
    explicit operator bool() const;
    // Any thread. Picture size from the last open reply; 0 before.
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Any thread.
    VideoInfo info() const { return m_info; }

private:
    friend class PlayDialogue;
    friend class NewerPlayDialogue;
    friend class OlderPlayDialogue;

    // Play thread.
    void Run();
    // Play thread. Makes the run's connection the stored one; empty when a stop came first.
    std::shared_ptr<Utility::AsyncIO::TCP> NewConnection();
    void DropConnection();
    // Play thread. Fills the frame record from a whole frame; false when it is too short.
    bool FillFrame(const char* frame, std::size_t length);
    // Play thread. Fills and hands the frame to the callback.
    void Deliver(const char* frame, std::size_t length);
    // Play thread.
    void Report(PlayState state);
    // Play thread. Waits until the time has passed or a stop was asked; true on a stop.
    bool WaitForStop(std::chrono::milliseconds time);
    // Any thread.
    void RequestStop();

    const VideoInfo m_info;
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::atomic<int> m_audioRate{0};

    std::mutex m_connectionLock;  // guards m_connection (the pointer)
    std::shared_ptr<Utility::AsyncIO::TCP> m_connection;

    std::mutex m_playLock;  // held by the play thread for its whole run
    std::atomic<bool> m_stop{false};
    std::mutex m_wakeLock;  // pairs m_wake with m_stop; guards no data of its own
    std::condition_variable m_wake;
    std::thread m_thread;  // owner thread
    Callback m_callback;   // set while no play thread runs

    // Play thread only.
    FrameData m_frame;
    int32_t m_headerWord = 0;
    int16_t m_modeValue = 0;

    std::mutex m_jumpLock;  // guards the four fields below
    int32_t m_jumpPosition = 0;
    int32_t m_playPosition = 0;
    bool m_jumpPending = false;
    bool m_firstFrameAfterJump = false;
};

}  // namespace YK::Protocol::Device::TFCard
