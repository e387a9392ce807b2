#pragma once
// Two-way audio: carries coded voice (ADPCM, frame type 22) to one logged-in device,
// directly when the login found the device in the local network, through the login's
// relay server otherwise. A session runs on a thread of its own between Start and
// Stop: it opens the talk, then every 100 ms sends what Input handed in since the last
// pass. It only sends; after the open reply nothing is read. A session that fails or is
// refused is opened again after about a second until the object is stopped.
#include "deviceinfo/DeviceInfo.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::Device {

class SessionBuffer;

class IntercomHelper {
public:
    enum Result : int32_t {
        Started = 0,         // the session thread was started
        AlreadyRunning = 1,  // a session thread exists (or none could be made): nothing was done
    };

    // Owner thread. No thread, no network yet.
    explicit IntercomHelper(const LoginInfo& info);
    // Owner thread. The same for a default record.
    IntercomHelper();
    // Owner thread. Ends a running session and waits for its thread.
    virtual ~IntercomHelper();

    IntercomHelper(const IntercomHelper&) = delete;
    IntercomHelper& operator=(const IntercomHelper&) = delete;

    // Owner thread. Starts the session thread (direct route when the record's lan flag is
    // set, relay route otherwise) and returns at once.
    Result Start();
    // Owner thread. Ends the session and waits for its thread; the pending audio stays.
    void Stop();
    // Owner thread. Stop, then Start.
    Result Restart();
    // Any thread. Appends coded audio for the next pass; beyond kMaxPendingBytes the
    // oldest bytes are dropped. Never waits for the network.
    void Input(const std::vector<char>& audio);
    // Owner thread. Whether a session thread exists (started and not yet joined).
    explicit operator bool() const;

    // Owner thread. Keeps the function in the object; the library's lines go to the
    // library-wide function (SetLogoutFunc).
    void SetLogout(std::function<void(const std::string&)> function);
    // Any thread, before sessions start. The library-wide log function (level 0 session
    // start and end, level 1 the rest); an empty function turns logging off.
    static void SetLogoutFunc(std::function<void(int level, const std::string& text)> function);

    // About one second of audio (two of ADPCM at 8000 Hz): what a stalled session keeps.
    static constexpr std::size_t kMaxPendingBytes = 8192;

private:
    // Session thread.
    void Run();
    void SpeakNew();
    void SpeakMR();
    // Opens the talk on a fresh connection; empty when the session ends here.
    std::shared_ptr<Utility::AsyncIO::TCP> Open(SessionBuffer& buffer, bool direct);
    // Sends what was handed in once every pass until a stop or a failed send.
    void Stream(Utility::AsyncIO::TCP& connection, SessionBuffer& buffer, bool keepAlive);
    bool SendBatch(Utility::AsyncIO::TCP& connection, SessionBuffer& buffer, const std::vector<char>& batch,
                   uint8_t& batchNumber);
    // Makes the session's connection the stored one; empty when a stop came first.
    std::shared_ptr<Utility::AsyncIO::TCP> NewConnection(const std::string& host, int port);
    void DropConnection();
    // Waits until the time has passed or a stop was asked; true on a stop.
    bool WaitForStop(std::chrono::milliseconds time);
    // Any thread.
    void RequestStop();

    const LoginInfo m_login;

    std::mutex m_pendingLock;  // guards m_pending
    std::vector<char> m_pending;

    std::mutex m_connectionLock;  // guards m_connection (the pointer)
    std::shared_ptr<Utility::AsyncIO::TCP> m_connection;

    std::atomic<bool> m_stop{false};
    std::mutex m_wakeLock;  // pairs m_wake with m_stop; guards no data of its own
    std::condition_variable m_wake;

    std::function<void(const std::string&)> m_logout;  // owner thread
    std::thread m_thread;                               // owner thread
};

}  // namespace YK::Protocol::Device
