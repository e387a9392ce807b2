/*
 * Runs the HTTP request and download classes against fake servers on loopback and compares both
 * ends: the code and body the caller gets, and the requests the server counted. A test builds a
 * reply, starts a server around it, points a request object at the server's address and performs
 * it. Handlers refer to local variables, so those are declared before the server and outlive it.
 * The refusal tests use outside addresses instead and depend on loopback-only mode being on in the
 * environment.
 */
#include "utility/Http.h"

#include "LoopbackGuard.h"  // private: the socket check has no public way in

#include "AllocationMeter.h"
#include "FakeHttpServer.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <thread>

using namespace YK::Utility;
using Fakes::HttpRequest;
using Fakes::HttpResponse;

namespace {

// Keeps the requests a fake server saw.
class Recorder {
public:
    Fakes::HttpServer::Handler Answer(HttpResponse response)
    {
        // The handler keeps a pointer to this recorder, so the recorder must outlive the server
        // that calls it. The reply is captured by copy and may be a temporary in the caller.
        return [this, response](const HttpRequest& request) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
            return response;
        };
    }
    HttpRequest Last()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With no request seen yet, an empty one is returned, so the comparisons in a test fail
        // instead of back() being called on an empty vector.
        return m_requests.empty() ? HttpRequest{} : m_requests.back();
    }

private:
    std::mutex m_mutex;  // guards m_requests
    std::vector<HttpRequest> m_requests;
};

// A port on 127.0.0.1 that nothing listens on.
uint16_t ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed struct leaves the port at 0, which lets the kernel pick a free one; getsockname
    // reads back its choice, and the close leaves no listener there.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Byte i is the letter i % 26 after 'a', so byte 25 is 'z' and byte 26 is 'a' again. Most lost or
// shifted pieces then show up in a comparison, which a body of equal bytes would hide.
std::string Pattern(std::size_t size)
{
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + i % 26);
    return body;
}

// count zero bytes in gzip format: a few kilobytes per 10 MiB.
std::string GzippedZeros(std::size_t count)
{
    z_stream stream{};
    // Adding 16 to the window size of 15 bits makes zlib write a gzip header and trailer instead
    // of its own format.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[64 * 1024];
    // Feeds at most 1 MiB per round, so 100 MiB takes 100 rounds over the same zero block. The
    // round that brings left to 0 passes Z_FINISH; a count of 0 still gets one such round and
    // gives a complete, empty gzip stream.
    for (std::size_t left = count; ;) {
        const std::size_t now = std::min(left, zeros.size());
        left -= now;
        stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(now);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means deflate may hold back more, so it is called again until it
        // leaves room. Stopping earlier would lose output when the next round replaces the input.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
        if (left == 0)
            break;
    }
    deflateEnd(&stream);
    return out;
}

}  // namespace

TEST(Http, GetJoinsHostAndPathAndKeepsAnyStatusBody)
{
    // An HTTP error status is not a failed transfer here: for 404 Perform returns 0 as well, and
    // the body is kept.
    for (int status : {200, 404}) {
        Recorder recorder;
        Fakes::HttpServer server(recorder.Answer({status, "application/json", "{\"version\":\"2.1\"}"}));
        Http::Get get(server.baseUrl() + "/api/update");
        EXPECT_EQ(get.Perform("?param=eyJhIjoxfQ=="), 0) << status;
        std::string reply;
        // GetResult returns the length of the body, 17 characters for this text.
        EXPECT_EQ(get.GetResult(reply), 17);
        EXPECT_EQ(reply, "{\"version\":\"2.1\"}");
        const HttpRequest seen = recorder.Last();
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.path, "/api/update");
        EXPECT_EQ(seen.query, "param=eyJhIjoxfQ==");
    }
}

TEST(Http, PostSendsJsonHeadersAndTheBodyAsGiven)
{
    for (const std::string body : {"", "{\"phone\":\"123\",\"time\":1}"}) {
        Recorder recorder;
        Fakes::HttpServer server(recorder.Answer({200, "application/json", "{\"code\":0}"}));
        Http::Post post(server.baseUrl() + "/user/login");
        post.SetJsonHeaders();
        ASSERT_EQ(post.Perform(body), 0);
        std::string reply;
        post.GetResult(reply);
        EXPECT_EQ(reply, "{\"code\":0}");
        const HttpRequest seen = recorder.Last();
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.path, "/user/login");
        // An empty body must still be announced, as "0". If the header were missing, at() would
        // throw and fail the test.
        EXPECT_EQ(seen.headers.at("content-length"), std::to_string(body.size()));
        EXPECT_EQ(seen.body, body);
        EXPECT_EQ(seen.headers.at("accept"), "application/json");
        EXPECT_EQ(seen.headers.at("content-type"), "application/json");
    }
}

TEST(Http, RetryAfterDroppedReplyKeepsOnlyTheGoodReply)
{
    std::atomic<int> calls{0};
    Fakes::HttpServer server([&](const HttpRequest&) {
        if (calls++ == 0)
            return HttpResponse{200, "application/json", "{\"broken\":\"first reply, cut in half\"}", true};
        return HttpResponse{200, "application/json", "{\"ok\":true}"};
    });
    // The first reply breaks off after part of its body has arrived. Those bytes must be dropped
    // before the second try, or the result would begin with them.
    Http::Get get(server.baseUrl());
    EXPECT_EQ(get.Perform("/check"), 0);
    std::string reply;
    get.GetResult(reply);
    EXPECT_EQ(reply, "{\"ok\":true}");
    EXPECT_EQ(server.requestCount(), 2);
}

TEST(Http, FailingTransferIsTriedThreeTimes)
{
    Fakes::HttpServer server([](const HttpRequest&) { return HttpResponse{200, "text/plain", "always cut", true}; });
    Http::Get get(server.baseUrl());
    // Each try ends before the announced length is reached, so the code of a partial transfer is
    // what remains after the third.
    EXPECT_EQ(get.Perform("/"), CURLE_PARTIAL_FILE);
    EXPECT_EQ(server.requestCount(), 3);

    Http::Post post("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    EXPECT_EQ(post.Perform("{}"), CURLE_COULDNT_CONNECT);
}

TEST(Http, LoopbackOnlyRefusesOtherHostsWithoutLookup)
{
    // Checked first, because with the mode off the requests below would really try to leave the
    // machine.
    ASSERT_STREQ(std::getenv("VYR_LOOPBACK_ONLY"), "1");
    // A name lookup would fail with "could not resolve"; the guard fails before it, like a refused connect.
    for (const std::string host : {"http://example.invalid", "http://192.0.2.1:9", "http://[2001:db8::1]", "https://203.0.113.1"}) {
        Http::Get get(host);
        EXPECT_EQ(get.Perform("/x"), CURLE_COULDNT_CONNECT) << host;
        Http::Post post(host + "/x");
        EXPECT_EQ(post.Perform("{}"), CURLE_COULDNT_CONNECT) << host;
        Http::DLGet download(host, "/file.mp4");
        // A refused size query gives 0, the same value as a timed-out one; for a download,
        // TransferResult tells the reason.
        EXPECT_EQ(download.GetFileSize(), 0) << host;
        EXPECT_FALSE(download.Start(0)) << host;
        EXPECT_EQ(download.TransferResult(), CURLE_COULDNT_CONNECT) << host;
    }
}

TEST(Http, SocketGuardOpensOnlyLoopbackSockets)
{
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true}, {"127.200.0.9", true}, {"::1", true}, {"::ffff:127.0.0.5", true},
        {"128.0.0.1", false}, {"10.0.0.1", false}, {"::ffff:10.0.0.1", false}, {"2001:db8::1", false}, {"::", false},
    };
    for (const auto& [text, allowed] : cases) {
        sockaddr_storage storage{};
        if (inet_pton(AF_INET, text, &reinterpret_cast<sockaddr_in*>(&storage)->sin_addr) == 1) {
            storage.ss_family = AF_INET;
        } else {
            ASSERT_EQ(inet_pton(AF_INET6, text, &reinterpret_cast<sockaddr_in6*>(&storage)->sin6_addr), 1) << text;
            storage.ss_family = AF_INET6;
        }
        EXPECT_EQ(Http::LoopbackGuard::AddressAllowed(reinterpret_cast<sockaddr*>(&storage)), allowed) << text;
    }

    // Inside libcurl: a handle that skipped the URL check still cannot open an outside socket.
    Fakes::HttpServer server([](const HttpRequest&) { return HttpResponse{200, "text/plain", "in"}; });
    for (const auto& [url, code] : {std::pair<std::string, CURLcode>{"http://192.0.2.1:9/", CURLE_COULDNT_CONNECT},
                                    {server.baseUrl() + "/", CURLE_OK}}) {
        std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
        // The guard is put on a bare libcurl handle, so the result depends on the socket check
        // alone and not on the checks in the request classes.
        Http::LoopbackGuard::Install(curl.get());
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
        EXPECT_EQ(curl_easy_perform(curl.get()), code) << url;
    }
    // The count is 1 because only the second address belongs to this server; it shows that the
    // guard lets a loopback transfer through.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST(Http, DownloadDeliversTheBodyWithOrWithoutCallback)
{
    // Far more than libcurl hands over in one write by default (16 KiB), so the callback gets the
    // body in pieces and their order matters.
    const std::string body = Pattern(300 * 1024);
    for (bool withCallback : {true, false}) {
        Fakes::HttpServer server([&](const HttpRequest&) { return HttpResponse{200, "video/mp4", body}; });
        Http::DLGet download(server.baseUrl(), "/files/a.mp4");
        std::string received;
        if (withCallback)
            download.SetCallback([&](char* data, unsigned int length) { received.append(data, length); });
        EXPECT_TRUE(download.Start(0));
        EXPECT_EQ(received.size(), withCallback ? body.size() : 0u);
        EXPECT_TRUE(received == (withCallback ? body : std::string()));
        EXPECT_EQ(download.ResponseCode(), 200);
        // A finished download has nothing left to stop, and Stop says so by returning false.
        EXPECT_FALSE(download.Stop()) << "after Start returned";
    }
}

TEST(Http, DownloadStopsFromAnotherThread)
{
    const std::string body = Pattern(8 * 1024 * 1024);
    Fakes::HttpServer server([&](const HttpRequest&) { return HttpResponse{200, "video/mp4", body}; });
    Http::DLGet download(server.baseUrl(), "/big.mp4");
    std::size_t received = 0;
    std::future<bool> stopped;
    download.SetCallback([&](char*, unsigned int length) {
        received += length;
        // The future becomes valid with the first piece, so Stop is called once however many
        // pieces follow.
        if (!stopped.valid()) {
            stopped = std::async(std::launch::async, [&] { return download.Stop(); });
            // This wait blocks the thread that runs the transfer. Stop must therefore only ask for
            // the end and return; if it waited for Start to finish, both threads would hang.
            stopped.wait();  // the stop lands while this transfer still has most of its body to come
        }
    });
    EXPECT_FALSE(download.Start(0));
    // If no piece had arrived, the future would be empty and get() on it would be an error, so
    // this check ends the test first.
    ASSERT_TRUE(stopped.valid());
    EXPECT_TRUE(stopped.get());
    EXPECT_EQ(download.TransferResult(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_LT(received, body.size());
    EXPECT_FALSE(download.Stop());
}

TEST(Http, StopBeforeStartMakesNoRequest)
{
    Fakes::HttpServer server([](const HttpRequest&) { return HttpResponse{200, "video/mp4", "data"}; });
    Http::DLGet download(server.baseUrl(), "/a.mp4");
    // A stop that comes before the start is remembered: it counts as a success, and Start then
    // gives up without contacting the server.
    EXPECT_TRUE(download.Stop());
    EXPECT_FALSE(download.Start(0));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(Http, GetFileSizeAsksOnceAndCaches)
{
    Recorder recorder;
    Fakes::HttpServer server(recorder.Answer({200, "video/mp4", Pattern(12345)}));
    Http::DLGet download(server.baseUrl(), "/a.mp4");
    EXPECT_EQ(download.GetFileSize(), 12345);
    EXPECT_EQ(download.GetFileSize(), 12345);
    // One request for two calls: the second size comes from the value kept by the first.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(recorder.Last().path, "/a.mp4");
}

TEST(Http, GetFileSizeGivesUpOnASilentServer)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Fakes::HttpServer server([&](const HttpRequest&) {
        released.wait();
        return HttpResponse{200, "video/mp4", "late"};
    });
    Http::DLGet download(server.baseUrl(), "/a.mp4");
    EXPECT_EQ(download.GetFileSize(), 0);  // returns at its deadline instead of hanging
    // The handler is still blocked on this promise. It must be released before the server goes out
    // of scope, so the check above must not end the test when it fails.
    release.set_value();
}

TEST(Http, DownloadOfMissingFileFails)
{
    Fakes::HttpServer server([](const HttpRequest&) { return HttpResponse{404, "text/html", "<h1>Not Found</h1>"}; });
    Http::DLGet download(server.baseUrl(), "/missing.mp4");
    std::string received;
    download.SetCallback([&](char* data, unsigned int length) { received.append(data, length); });
    // Unlike Get, a download treats an error status as a failure, and the error page is not passed
    // to the callback as if it were file content.
    EXPECT_FALSE(download.Start(0));
    EXPECT_EQ(download.TransferResult(), CURLE_HTTP_RETURNED_ERROR);
    EXPECT_EQ(download.ResponseCode(), 200);
    EXPECT_EQ(received, "");
}

TEST(Http, OversizedRepliesAreCutOffWhileTheyArrive)
{
    const std::size_t mib = 1 << 20;
    HttpResponse plain{200, "application/json", Pattern(mib)};
    // The server sends the 1 MiB body 100 times over, which makes a 100 MiB reply without building
    // one in memory.
    plain.repeat = 100;
    HttpResponse bomb{200, "application/json", GzippedZeros(100 * mib)};
    bomb.contentEncoding = "gzip";
    // The compressed reply is under 1 MiB, so its size on the wire gives no warning; the cap has
    // to count the bytes after unpacking.
    ASSERT_LT(bomb.body.size(), mib);
    const struct {
        const char* name;
        HttpResponse response;
        bool post;
    } cases[] = {
        {"100 MiB by GET", plain, false},
        {"100 MiB by POST", plain, true},
        {"gzip bomb of 100 MiB", bomb, false},
    };
    for (const auto& c : cases) {
        Fakes::HttpServer server([&](const HttpRequest&) { return c.response; });
        Http::Get get(server.baseUrl());
        Http::Post post(server.baseUrl() + "/api");
        // The cast gives both branches the common type Base&. Without it the conditional would
        // have to choose between two sibling classes and would not compile.
        Http::Base& request = c.post ? static_cast<Http::Base&>(post) : get;
        AllocationMeter meter;
        EXPECT_EQ(request.Perform(c.post ? "{}" : "/big"), CURLE_FILESIZE_EXCEEDED) << c.name;
        EXPECT_LT(meter.PeakBytes(), 3 * Http::Base::kDefaultMaxReplyBytes) << c.name;
        // The old text shows that GetResult overwrites its argument even when there is no body to
        // give.
        std::string reply = "stale";
        EXPECT_EQ(request.GetResult(reply), 0) << c.name;
        EXPECT_EQ(reply, "") << c.name;
        EXPECT_EQ(server.requestCount(), 1) << c.name << ": the same reply is not asked for again";
    }
}

TEST(Http, ReplyCapIsSettablePerRequest)
{
    const std::string body = Pattern(1000);
    // The cap is inclusive: 1000 bytes pass with a cap of 1000 and fail with 999. In the gzip case
    // the bytes sent are well below both caps, so the unpacked size decides there too.
    for (const auto& [cap, code] : {std::pair<std::size_t, int>{999, CURLE_FILESIZE_EXCEEDED}, {1000, CURLE_OK}}) {
        for (const std::string encoding : {"", "gzip"}) {
            HttpResponse response{200, "text/plain", encoding.empty() ? body : std::string()};
            if (!encoding.empty()) {
                // 1000 zero bytes, announced as a few dozen gzipped ones
                response.body = GzippedZeros(1000);
                response.contentEncoding = encoding;
            }
            Fakes::HttpServer server([&](const HttpRequest&) { return response; });
            Http::Get get(server.baseUrl());
            get.SetMaxReplyBytes(cap);
            EXPECT_EQ(get.Perform("/"), code) << cap << " " << encoding;
            std::string reply;
            EXPECT_EQ(get.GetResult(reply), code == CURLE_OK ? 1000 : 0) << cap << " " << encoding;
        }
    }
}
