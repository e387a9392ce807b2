#pragma once
// LAN device search: broadcasts the two search words over UDP, listens for the devices'
// answers and reports each device found, once, in ascending id order. When no device
// answers, the address at which a device in access-point mode answers is asked. A search
// runs on a thread of its own; one search at a time runs in a process.
//
// The callbacks run on the search thread. Set them before Start; they must not call
// Start or Stop of the same object. Nothing is logged: results are the callbacks alone.
#include "deviceinfo/DeviceInfo.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace YK::Utility::AsyncIO {
class UDP;
}

namespace YK::Protocol::Device {

class SearchHelper {
public:
    // Any thread.
    SearchHelper();
    // Any thread but the search thread. Stops a running search and waits for its thread,
    // whose device and finish callbacks may still run meanwhile.
    virtual ~SearchHelper();

    SearchHelper(const SearchHelper&) = delete;
    SearchHelper& operator=(const SearchHelper&) = delete;

    // Any thread. Whether a search of the process runs.
    static bool IsSearching();

    // Owner thread, while no search runs. Called when a search begins.
    void SetStartCallback(std::function<void()> callback);
    // Owner thread, while no search runs. Called once for each device found.
    void SetGetDevCallback(std::function<void(const Info&)> callback);
    // Owner thread, while no search runs. Called when a search has ended by itself.
    void SetFinishCallback(std::function<void()> callback);

    // Any thread. False while any search of the process runs; otherwise starts one.
    bool Start();
    // Any thread but the search thread. False when this object has no search thread;
    // otherwise ends it, waits for it and returns true. A search stopped before it
    // listened makes no device or finish callback.
    bool Stop();

private:
    enum class Ending { Stopped, Finished };
    using Socket = std::shared_ptr<Utility::AsyncIO::UDP>;

    void Search(uint64_t token);
    Ending RunSearch();
    // Keeps socket where Stop() finds it; false once a stop was asked.
    bool Adopt(Socket& slot, const Socket& socket);
    void Release(Socket& slot);
    void StopSockets();

    std::function<void()> m_startCallback;
    std::function<void(const Info&)> m_devCallback;
    std::function<void()> m_finishCallback;
    // Guarded by the library mutex: the running or last search thread and its token.
    std::thread m_thread;
    uint64_t m_token = 0;
    std::mutex m_socketMutex;  // guards the three socket pointers (taken after the library mutex)
    Socket m_sendSocket;
    Socket m_listenSocket;
    Socket m_accessPointSocket;
    std::atomic<bool> m_stop{false};
};

}  // namespace YK::Protocol::Device
