#pragma once
// A TCP peer on 127.0.0.1 whose behaviour each test scripts: it accepts connections one
// after another on its own thread and runs the test's session function on each. Every
// wait inside a session ends when the peer is destroyed, so a test never hangs on it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace Fakes {

class TcpPeerConnection {
public:
    // Peer thread. Sends every byte; false when the client has gone.
    bool Send(const std::string& bytes);
    // Peer thread. Receives exactly size bytes; what arrived before a close or a stop otherwise.
    std::string Receive(std::size_t size);
    // Peer thread. Waits for bytes and receives what has arrived, up to size.
    std::string ReceiveSome(std::size_t size);
    // Peer thread. Sends nothing until the client closes or the peer stops.
    void StaySilent();

private:
    friend class TcpPeer;
    TcpPeerConnection(int fd, int wakeFd);
    bool WaitReadable();

    int m_fd;
    int m_wakeFd;
};

class TcpPeer {
public:
    using Session = std::function<void(TcpPeerConnection&)>;

    // Test thread. Binds 127.0.0.1 on a free port; each accepted connection runs session
    // and is closed when it returns.
    explicit TcpPeer(Session session);
    // Test thread. As above on the given port of 127.0.0.1; throws when it is taken.
    TcpPeer(Session session, uint16_t port);
    // Test thread. Ends the running session, closes everything and joins the thread.
    ~TcpPeer();

    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    // Any thread.
    uint16_t port() const { return m_port; }
    // Any thread. Connections accepted so far.
    int acceptCount() const { return m_accepted.load(); }

private:
    void AcceptLoop();

    Session m_session;
    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};  // written once on stop; every poll watches the read end
    uint16_t m_port = 0;
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

}  // namespace Fakes
