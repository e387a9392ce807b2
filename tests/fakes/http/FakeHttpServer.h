#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it answers every request through a
// handler the test supplies. Each connection is served on its own thread and closed
// after one reply, so a client always sees a fresh connection per request.
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Fakes {

struct HttpRequest {
    std::string method;
    std::string path;
    std::string query;                           // text after '?', undecoded
    std::map<std::string, std::string> headers;  // names lower-case
    std::string body;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    bool dropMidReply = false;  // send headers + half the body, then close
    int delayMs = 0;            // a stall before anything is sent; ends early when the server stops
    std::vector<std::size_t> pieces{};  // send the body in pieces of these sizes (the rest last)...
    int pieceGapMs = 0;               // ...pausing this long after each
    std::string contentEncoding = {};  // "Content-Encoding" when set, e.g. "gzip" for a body gzipped already
    std::size_t repeat = 1;       // the body is sent this many times over, without a copy
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Sees a request and the reply the handler made for it, and may change the reply;
    // true once it has done its work.
    using ReplyFilter = std::function<bool(const HttpRequest&, HttpResponse&)>;

    // Test thread. Binds 127.0.0.1 on port (0: a free one) and serves on its own thread.
    explicit HttpServer(Handler handler, uint16_t port = 0);
    // Test thread. Stops accepting, ends open connections and joins every thread.
    ~HttpServer();

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Any thread.
    uint16_t port() const;
    // Any thread. "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    // Any thread. Requests received so far.
    int requestCount() const;
    // Any thread. Later replies pass filter until it returns true; then it is dropped.
    // Filters are tried in the order they came, and at most one does its work per reply.
    void AddReplyFilter(ReplyFilter filter);

private:
    struct Connection;

    void AcceptLoop();
    void Serve(int fd);
    bool ReadRequest(int fd, HttpRequest& request);
    bool WaitReadable(int fd);
    // False when the server stopped during the pause.
    bool Pause(int milliseconds);
    void SendBody(int fd, const HttpResponse& response);

    Handler m_handler;
    int m_listenFd = -1;
    int m_wakePipe[2] = {-1, -1};  // written once on stop; every poll watches the read end
    uint16_t m_port = 0;
    std::atomic<int> m_requests{0};
    std::mutex m_filtersMutex;  // guards m_filters
    std::list<ReplyFilter> m_filters;
    std::thread m_acceptThread;
};

}  // namespace Fakes
