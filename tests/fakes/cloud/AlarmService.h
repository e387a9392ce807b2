#pragma once
// The cloud's alarm service on 127.0.0.1, for the alarm push and device-alarm libraries and
// the main program's alarm workers. Written from the protocol documented with those
// libraries (alarmpush/AlarmPush.h, devicealarm/DeviceAlarm.h) with jsoncpp and sockets
// directly, never with the libraries' code.
//
// One HTTP server answers the push service's "push/servers" and "push/register" and the
// alarm service's "alarm/search" and "alarm/picture" (POST, JSON object bodies). Push
// servers are started on request, each on a free port of its own, and listed from then on.
// Alarm records and pictures are kept per device; each search and picture request checks
// the device's credentials. Tests script refusals, silences and raw replies.
#include "AlarmPushServer.h"
#include "FakeHttpServer.h"

#include <json/value.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fakes {

class AlarmService {
public:
    // One alarm as the service keeps and sends it.
    struct Alarm {
        int32_t deviceId = 0;
        int64_t alarmId = 0;
        int32_t type = 0;
        bool ai = false;
        std::string time;
        int64_t alarmTimeMs = 0;
        int64_t ossId = 0;
        std::string picIp;
    };

    struct Registration {
        int32_t userId = 0;
        std::string server;
        std::vector<std::pair<int32_t, bool>> devices;  // device id, alarm flag
    };

    // One HTTP request as the service saw it.
    struct SeenRequest {
        std::string path;  // without the leading '/'
        std::string method;
        std::string query;
        std::string contentType;
        std::string rawBody;
        Json::Value body;  // null when the body was not a JSON object
    };

    // Results of the alarm paths.
    static constexpr int kSuccess = 100;
    static constexpr int kWrongCredentials = 101;
    static constexpr int kNoSuchAlarm = 102;
    static constexpr int kMalformed = 103;
    // Results of the push paths besides 0.
    static constexpr int kRegistrationRefused = 1;
    static constexpr int kPushMalformed = 2;
    static constexpr int kUnknownServer = 3;

    // Test thread. Starts the HTTP server on a free port; no push server yet.
    AlarmService();
    // Test thread. Ends every subscription and stops the servers.
    ~AlarmService();

    AlarmService(const AlarmService&) = delete;
    AlarmService& operator=(const AlarmService&) = delete;

    // Any thread. "http://127.0.0.1:PORT/"
    std::string baseUrl() const;
    // Any thread. The HTTP server's port.
    uint16_t port() const;
    // Test thread. Points "alarmpush.servers" and "devicealarm.url" at this service.
    void ConfigureClient() const;

    // --- push directory and registration (any thread) ---
    // Starts a push server listed under name; its port.
    uint16_t AddPushServer(const std::string& name);
    // The next queries of the server list answer with no server.
    void HideServers(int queries);
    // The next count registrations are refused with result.
    void RefuseRegistrations(int count, int result = kRegistrationRefused);
    std::vector<Registration> Registrations() const;

    // --- subscriptions (any thread) ---
    // New subscriptions are refused with result (0 accepts them again).
    void RefuseSubscriptions(int result);
    // While held, a new subscription waits before its acknowledgement.
    void HoldAcknowledgements(bool hold);
    // Sent to each new subscription right after its greeting, before the acknowledgement.
    void SendBeforeAcknowledgement(const Alarm& alarm);
    // Waits until at least count subscriptions of userId stand; false after timeoutMs.
    bool WaitForSubscriptions(int32_t userId, int count, int timeoutMs) const;
    // Waits until no subscription stands; false after timeoutMs.
    bool WaitForNoSubscription(int timeoutMs) const;
    // Subscriptions that stand now, of every user.
    int StandingSubscriptions() const;
    // Greetings read so far (one per connection that got that far).
    int Greetings() const;
    // Waits until at least count greetings were read; false after timeoutMs.
    bool WaitForGreetings(int count, int timeoutMs) const;
    // Sends the alarm to every standing subscription of userId; how many got it.
    int Push(int32_t userId, const Alarm& alarm);
    // Sends line (a "\n" is added) to every standing subscription of userId.
    int PushLine(int32_t userId, const std::string& line);
    // Ends every standing subscription as a lost connection.
    void DropSubscriptions();

    // --- alarm records and pictures (any thread) ---
    // The credentials the device's searches and pictures must carry.
    void SetDevice(int32_t deviceId, const std::string& username, const std::string& password);
    void AddRecord(const Alarm& alarm);
    // The picture of the record with this alarm id (JPEG bytes made by the test).
    void SetPicture(int64_t alarmId, const std::string& bytes);

    // --- scripting and records (any thread) ---
    // Answers the next request to path with response, once, after recording it.
    void QueueReply(const std::string& path, const HttpResponse& response);
    void QueueReply(const std::string& path, const std::string& jsonBody);
    // Any thread. Every later HTTP reply passes filter until it returns true.
    void AddReplyFilter(HttpServer::ReplyFilter filter);
    std::vector<SeenRequest> Requests(const std::string& path) const;
    // The alarm object of the wire protocol.
    static Json::Value AlarmJson(const Alarm& alarm);
    // A JPEG picture of the test pattern, made now by the ffmpeg command line; empty when
    // ffmpeg fails.
    static std::string MakeJpeg(int width, int height);

private:
    struct Device {
        std::string username;
        std::string password;
    };

    HttpResponse Handle(const HttpRequest& request);
    Json::Value Servers();
    Json::Value Register(const Json::Value& body);
    Json::Value Search(const Json::Value& body) const;
    Json::Value Picture(const Json::Value& body) const;
    bool CredentialsMatch(const Json::Value& body) const;
    void Subscribe(const std::shared_ptr<AlarmPushServer::Subscription>& subscription);

    mutable std::mutex m_mutex;  // guards every member below but the servers
    mutable std::condition_variable m_changed;  // subscriptions, greetings, the hold and the stop
    bool m_stopping = false;
    std::vector<std::pair<std::string, uint16_t>> m_pushServers;  // name, port
    int m_hiddenQueries = 0;
    int m_refusedRegistrations = 0;
    int m_registrationResult = kRegistrationRefused;
    std::vector<Registration> m_registrations;
    int m_subscriptionResult = 0;
    bool m_holdAcknowledgements = false;
    std::vector<Alarm> m_beforeAcknowledgement;
    int m_greetings = 0;
    std::multimap<int32_t, std::shared_ptr<AlarmPushServer::Subscription>> m_standing;  // user id ->
    std::map<int32_t, Device> m_devices;
    std::vector<Alarm> m_records;
    std::map<int64_t, std::string> m_pictures;
    std::map<std::string, std::deque<HttpResponse>> m_queued;
    std::vector<SeenRequest> m_seen;

    std::vector<std::unique_ptr<AlarmPushServer>> m_servers;  // guarded by m_mutex; stopped first
    std::unique_ptr<HttpServer> m_http;  // last: stops before the state goes
};

}  // namespace Fakes
