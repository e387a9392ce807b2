// The fake is checked with libcurl's own easy interface and raw sockets, not with our client.
#include "FakeHttpServer.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace {

struct CurlResult {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::string contentType;
};

// libcurl may call this many times for one body, so it appends. Returning anything but the full
// byte count would make libcurl abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Does a GET, or a POST when postBody is given. libcurl measures postBody up to its terminating
// zero and does not copy it, so it must stay valid until the transfer ends.
CurlResult Fetch(const std::string& url, const char* postBody = nullptr)
{
    CurlResult r;
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "X-Probe: Yes");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Keeps libcurl from using signals for its timeouts, which matters because Fetch also runs on
    // a second thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (postBody)
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody);
    r.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    // The string belongs to the curl handle, so it is copied before the cleanup below.
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        r.contentType = type;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return r;
}

}  // namespace

TEST(FakeHttpServer, ParsesRequestsAndSendsReplies)
{
    std::mutex mutex;
    // The handler fills this on the connection threads, while the test reads it on its own.
    std::vector<Fakes::HttpRequest> seen;  // guarded by mutex
    Fakes::HttpServer server([&](const Fakes::HttpRequest& request) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(request);
        return Fakes::HttpResponse{request.path == "/missing" ? 404 : 200, "text/plain", "reply:" + request.body};
    });
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));

    const CurlResult get = Fetch(server.baseUrl() + "/a/b?x=1&y=%20z");
    EXPECT_EQ(get.code, CURLE_OK);
    EXPECT_EQ(get.status, 200);
    EXPECT_EQ(get.body, "reply:");
    EXPECT_EQ(get.contentType, "text/plain");

    const std::string big(3 * 1024 * 1024, 'q');  // large enough for libcurl to ask "Expect: 100-continue"
    const CurlResult post = Fetch(server.baseUrl() + "/missing", big.c_str());
    EXPECT_EQ(post.status, 404);
    EXPECT_EQ(post.body, "reply:" + big);

    // An ASSERT, so that the test ends here and does not index entries that seen lacks.
    ASSERT_EQ(server.requestCount(), 2);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/a/b");
    EXPECT_EQ(seen[0].query, "x=1&y=%20z");
    // Sent as "X-Probe": the name is stored in lower case, while the value keeps its case.
    EXPECT_EQ(seen[0].headers.at("x-probe"), "Yes");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body.size(), big.size());
}

TEST(FakeHttpServer, DropMidReplySendsHalfTheBody)
{
    Fakes::HttpServer server([](const Fakes::HttpRequest&) {
        return Fakes::HttpResponse{200, "application/json", std::string(1000, 'x'), true};
    });
    const CurlResult r = Fetch(server.baseUrl() + "/");
    // The headers announce 1000 bytes and the connection closes after 500, which libcurl reports
    // as a partial file.
    EXPECT_EQ(r.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(r.body, std::string(500, 'x'));
}

TEST(FakeHttpServer, ServesConcurrentlyAndStopsWithIdleClients)
{
    // Holds the /slow handler until the test lets go, so its connection thread stays busy for as
    // long as the test needs.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto server = std::make_unique<Fakes::HttpServer>([&](const Fakes::HttpRequest& request) {
        if (request.path == "/slow")
            released.wait();
        return Fakes::HttpResponse{200, "application/json", request.path};
    });
    auto slow = std::async(std::launch::async, [&] { return Fetch(server->baseUrl() + "/slow"); });
    // If requests were served one at a time, this could queue behind /slow, which is released only
    // afterwards, and run into the 10-second limit in Fetch.
    EXPECT_EQ(Fetch(server->baseUrl() + "/fast").body, "/fast");
    release.set_value();
    // Waits for the second thread to finish with server before it is reset below.
    EXPECT_EQ(slow.get().body, "/slow");

    // A client that connects and never speaks must not hold the server up.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(server->port());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    // The silent client's thread would give up by itself only after 10 seconds, so ending within 2
    // shows that the wake pipe cut its wait short.
    const auto start = std::chrono::steady_clock::now();
    server.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ::close(fd);
}
