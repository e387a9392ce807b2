/*
 * Plays the server side of a TCP test on loopback. The constructor has the socket listening before
 * it starts the thread; that thread takes one connection at a time and calls the session on it, so
 * a second client waits in the backlog until the first session returns. The stop byte in the wake
 * pipe is never read back: once written it keeps the pipe readable, which ends the current wait
 * and those that follow it.
 */
#include "FakeTcpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace Fakes {

TcpPeerConnection::TcpPeerConnection(int fd, int wakeFd)
    : m_fd(fd)
    , m_wakeFd(wakeFd)
{
}

bool TcpPeerConnection::WaitReadable()
{
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    // Stop wins over data: with both descriptors ready this is false and the bytes stay unread. A
    // hang-up on m_fd alone gives true, and the recv that follows reports it.
    return fds[1].revents == 0;
}

bool TcpPeerConnection::Send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed client into an error return; without it SIGPIPE
        // could kill the test process.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string TcpPeerConnection::Receive(std::size_t size)
{
    std::string bytes;
    char chunk[4096];
    while (bytes.size() < size && WaitReadable()) {
        // The limit leaves bytes beyond size in the socket for the next call: for size 5000 the
        // reads ask for at most 4096 and then, if that came in full, 904.
        const ssize_t n = ::recv(m_fd, chunk, std::min(sizeof chunk, size - bytes.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string TcpPeerConnection::ReceiveSome(std::size_t size)
{
    std::string bytes(size, '\0');
    while (WaitReadable()) {
        const ssize_t n = ::recv(m_fd, bytes.data(), size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return bytes;
    }
    return {};
}

void TcpPeerConnection::StaySilent()
{
    char chunk[4096];
    while (WaitReadable()) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n == 0 || (n < 0 && errno != EINTR))
            return;
    }
}

TcpPeer::TcpPeer(Session session)
    : TcpPeer(std::move(session), 0)
{
}

TcpPeer::TcpPeer(Session session, uint16_t port)
    : m_session(std::move(session))
{
    if (::pipe(m_wakePipe) != 0)
        throw std::runtime_error("pipe");
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listenFd, 8) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        ::close(m_wakePipe[0]);
        ::close(m_wakePipe[1]);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    // For port 0 the kernel chose the number at bind, and getsockname has written it into addr.
    m_port = ntohs(addr.sin_port);
    // Started last, because AcceptLoop uses the listening socket and the pipe at once.
    m_thread = std::thread([this] { AcceptLoop(); });
}

TcpPeer::~TcpPeer()
{
    const char stop = 1;
    (void)!::write(m_wakePipe[1], &stop, 1);
    // The join comes before the closes, so the thread never polls a descriptor that is already
    // closed.
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

void TcpPeer::AcceptLoop()
{
    pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_accepted;
        TcpPeerConnection connection(fd, m_wakePipe[0]);
        m_session(connection);
        ::close(fd);
    }
}

}  // namespace Fakes
