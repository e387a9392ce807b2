#pragma once
// The update service on 127.0.0.1. It answers GET "/updateApp/check.php?param=..." where
// param is the Base64 of the request JSON, read from the query as it arrives (not
// URL-decoded). It checks the request like the real service: the members "app_id",
// "app_version", "app_name", "type", "timestamp" and "sign", the sign being the MD5 of the
// time stamp's decimal text followed by the signing text, in 32 lower-case hex digits. Its
// checks use OpenSSL directly, never the client's code.
//
// A checked request is answered with the reply the test set (by default an offer of a new
// version); a request that fails the checks gets {"result": 1}.
#include "FakeHttpServer.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fakes {

class UpdateService {
public:
    struct Settings {
        std::string signText = "Fk#Upd7";  // 7 characters, appended to the time stamp
    };

    // One request, as the service saw it.
    struct SeenRequest {
        std::string path;
        std::string query;    // undecoded
        std::string param;    // the text after "param=", undecoded
        std::string json;     // param decoded; empty when it was not Base64
        Json::Value body;     // null when json was not a JSON object
        std::string expectedSign;  // what the service computed from the time stamp
        bool signatureOk = false;
    };

    static constexpr const char* kPath = "/updateApp/check.php";
    static constexpr int kRefused = 1;

    // Test thread. Starts serving on a free port.
    UpdateService();
    explicit UpdateService(Settings settings);
    // Test thread. Stops the server.
    ~UpdateService();

    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    // Any thread. "http://127.0.0.1:PORT/updateApp/check.php"
    std::string url() const;
    // Any thread. The server's port.
    uint16_t port() const;
    const Settings& settings() const { return m_settings; }
    // Test thread. Points the client's configuration (update address, signing text) here.
    void ConfigureClient() const;

    // Any thread. The body of every later answer to a request that passed the checks.
    void SetReply(const std::string& body);
    // Any thread. Every later HTTP reply passes filter until it returns true.
    void AddReplyFilter(HttpServer::ReplyFilter filter);
    // Any thread. An offer {"result": 0, "data": {...}} with the three texts.
    static std::string Offer(const std::string& descriptionCn, const std::string& descriptionEn,
                             const std::string& url);

    // Any thread.
    std::vector<SeenRequest> Requests() const;
    // Any thread. The last request; an empty record when none came.
    SeenRequest LastRequest() const;
    // Any thread. Requests that failed the checks.
    int SignatureFailures() const;

private:
    HttpResponse Handle(const HttpRequest& request);

    const Settings m_settings;

    mutable std::mutex m_mutex;  // guards every member below
    std::string m_reply;
    std::vector<SeenRequest> m_seen;
    int m_signatureFailures = 0;

    std::unique_ptr<HttpServer> m_server;  // last: stops before the state goes
};

}  // namespace Fakes
