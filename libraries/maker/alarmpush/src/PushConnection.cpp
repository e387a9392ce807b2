/*
 * Keeps one subscription to a push server alive on its own thread and passes on each alarm it
 * receives. Start launches Run and waits in m_first for the outcome of the first session. Run
 * repeats Session, which connects, sends the user id and reads lines that HandleLine sorts into
 * alarms and acknowledgements. If the first session fails the thread ends; once one has been
 * acknowledged, later sessions are retried until Stop. Socket calls do not block: waiting is done
 * in WaitFor, which also watches m_wakeFd so that Stop can interrupt it.
 */
#include "PushConnection.h"

#include "AlarmJson.h"
#include "AlarmPushSettings.h"
#include "utility/Net.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace YK::Protocol::AlarmPush {
namespace {

constexpr int kMaxJsonDepth = 16;
// A subscription is silent for hours; keep-alive probes find a peer that vanished.
constexpr int kKeepIdleSeconds = 60;
constexpr int kKeepIntervalSeconds = 10;
// A vanished peer is noticed after about 60 + 3 * 10 = 90 seconds of silence.
constexpr int kKeepProbes = 3;

// Owns a descriptor and closes it on every way out of a scope; -1 stands for none. Copying is
// barred because two owners would close it twice.
class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Gives 0 once the deadline has passed, never a negative number, which poll would take as a wait
// without end.
int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

PushConnection::PushConnection(ServerArgs server, int userId, Deliver deliver)
    : m_server(std::move(server))
    , m_userId(userId)
    , m_deliver(std::move(deliver))
    , m_timeout(Settings::SubscribeTimeoutSeconds())
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxJsonDepth;
    m_parser.reset(builder.newCharReader());
}

PushConnection::~PushConnection()
{
    // The thread must be gone before m_wakeFd is closed, as it polls that descriptor until it
    // ends.
    Stop();
    if (m_thread.joinable())
        m_thread.join();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool PushConnection::Start()
{
    // Without the wake descriptor Stop could not interrupt a wait, so no thread is started.
    if (m_wakeFd < 0 || m_thread.joinable())
        return false;
    m_thread = std::thread(&PushConnection::Run, this);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The session's own deadlines end the wait; Stop ends it at once.
    m_firstChanged.wait(lock, [this] { return m_first != First::Pending; });
    const bool accepted = m_first == First::Accepted;
    lock.unlock();
    if (!accepted)
        m_thread.join();  // it ends right after a failed first session
    return accepted;
}

void PushConnection::Stop()
{
    // Set before the write, so the woken thread finds it. The event is not read back here, so the
    // descriptor stays readable and later waits end at once too.
    m_stopping = true;
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void PushConnection::Run()
{
    bool subscribed = false;
    while (!m_stopping) {
        const bool acknowledged = Session();
        if (!subscribed && !acknowledged)
            break;
        // From here on a failed or refused session leads to another try instead of ending the
        // thread.
        subscribed = true;
        // A lost subscription is made again after a pause that a stop ends early.
        if (WaitFor(-1, 0, Settings::kReconnectPauseMs) == Wait::Stopped)
            break;
    }
    Report(First::Failed);  // only when the first session gave no answer yet
}

// Returns whether this session was acknowledged before it ended, which is how Run tells a lost
// subscription from one that never stood.
bool PushConnection::Session()
{
    // One deadline covers connecting, sending the user id and waiting for the acknowledgement
    // together: with 5 seconds, a connect that takes 3 leaves 2.
    const Clock::time_point deadline = Clock::now() + m_timeout;
    const Socket socket(Connect(deadline));
    if (socket.fd() < 0)
        return false;
    const std::string greeting = "{\"userid\":" + std::to_string(m_userId) + "}\n";
    if (!SendAll(socket.fd(), greeting, deadline))
        return false;

    bool acknowledged = false;
    bool refused = false;
    std::string pending;
    char chunk[4096];
    while (!refused) {
        // Once acknowledged the wait has no limit, since a quiet server is normal. Data, a lost
        // connection or Stop ends it.
        const int timeoutMs = acknowledged ? -1 : RemainingMs(deadline);
        if (!acknowledged && timeoutMs == 0)
            return false;
        if (WaitFor(socket.fd(), POLLIN, timeoutMs) != Wait::Ready)
            return acknowledged;
        const ssize_t n = ::recv(socket.fd(), chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // 0 means that the server closed the connection, a negative value that it broke.
        if (n <= 0)
            return acknowledged;
        pending.append(chunk, static_cast<std::size_t>(n));
        std::size_t begin = 0;
        // One read may hold several lines or a piece of one. From "ab\ncd" the line "ab" is
        // handled, begin moves to 3 and "cd" waits for the next read.
        for (std::size_t end; !refused && (end = pending.find('\n', begin)) != std::string::npos; begin = end + 1)
            HandleLine(pending.substr(begin, end - begin), acknowledged, refused);
        pending.erase(0, begin);
        // Checked after whole lines are taken out, so only an unfinished line counts towards the
        // bound.
        if (pending.size() > Settings::kMaxLineBytes)
            return acknowledged;  // a line without end: the stream is broken
    }
    return false;
}

int PushConnection::Connect(Clock::time_point deadline)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_server.port));
    if (m_server.port < 1 || m_server.port > 65535 || inet_pton(AF_INET, m_server.host.c_str(), &address.sin_addr) != 1
        || !Utility::Net::DestinationAllowed(m_server.host))
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // Closes the descriptor on the early returns below; Release hands it to the caller on success.
    Socket socket(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A non-blocking connect finishes later. The socket becomes writable on success and on
        // failure alike, so SO_ERROR must be asked which it was.
        if (errno != EINPROGRESS || WaitFor(fd, POLLOUT, RemainingMs(deadline)) != Wait::Ready)
            return -1;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
            return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
    return socket.Release();
}

bool PushConnection::SendAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would end the
        // process. A send may take only part of the bytes, so the loop goes on from there.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, RemainingMs(deadline)) == Wait::Ready)
            continue;
        return false;
    }
    return true;
}

// Waits for the socket, a timeout or Stop, whichever comes first. With fd -1 only the wake
// descriptor is polled, which gives Run a pause that Stop can cut short. A timeout of -1 means no
// limit.
PushConnection::Wait PushConnection::WaitFor(int fd, short events, int timeoutMs)
{
    pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {fd, events, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    for (;;) {
        if (m_stopping)
            return Wait::Stopped;
        const int n = ::poll(fds, count, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;  // a signal; the time left restarts, which only lengthens a wait a little
        if (n < 0)
            return Wait::Failed;
        // Tested before the socket, so a stop wins even when data is ready too.
        if (m_stopping || (fds[0].revents & POLLIN))
            return Wait::Stopped;
        if (n == 0)
            return Wait::Timeout;
        if (fds[1].revents & (events | POLLHUP | POLLERR))
            return Wait::Ready;  // the read or write that follows tells an error apart
        return Wait::Failed;
    }
}

void PushConnection::HandleLine(const std::string& line, bool& acknowledged, bool& refused)
{
    Json::Value value;
    std::string errors;
    bool parsed = false;
    try {
        parsed = m_parser->parse(line.data(), line.data() + line.size(), &value, &errors);
    } catch (const std::exception&) {
        parsed = false;  // nesting beyond the stack limit
    }
    if (!parsed || !value.isObject())
        return;
    // Handled without looking at acknowledged, because alarms may come before the acknowledgement.
    // Delivery runs on this thread, so a slow receiver holds up reading.
    if (value.isMember("alarm")) {
        Device::Alarm::Msg msg;
        if (AlarmWire::AlarmFromJson(value["alarm"], msg))
            m_deliver(msg);
        return;
    }
    const Json::Value& result = value["result"];
    // Only the first result of a session counts; later ones are ignored.
    if (acknowledged || !result.isInt())
        return;
    if (result.asInt() != 0) {
        refused = true;
        return;
    }
    acknowledged = true;
    // Wakes Start in the first session; after a reconnection Report finds the outcome already set
    // and does nothing.
    Report(First::Accepted);
}

void PushConnection::Report(First outcome)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first outcome stands, so the Failed that Run reports at its end cannot overwrite an
    // earlier Accepted.
    if (m_first != First::Pending)
        return;
    m_first = outcome;
    m_firstChanged.notify_all();
}

}  // namespace YK::Protocol::AlarmPush
