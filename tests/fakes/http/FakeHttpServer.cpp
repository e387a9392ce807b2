/*
 * Answers HTTP requests on the loopback address, with one thread and one reply per connection.
 * AcceptLoop hands each socket to Serve, which parses the request, asks the handler for a reply,
 * lets the filters change it and sends it. The destructor writes one byte to the wake pipe that no
 * thread reads, so the pipe stays readable and ends the waits in AcceptLoop, WaitReadable and
 * Pause alike. The accept thread joins the connection threads before it returns, so the
 * descriptors are closed only when no thread uses them.
 */
#include "FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <list>
#include <stdexcept>

namespace Fakes {
namespace {

// Checked before each further read, so the gathered data can pass this by up to one read buffer.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;
constexpr int kIdleMs = 10000;  // a silent client is dropped after this

std::string Lower(std::string s)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string Trim(const std::string& s)
{
    // For " Yes" first is 1 and the last match is 3, so three characters are kept. Text of blanks
    // alone gives an empty string.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

const char* Reason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a write to a closed peer
// into an error return; otherwise SIGPIPE could end the whole test process.
bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// One client's thread and the flag it raises as its last step, which tells AcceptLoop that joining
// it will not block for long.
struct HttpServer::Connection {
    std::thread thread;
    std::atomic<bool> done{false};
};

HttpServer::HttpServer(Handler handler, uint16_t port)
    : m_handler(std::move(handler))
{
    if (::pipe(m_wakePipe) != 0)
        throw std::runtime_error("FakeHttpServer: pipe failed");
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof(addr);
    // getsockname reads the address back, so that with port 0 m_port gets the port the kernel
    // picked.
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0
        || ::listen(m_listenFd, 64) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (m_listenFd >= 0)
            ::close(m_listenFd);
        ::close(m_wakePipe[0]);
        ::close(m_wakePipe[1]);
        throw std::runtime_error("FakeHttpServer: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(addr.sin_port);
    // Started last, because AcceptLoop uses the listening socket and the pipe at once.
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

HttpServer::~HttpServer()
{
    const char wake = 1;
    (void)!::write(m_wakePipe[1], &wake, 1);
    // This also waits for a handler that is still running, since the pipe cannot interrupt one.
    m_acceptThread.join();
    ::close(m_listenFd);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

uint16_t HttpServer::port() const
{
    return m_port;
}

std::string HttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

int HttpServer::requestCount() const
{
    return m_requests.load();
}

void HttpServer::AcceptLoop()
{
    // A list, because each thread keeps a reference to its element, and list elements stay put
    // while others are added or removed.
    std::list<Connection> connections;  // touched by this thread only
    for (;;) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Looked at before accepting, so a stop wins over clients still in the queue.
        if (fds[1].revents)
            break;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Finished threads are joined whenever a new client arrives, which keeps the list from
        // growing with every request served.
        connections.remove_if([](Connection& c) {
            if (!c.done)
                return false;
            c.thread.join();
            return true;
        });
        Connection& c = connections.emplace_back();
        c.thread = std::thread([this, fd, &c] {
            Serve(fd);
            ::close(fd);
            c.done = true;
        });
    }
    for (auto& c : connections)
        c.thread.join();
}

// False on a timeout, a poll error or a stop. A hangup on fd counts as readable, and the recv that
// follows then reports it. An interrupted wait starts again with the full time.
bool HttpServer::WaitReadable(int fd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, kIdleMs);
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && !fds[1].revents;
    }
}

bool HttpServer::ReadRequest(int fd, HttpRequest& request)
{
    std::string data;
    char buffer[16 * 1024];
    const auto readMore = [&]() {
        if (!WaitReadable(fd))
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(n));
        return true;
    };

    std::size_t headerEnd;
    // The blank line may be split between two reads, so the whole of data is searched each time.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHeaderBytes || !readMore())
            return false;
    }

    const std::string head = data.substr(0, headerEnd);
    // The last read may already have brought the start of the body, which must be kept for the
    // body code below.
    std::string rest = data.substr(headerEnd + 4);
    std::size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    // The target lies between the first and the last space: in "GET /a/b?x=1 HTTP/1.1" these are
    // at 3 and 12, which leaves the 8 characters "/a/b?x=1". A line with fewer than two spaces is
    // refused.
    const auto sp1 = requestLine.find(' ');
    const auto sp2 = requestLine.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1)
        return false;
    request.method = requestLine.substr(0, sp1);
    std::string target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    if (const auto q = target.find('?'); q != std::string::npos) {
        request.query = target.substr(q + 1);
        target.resize(q);
    }
    request.path = target;

    while (lineEnd != std::string::npos) {
        const auto start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
    }

    const auto header = [&](const char* name) {
        const auto it = request.headers.find(name);
        return it == request.headers.end() ? std::string() : it->second;
    };
    // A client that asked this may hold its body back until the interim reply comes, so it must go
    // out before the body is read.
    if (Lower(header("expect")) == "100-continue") {
        static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
        if (!SendAll(fd, kContinue, sizeof(kContinue) - 1))
            return false;
    }

    data = std::move(rest);
    // Chunked coding is tried first and takes precedence over a Content-Length. For
    // "5\r\nhello\r\n0\r\n\r\n" the data starts at 3, the next size line at 10, and the zero size
    // ends the body.
    if (Lower(header("transfer-encoding")).find("chunked") != std::string::npos) {
        std::size_t pos = 0;
        for (;;) {
            std::size_t eol;
            while ((eol = data.find("\r\n", pos)) == std::string::npos) {
                if (data.size() - pos > 1024 || !readMore())
                    return false;
            }
            // Parsing stops at the first character that is not a hex digit, so "1a;x=1" gives 26.
            const unsigned long size = std::strtoul(data.c_str() + pos, nullptr, 16);
            // Body never exceeds the limit, so the subtraction cannot wrap, whereas adding a huge
            // size to the body's length could.
            if (size > kMaxBodyBytes - request.body.size())
                return false;
            pos = eol + 2;
            // The 2 is the line break that closes each chunk; it is awaited too, so that pos lands
            // on the next size line.
            while (data.size() < pos + size + 2) {
                if (!readMore())
                    return false;
            }
            request.body.append(data, pos, size);
            pos += size + 2;
            if (size == 0)
                return true;  // trailers are not used by our clients
        }
    }

    const std::string length = header("content-length");
    // No length header means an empty body, so a plain GET returns without reading further.
    const unsigned long long wanted = length.empty() ? 0 : std::strtoull(length.c_str(), nullptr, 10);
    if (wanted > kMaxBodyBytes)
        return false;
    while (data.size() < wanted) {
        if (!readMore())
            return false;
    }
    // Bytes past the announced length are dropped, as the connection carries only one request.
    request.body = data.substr(0, wanted);
    return true;
}

bool HttpServer::Pause(int milliseconds)
{
    pollfd wake = {m_wakePipe[0], POLLIN, 0};
    int n;
    while ((n = ::poll(&wake, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    // A poll that times out returns 0, meaning the pause ran its full length; a readable wake pipe
    // returns 1.
    return n == 0;
}

void HttpServer::SendBody(int fd, const HttpResponse& response)
{
    // A dropped reply of 1000 bytes stops after 500, although the headers announced 1000.
    const std::size_t bodyBytes = response.dropMidReply ? response.body.size() / 2 : response.body.size();
    std::size_t sent = 0;
    for (const std::size_t piece : response.pieces) {
        // Sizes are cut to what is left: pieces of 300 and 900 for a 1000-byte body send 300 and
        // 700, and the final send has nothing to add.
        const std::size_t n = std::min(piece, bodyBytes - sent);
        if (!SendAll(fd, response.body.data() + sent, n) || !Pause(response.pieceGapMs))
            return;
        sent += n;
    }
    if (!SendAll(fd, response.body.data() + sent, bodyBytes - sent) || response.dropMidReply)
        return;
    // Starts at 1 because the first copy has gone out above.
    for (std::size_t i = 1; i < response.repeat && SendAll(fd, response.body.data(), response.body.size()); ++i) {
    }
}

void HttpServer::AddReplyFilter(ReplyFilter filter)
{
    // Connection threads walk this list while the test adds to it.
    std::lock_guard<std::mutex> lock(m_filtersMutex);
    m_filters.push_back(std::move(filter));
}

void HttpServer::Serve(int fd)
{
    HttpRequest request;
    if (!ReadRequest(fd, request))
        return;
    // Counted once the request is read in full and before the handler runs, so malformed or
    // abandoned requests are not included.
    ++m_requests;

    HttpResponse response;
    // An exception leaving a thread's function would terminate the process, so it becomes a 500
    // reply.
    try {
        response = m_handler(request);
    } catch (...) {
        response = HttpResponse{500, "text/plain", "handler threw", false};
    }
    {
        // Held while the filters run, so they run one at a time across connections, and a filter
        // must not call AddReplyFilter itself. Filters ahead of the one that returns true have
        // seen the reply as well and may have changed it.
        std::lock_guard<std::mutex> lock(m_filtersMutex);
        // One filter's work per reply, so two armed filters spoil two replies.
        const auto done = std::find_if(m_filters.begin(), m_filters.end(),
                                       [&](const ReplyFilter& filter) { return filter(request, response); });
        if (done != m_filters.end())
            m_filters.erase(done);
    }
    // Comes after the filters, so a delay set by one of them takes effect.
    if (response.delayMs > 0 && !Pause(response.delayMs))
        return;

    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    if (!response.contentType.empty())
        head += "Content-Type: " + response.contentType + "\r\n";
    if (!response.contentEncoding.empty())
        head += "Content-Encoding: " + response.contentEncoding + "\r\n";
    // Always the full length, even for a reply to be cut short: that mismatch is how the client
    // notices the loss. A 5-byte body repeated 3 times announces 15.
    head += "Content-Length: " + std::to_string(response.body.size() * response.repeat) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // A HEAD reply carries the headers, length included, but no body.
    if (!SendAll(fd, head.data(), head.size()) || request.method == "HEAD")
        return;
    SendBody(fd, response);
    ::shutdown(fd, SHUT_WR);
}

}  // namespace Fakes
