#pragma once
// A push server of the fake alarm service on 127.0.0.1. Every accepted connection runs the
// owner's handler on a thread of its own, so subscriptions stand side by side; the handler
// speaks the line protocol through its Subscription. Every wait ends when the server stops.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Fakes {

class AlarmPushServer {
public:
    class Subscription {
    public:
        Subscription(int fd, int wakeFd);
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        // Handler thread. One line without its "\n"; false on a close, a stop, a line
        // longer than 64 KiB or when timeoutMs passed.
        bool ReadLine(std::string& line, int timeoutMs);
        // Any thread. line and "\n"; false when the client has gone.
        bool SendLine(const std::string& line);
        // Handler thread. Returns when the client closes, Close is called or the server stops;
        // whatever the client sends meanwhile is read and dropped.
        void WaitForClose();
        // Any thread. Ends the connection as a lost one.
        void Close();

    private:
        bool WaitReadable(int timeoutMs);

        const int m_fd;
        const int m_wakeFd;
        std::string m_pending;  // handler thread only
        std::mutex m_sendMutex;  // guards writes to m_fd, so lines never interleave
    };

    using Handler = std::function<void(const std::shared_ptr<Subscription>&)>;

    // Test thread. Binds 127.0.0.1 on a free port and accepts on its own thread.
    explicit AlarmPushServer(Handler handler);
    // Test thread. Wakes every waiting handler and joins every thread.
    ~AlarmPushServer();

    AlarmPushServer(const AlarmPushServer&) = delete;
    AlarmPushServer& operator=(const AlarmPushServer&) = delete;

    // Any thread.
    uint16_t port() const { return m_port; }

private:
    void AcceptLoop();

    const Handler m_handler;
    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};  // written once on stop; every wait watches the read end
    uint16_t m_port = 0;
    std::mutex m_threadsMutex;  // guards m_threads
    std::list<std::thread> m_threads;
    std::thread m_acceptThread;
};

}  // namespace Fakes
