/*
 * Listens on a loopback port and runs the handler on one thread per accepted connection. The
 * accept loop wraps each socket in a shared Subscription, whose reads poll both the socket and the
 * read end of the server's wake pipe. On stop the destructor writes one byte that nobody consumes,
 * so the pipe stays readable and ends every wait, however many threads are polling.
 */
#include "AlarmPushServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace Fakes {
namespace {

constexpr std::size_t kMaxLine = 64 * 1024;

}  // namespace

AlarmPushServer::Subscription::Subscription(int fd, int wakeFd)
    : m_fd(fd)
    , m_wakeFd(wakeFd)
{
}

AlarmPushServer::Subscription::~Subscription()
{
    ::close(m_fd);
}

bool AlarmPushServer::Subscription::WaitReadable(int timeoutMs)
{
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        // The wake pipe outranks data. A hang-up or error counts as readable, so the following
        // recv reports it.
        return n > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
    }
}

bool AlarmPushServer::Subscription::ReadLine(std::string& line, int timeoutMs)
{
    for (;;) {
        // Buffered lines need no socket read: after "a\nb\n" arrives in one chunk, this call
        // yields "a" and the next yields "b". The timeout applies to each wait, not to the whole
        // line.
        const auto end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        if (m_pending.size() > kMaxLine || !WaitReadable(timeoutMs))
            return false;
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_pending.append(chunk, static_cast<std::size_t>(n));
    }
}

bool AlarmPushServer::Subscription::SendLine(const std::string& line)
{
    const std::string bytes = line + "\n";
    std::lock_guard<std::mutex> lock(m_sendMutex);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // One send may take only part of the line, hence the loop under a single lock.
        // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void AlarmPushServer::Subscription::WaitForClose()
{
    char chunk[4096];
    while (WaitReadable(-1) && ::recv(m_fd, chunk, sizeof chunk, 0) > 0) {
    }
}

// Shuts down without closing, because the handler thread may still be polling this descriptor. The
// destructor closes it once the last shared owner is gone.
void AlarmPushServer::Subscription::Close()
{
    ::shutdown(m_fd, SHUT_RDWR);
}

AlarmPushServer::AlarmPushServer(Handler handler)
    : m_handler(std::move(handler))
{
    if (::pipe(m_wakePipe) != 0)
        throw std::runtime_error("pipe failed");
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed sin_port asks the system for a free port, and getsockname reads back which one it
    // chose.
    socklen_t size = sizeof address;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listenFd, 16) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("push server: cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread(&AlarmPushServer::AcceptLoop, this);
}

AlarmPushServer::~AlarmPushServer()
{
    const char stop = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakePipe[1], &stop, 1);
    // Joining the accept thread first ensures that no handler thread is added after the swap. The
    // pipe is closed last because handlers poll it until they end.
    m_acceptThread.join();
    std::list<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        threads.swap(m_threads);
    }
    for (std::thread& thread : threads)
        thread.join();
    ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

void AlarmPushServer::AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN)
            return;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        auto subscription = std::make_shared<Subscription>(fd, m_wakePipe[0]);
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        m_threads.emplace_back([this, subscription] { m_handler(subscription); });
    }
}

}  // namespace Fakes
