/*
 * Answers search datagrams from one background thread that sleeps in poll on the UDP socket and on
 * a wake pipe. ReadOne records a datagram, reports it and, for a trigger text, queues a reply with
 * its due time; SendDue sends the replies whose time has come, and the earliest one left sets the
 * next poll timeout. The queue and the answered flag belong to that thread alone, while the list
 * of datagrams is shared with waiting callers under m_mutex. Start may be called once, and the
 * destructor stops the thread before it closes the descriptors.
 */
#include "LanDevice.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Fakes {
namespace {

using Clock = std::chrono::steady_clock;

// Gives an empty string when the address cannot be converted.
std::string Dotted(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &address, text, sizeof text) ? text : "";
}

}  // namespace

LanDevice::Options LanDevice::OnLoopback(int replyPort, std::vector<std::string> answers, int delayMs)
{
    Options options;
    options.listenAddress = "127.0.0.1";
    options.port = 0;
    options.replyPort = replyPort;
    options.answers = std::move(answers);
    options.delayMs = delayMs;
    return options;
}

LanDevice::Options LanDevice::AccessPoint()
{
    Options options;
    options.port = 4000;
    options.replyPort = 0;
    options.triggers = {"VYRGROUPSEARCH^100^1"};
    return options;
}

LanDevice::LanDevice(Options options)
    : m_options(std::move(options))
{
}

// The order matters: the byte in the pipe ends the poll, the join waits until the thread has left
// the socket, and then the descriptors are closed. After a failed Start there is no thread to
// join, and descriptors still at -1 are skipped.
LanDevice::~LanDevice()
{
    if (m_wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(m_wakePipe[1], &byte, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_fd, m_wakePipe[0], m_wakePipe[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool LanDevice::Start(std::string& error, std::function<void(const Datagram&)> onDatagram,
                      std::function<void(const std::string&, int, int)> onAnswer)
{
    // The callbacks are stored before the thread exists, so the thread reads them without a lock.
    m_onDatagram = std::move(onDatagram);
    m_onAnswer = std::move(onAnswer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_options.port));
    if (inet_pton(AF_INET, m_options.listenAddress.c_str(), &address.sin_addr) != 1) {
        error = "bad listen address " + m_options.listenAddress;
        return false;
    }
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    socklen_t length = sizeof address;
    // The chain stops at the first call that fails, so errno still belongs to that call below.
    // IP_PKTINFO makes the kernel attach the destination address that ReadOne looks for.
    if (m_fd < 0 || ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0
        || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // getsockname has overwritten address, so this is the real port even when port 0 was asked
    // for. It is set before the thread starts and does not change afterwards.
    m_boundPort = ntohs(address.sin_port);
    m_thread = std::thread([this] { Loop(); });
    return true;
}

std::vector<LanDevice::Datagram> LanDevice::datagrams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_datagrams;
}

bool LanDevice::WaitForDatagrams(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, timeout, [&] { return m_datagrams.size() >= count; });
}

void LanDevice::Loop()
{
    for (;;) {
        // With no reply queued, poll sleeps without a limit until a datagram or the wake byte
        // comes.
        int waitMs = -1;
        if (!m_pending.empty()) {
            const auto next = std::min_element(m_pending.begin(), m_pending.end(),
                                               [](const Reply& a, const Reply& b) { return a.due < b.due; })
                                  ->due;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
            // The cast drops the fraction, so 1 is added to avoid waking too early: 4.6 ms left
            // becomes 4, then 5. A reply that is 3 ms late gives -2, which is raised to 0, because
            // a negative timeout would mean no limit.
            waitMs = static_cast<int>(std::max<long long>(0, left + 1));
        }
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, waitMs);
        if (ready < 0 && errno != EINTR)
            return;
        // Checked before the socket, so a stop wins over waiting datagrams, and replies still
        // queued are dropped.
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN)
            ReadOne();
        SendDue();
    }
}

void LanDevice::ReadOne()
{
    char data[2048];
    char control[256];
    sockaddr_in from{};
    iovec vector{data, sizeof data};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(m_fd, &message, 0);
    if (got < 0)
        return;
    Datagram datagram;
    datagram.at = Clock::now();
    datagram.from = Dotted(from.sin_addr);
    datagram.fromPort = ntohs(from.sin_port);
    datagram.toPort = m_boundPort;
    datagram.text.assign(data, static_cast<std::size_t>(got));
    // The destination address comes as ancillary data beside the payload. It is copied out with
    // memcpy because the control buffer gives no promise of alignment for in_pktinfo; without such
    // a header, to stays empty.
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(header), sizeof info);
            datagram.to = Dotted(info.ipi_addr);
        }
    }
    // Called before the mutex is taken, so the callback may itself call datagrams(). A caller
    // released by WaitForDatagrams also knows that the callback for that datagram has returned.
    if (m_onDatagram)
        m_onDatagram(datagram);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_datagrams.push_back(datagram);
    }
    m_arrived.notify_all();

    // The whole payload must equal a trigger; a trailing newline or a longer text is recorded but
    // not answered.
    const bool trigger = std::find(m_options.triggers.begin(), m_options.triggers.end(), datagram.text)
        != m_options.triggers.end();
    if (!trigger || m_options.answers.empty() || (m_options.once && m_answered))
        return;
    m_answered = true;
    const int port = m_options.replyPort == 0 ? datagram.fromPort : m_options.replyPort;
    // The delay counts from the arrival, not from the end of the callback. Replies queue
    // independently, so a second trigger within the delay gets its own batch.
    m_pending.push_back({datagram.at + std::chrono::milliseconds(m_options.delayMs), datagram.from, port});
}

void LanDevice::SendDue()
{
    const auto now = Clock::now();
    // Moves the due replies to the tail and keeps their order. With due times 30, 10 and 50 at
    // time 35, the list becomes 50, 30, 10 and due points at 30.
    auto due = std::stable_partition(m_pending.begin(), m_pending.end(), [&](const Reply& r) { return r.due > now; });
    for (auto reply = due; reply != m_pending.end(); ++reply) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(reply->port));
        inet_pton(AF_INET, reply->address.c_str(), &to.sin_addr);
        int sent = 0;
        for (const auto& answer : m_options.answers) {
            // A failed send does not stop the batch; it is just not counted in the number given to
            // onAnswer.
            if (::sendto(m_fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) >= 0)
                ++sent;
        }
        if (m_onAnswer)
            m_onAnswer(reply->address, reply->port, sent);
    }
    m_pending.erase(due, m_pending.end());
}

}  // namespace Fakes
