#pragma once
// The cloud account web API on 127.0.0.1, for the account library, the main program and
// the login program. It keeps users, verification codes, QR log-in keys, device bindings
// and service hosts in memory, and checks every request like the real service: POST with
// a JSON object body, a decimal "timestamp", the MD5 "sign" over the sorted members plus
// the signing text, AES-128-ECB password cipher texts, and the access token where one is
// needed (401 otherwise). Its checks use OpenSSL directly, never the client's code.
//
// Replies are {"result": R, "error_code": E, ...}: R 0 for success (with "error_code" 0),
// 1 for a refusal, 10022 for a pending QR log-in. Tests may queue raw replies per path
// suffix (malformed JSON, an HTML error page, odd fixtures); a queued reply is used once,
// after the request has been checked and recorded.
#include "FakeHttpServer.h"

#include <json/value.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fakes {

class AccountService {
public:
    struct Settings {
        std::string passwordKey = "Fake#Acct#Key#16";  // 16 characters, the AES-128 key
        std::string signText = "FakeSign10";           // appended to the signed text
    };

    struct User {
        int32_t id = 0;
        std::string name;
        std::string password;  // plain
        std::string mobile;
        std::string email;
        std::string position;
        std::string token;
        int32_t bucket = -1;  // cloud-disk bucket of the user, -1 none
    };

    struct Device {
        int32_t id = 0;
        std::string account;
        std::string password;  // plain; sent Base64-encoded in lists
        std::string nickname;
        int64_t serviceId = 0;
    };

    struct Host {
        std::string ip;
        int32_t port = 0;
    };

    struct Bucket {
        Host list;
        Host video;
        Host download;
    };

    enum class QrState { Waiting, Scanned, Expired };

    // One checked request, as the service saw it.
    struct SeenRequest {
        std::string suffix;  // path without the leading '/'
        std::string contentType;
        std::string rawBody;
        Json::Value body;        // null when the body was not a JSON object
        bool signatureOk = false;
        std::string signedText;  // the text the service signed, signing text included
        std::map<std::string, std::string> passwords;  // cipher member -> plain text ("" when it did not decrypt)
    };

    static constexpr int kRefused = 1;
    static constexpr int kQrPending = 10022;

    // Test thread. Starts serving on port (0: a free one).
    AccountService();
    explicit AccountService(Settings settings, uint16_t port = 0);
    // Test thread. Stops the server.
    ~AccountService();

    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // Any thread. "http://127.0.0.1:PORT/", ready for the path suffixes.
    std::string baseUrl() const;
    uint16_t port() const;
    const Settings& settings() const { return m_settings; }
    // Test thread. Points the account library's configuration (base URL, password key
    // text, signing text) at this service.
    void ConfigureClient() const;

    // --- users (any thread) ---
    // Adds a user with a fresh id and token; a mobile or e-mail address may follow.
    User AddUser(const std::string& name, const std::string& password);
    void UpdateUser(const User& user);
    // Copy of the user, id 0 when there is none.
    User FindUser(const std::string& nameMobileOrEmail) const;
    User UserById(int32_t id) const;
    // The token no longer opens anything: 401.
    void RevokeToken(const std::string& token);

    // --- verification codes ---
    // The last code sent to target for "reg" or "resetpwd", empty when none.
    std::string SentCode(const std::string& target, const std::string& codeType) const;
    std::string SentCodeLanguage(const std::string& target, const std::string& codeType) const;
    void ExpireCodes();

    // --- QR log-in ---
    std::string LastQrKey() const;
    void SetQrState(const std::string& key, QrState state);
    // The phone app confirms key for the user.
    void ConfirmQr(const std::string& key, int32_t userId);

    // --- devices and hosts ---
    void AddDevice(int32_t userId, const Device& device);
    std::vector<Device> Devices(int32_t userId) const;
    void SetPlaybackHosts(const Host& first, const Host& second);
    void SetBucket(int32_t index, const Bucket& bucket);
    void SetCountryCodes(const std::vector<std::pair<std::string, std::string>>& codeAndName);
    void SetUserPosition(const std::string& position);

    // --- scripting and records ---
    // Answers the next request to suffix with response, once.
    void QueueReply(const std::string& suffix, const HttpResponse& response);
    void QueueReply(const std::string& suffix, const std::string& jsonBody);
    static HttpResponse HtmlErrorPage(int status = 502);
    static HttpResponse MalformedJson();

    // Requests the service does not know are offered to extra first (control paths of a
    // program around it); nullopt lets the service answer. Set before requests arrive.
    using ExtraHandler = std::function<std::optional<HttpResponse>(const HttpRequest&)>;
    void SetExtraHandler(ExtraHandler extra);
    // Any thread. Every later HTTP reply passes filter until it returns true.
    void AddReplyFilter(HttpServer::ReplyFilter filter);

    // --- user agreement page (GET "Agreement/index.php?param=...") ---
    // The "param" of the last agreement request, empty when none came.
    std::string AgreementParam() const;

    std::vector<SeenRequest> Requests() const;
    // The last request to suffix; an empty record when none came.
    SeenRequest LastRequest(const std::string& suffix) const;
    int SignatureFailures() const;
    void ClearRequests();

private:
    class Handlers;

    HttpResponse Handle(const HttpRequest& request);

    const Settings m_settings;

    mutable std::mutex m_mutex;  // guards every member below
    std::map<int32_t, User> m_users;
    std::map<int32_t, std::vector<Device>> m_devices;  // user id -> bound devices
    struct Code {
        std::string code;
        std::string language;
        bool expired = false;
    };
    std::map<std::pair<std::string, std::string>, Code> m_codes;  // (target, code type)
    struct Qr {
        QrState state = QrState::Waiting;
        int32_t confirmedUser = 0;
        std::string mac;
    };
    std::map<std::string, Qr> m_qrKeys;
    std::string m_lastQrKey;
    Host m_playback[2];
    std::map<int32_t, Bucket> m_buckets;
    std::vector<std::pair<std::string, std::string>> m_countryCodes;
    std::string m_userPosition = "cn";
    std::map<std::string, std::deque<HttpResponse>> m_queued;
    std::vector<SeenRequest> m_seen;
    std::string m_agreementParam;
    ExtraHandler m_extra;
    int m_signatureFailures = 0;
    int32_t m_nextUserId = 1001;
    int m_nextSerial = 1;

    std::unique_ptr<HttpServer> m_server;  // last: stops before the state goes
};

}  // namespace Fakes
