/*
 * Serves the alarm HTTP paths and the push connections from one state guarded by m_mutex. A
 * request enters Handle, which records it, prefers a scripted reply and otherwise picks an answer
 * by path. A push connection runs Subscribe on its own thread, which reads the greeting,
 * acknowledges it and keeps the connection in m_standing until it ends. Test calls change that
 * state or send to standing connections, while m_changed wakes whoever waits for a change. A
 * registration is accepted only for a server name that was added earlier.
 */
#include "AlarmService.h"

#include "FakeCrypto.h"
#include "utility/Config.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>

namespace Fakes {
namespace {

constexpr int kGreetingWaitMs = 5000;

// The empty indentation keeps the JSON on one line. The push protocol needs that, since a newline
// ends a message there.
std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

Json::Value Result(int result)
{
    Json::Value reply(Json::objectValue);
    reply["result"] = result;
    return reply;
}

// Accepts only a JSON object, because callers look members up by name and jsoncpp rejects that on
// arrays or scalars. The reader can also throw, for example on too deep nesting, and that counts
// as malformed too. After a false return, out may still hold a value that is not an object.
bool Parse(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    try {
        return Json::parseFromStream(builder, in, &out, &errors) && out.isObject();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

AlarmService::AlarmService()
    : m_http(std::make_unique<HttpServer>([this](const HttpRequest& request) { return Handle(request); }))
{
}

AlarmService::~AlarmService()
{
    // HTTP goes first, so no request can reach the state while the rest is taken down.
    m_http.reset();
    std::vector<std::unique_ptr<AlarmPushServer>> servers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A subscription held before its acknowledgement waits on m_changed, not on the wake pipe,
        // so it needs this flag and the notification to end.
        m_stopping = true;
        servers.swap(m_servers);
    }
    m_changed.notify_all();
    // This must run without m_mutex: Subscribe locks it to remove its entry, and joining that
    // thread while holding the lock would deadlock.
    servers.clear();  // joins every subscription's thread
}

std::string AlarmService::baseUrl() const
{
    return m_http->baseUrl() + "/";
}

uint16_t AlarmService::port() const
{
    return m_http->port();
}

void AlarmService::ConfigureClient() const
{
    YK::Utility::Config::Override("alarmpush.servers", baseUrl());
    YK::Utility::Config::Override("devicealarm.url", baseUrl());
}

uint16_t AlarmService::AddPushServer(const std::string& name)
{
    auto server = std::make_unique<AlarmPushServer>(
        [this](const std::shared_ptr<AlarmPushServer::Subscription>& subscription) { Subscribe(subscription); });
    // The port is read before the move empties the pointer. Names are not checked for duplicates,
    // so adding one twice lists two servers with different ports.
    const uint16_t port = server->port();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_servers.push_back(std::move(server));
    m_pushServers.emplace_back(name, port);
    return port;
}

void AlarmService::HideServers(int queries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hiddenQueries = queries;
}

// Replaces what is left of an earlier call instead of adding to it.
void AlarmService::RefuseRegistrations(int count, int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusedRegistrations = count;
    m_registrationResult = result;
}

std::vector<AlarmService::Registration> AlarmService::Registrations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registrations;
}

void AlarmService::RefuseSubscriptions(int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_subscriptionResult = result;
}

void AlarmService::HoldAcknowledgements(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdAcknowledgements = hold;
    }
    m_changed.notify_all();
}

void AlarmService::SendBeforeAcknowledgement(const Alarm& alarm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_beforeAcknowledgement.push_back(alarm);
}

bool AlarmService::WaitForSubscriptions(int32_t userId, int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before sleeping, so a count already reached returns at once, even
    // with a zero timeout.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return static_cast<int>(m_standing.count(userId)) >= count; });
}

bool AlarmService::WaitForNoSubscription(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_standing.empty(); });
}

bool AlarmService::WaitForGreetings(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_greetings >= count; });
}

int AlarmService::StandingSubscriptions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_standing.size());
}

int AlarmService::Greetings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_greetings;
}

int AlarmService::Push(int32_t userId, const Alarm& alarm)
{
    Json::Value line(Json::objectValue);
    line["alarm"] = AlarmJson(alarm);
    return PushLine(userId, Write(line));
}

// The lock is held through all sends, so Subscribe cannot erase an entry during the walk. The
// result counts lines the local socket took in full, not lines the client has read: with two
// standing connections and one failed send it is 1.
int AlarmService::PushLine(int32_t userId, const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int sent = 0;
    const auto range = m_standing.equal_range(userId);
    for (auto it = range.first; it != range.second; ++it)
        sent += it->second->SendLine(line) ? 1 : 0;
    return sent;
}

// Only shuts the connections down. Each entry leaves m_standing later, when its own handler thread
// notices, so use WaitForNoSubscription before relying on an empty set.
void AlarmService::DropSubscriptions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& [user, subscription] : m_standing)
        subscription->Close();
}

void AlarmService::SetDevice(int32_t deviceId, const std::string& username, const std::string& password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_devices[deviceId] = Device{username, password};
}

void AlarmService::AddRecord(const Alarm& alarm)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.push_back(alarm);
}

void AlarmService::SetPicture(int64_t alarmId, const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures[alarmId] = bytes;
}

void AlarmService::AddReplyFilter(HttpServer::ReplyFilter filter)
{
    m_http->AddReplyFilter(std::move(filter));
}

void AlarmService::QueueReply(const std::string& path, const HttpResponse& response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued[path].push_back(response);
}

void AlarmService::QueueReply(const std::string& path, const std::string& jsonBody)
{
    HttpResponse response;
    response.body = jsonBody;
    QueueReply(path, response);
}

std::vector<AlarmService::SeenRequest> AlarmService::Requests(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SeenRequest> out;
    std::copy_if(m_seen.begin(), m_seen.end(), std::back_inserter(out),
                 [&](const SeenRequest& seen) { return seen.path == path; });
    return out;
}

Json::Value AlarmService::AlarmJson(const Alarm& alarm)
{
    Json::Value value(Json::objectValue);
    value["deviceid"] = alarm.deviceId;
    value["alarm_id"] = Json::Int64(alarm.alarmId);
    value["type"] = alarm.type;
    value["ai"] = alarm.ai;
    value["time"] = alarm.time;
    value["alarmtime_ms"] = Json::Int64(alarm.alarmTimeMs);
    value["oss_id"] = Json::Int64(alarm.ossId);
    value["pic_ip"] = alarm.picIp;
    return value;
}

std::string AlarmService::MakeJpeg(int width, int height)
{
    const std::string command = "ffmpeg -hide_banner -nostdin -v error -f lavfi -i testsrc=size=" + std::to_string(width)
        + "x" + std::to_string(height) + " -frames:v 1 -f mjpeg -";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string bytes;
    char chunk[4096];
    // Reading to the end before pclose lets ffmpeg write everything. A non-zero exit status then
    // discards partial output.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        bytes.append(chunk, n);
    return ::pclose(pipe) == 0 ? bytes : std::string();
}

HttpResponse AlarmService::Handle(const HttpRequest& request)
{
    SeenRequest seen;
    // "/push/servers" becomes "push/servers", the form that QueueReply and Requests use as key.
    // The empty case is handled apart because substr(1) would throw on it.
    seen.path = request.path.empty() ? std::string() : request.path.substr(1);
    seen.method = request.method;
    seen.query = request.query;
    const auto type = request.headers.find("content-type");
    seen.contentType = type == request.headers.end() ? std::string() : type->second;
    seen.rawBody = request.body;
    const bool parsed = Parse(request.body, seen.body);
    if (!parsed)
        seen.body = Json::Value();

    // Held until the reply is built. Servers, Register, Search, Picture and CredentialsMatch
    // therefore run under m_mutex and must not lock it again, as it is not recursive.
    std::unique_lock<std::mutex> lock(m_mutex);
    // Recorded before any decision, so requests that are refused, scripted or sent with a wrong
    // method also show up in Requests.
    m_seen.push_back(seen);
    auto queued = m_queued.find(seen.path);
    // Scripted replies come before the method and body checks and are used in order, one per
    // request. With two queued, the third request gets the regular answer.
    if (queued != m_queued.end() && !queued->second.empty()) {
        HttpResponse response = queued->second.front();
        queued->second.pop_front();
        return response;
    }
    HttpResponse response;
    if (request.method != "POST") {
        response.status = 405;
        return response;
    }
    // True for paths that start with "push/". The two groups number their results differently, so
    // a malformed body yields 2 there and 103 elsewhere. The body is judged before the path, so an
    // unknown path answers 404 only when its body parsed; the reply text is then "null".
    const bool push = seen.path.rfind("push/", 0) == 0;
    Json::Value reply;
    if (!parsed)
        reply = Result(push ? kPushMalformed : kMalformed);
    else if (seen.path == "push/servers")
        reply = Servers();
    else if (seen.path == "push/register")
        reply = Register(seen.body);
    else if (seen.path == "alarm/search")
        reply = Search(seen.body);
    else if (seen.path == "alarm/picture")
        reply = Picture(seen.body);
    else
        response.status = 404;
    response.body = Write(reply);
    return response;
}

Json::Value AlarmService::Servers()
{
    Json::Value reply = Result(0);
    Json::Value& servers = reply["servers"] = Json::Value(Json::arrayValue);
    // After HideServers(2), two queries get an empty array and the third gets the list.
    if (m_hiddenQueries > 0) {
        --m_hiddenQueries;
        return reply;
    }
    for (const auto& [name, port] : m_pushServers) {
        Json::Value server(Json::objectValue);
        server["name"] = name;
        server["host"] = "127.0.0.1";
        server["port"] = port;
        servers.append(server);
    }
    return reply;
}

// Checks the format, then the scripted refusals, then the server name, and records only what
// passes all three. A malformed request thus uses up no refusal, but one naming an unknown server
// does. Missing members read as null and fail the type tests, and one bad device rejects the whole
// request.
Json::Value AlarmService::Register(const Json::Value& body)
{
    const Json::Value& devices = body["devices"];
    if (!body["userid"].isInt() || !body["server"].isString() || !devices.isArray())
        return Result(kPushMalformed);
    Registration registration;
    registration.userId = body["userid"].asInt();
    registration.server = body["server"].asString();
    for (const Json::Value& device : devices) {
        if (!device.isObject() || !device["deviceid"].isInt() || !device["alarm"].isBool())
            return Result(kPushMalformed);
        registration.devices.emplace_back(device["deviceid"].asInt(), device["alarm"].asBool());
    }
    if (m_refusedRegistrations > 0) {
        --m_refusedRegistrations;
        return Result(m_registrationResult);
    }
    const bool known = std::any_of(m_pushServers.begin(), m_pushServers.end(),
                                   [&](const auto& server) { return server.first == registration.server; });
    if (!known)
        return Result(kUnknownServer);
    m_registrations.push_back(registration);
    return Result(0);
}

// Callers must have checked the member types first, since the conversions can throw. An unknown
// device gives the same answer as a wrong password.
bool AlarmService::CredentialsMatch(const Json::Value& body) const
{
    const auto device = m_devices.find(body["deviceid"].asInt());
    return device != m_devices.end() && body["username"].asString() == device->second.username
        && body["password"].asString() == device->second.password;
}

Json::Value AlarmService::Search(const Json::Value& body) const
{
    if (!body["deviceid"].isInt() || !body["username"].isString() || !body["password"].isString()
        || !body["start"].isInt64() || !body["end"].isInt64())
        return Result(kMalformed);
    if (!CredentialsMatch(body))
        return Result(kWrongCredentials);
    const int32_t deviceId = body["deviceid"].asInt();
    const int64_t start = body["start"].asInt64();
    const int64_t end = body["end"].asInt64();
    std::vector<Alarm> found;
    for (const Alarm& alarm : m_records) {
        // Records are kept in milliseconds but searched in whole seconds, with both ends included.
        // An alarm at 1999 ms falls in second 1, so start 1 and end 1 find it.
        const int64_t seconds = alarm.alarmTimeMs / 1000;
        if (alarm.deviceId == deviceId && seconds >= start && seconds <= end)
            found.push_back(alarm);
    }
    // Oldest first; alarms with equal times keep the order in which they were added.
    std::stable_sort(found.begin(), found.end(),
                     [](const Alarm& a, const Alarm& b) { return a.alarmTimeMs < b.alarmTimeMs; });
    Json::Value reply = Result(kSuccess);
    Json::Value& records = reply["records"] = Json::Value(Json::arrayValue);
    for (const Alarm& alarm : found)
        records.append(AlarmJson(alarm));
    return reply;
}

Json::Value AlarmService::Picture(const Json::Value& body) const
{
    if (!body["deviceid"].isInt() || !body["alarm_id"].isInt64() || !body["username"].isString()
        || !body["password"].isString())
        return Result(kMalformed);
    if (!CredentialsMatch(body))
        return Result(kWrongCredentials);
    const int64_t alarmId = body["alarm_id"].asInt64();
    const int32_t deviceId = body["deviceid"].asInt();
    // Pictures are keyed by alarm id alone, so this check ties the id to the device whose
    // credentials were given. Another device's alarm id answers kNoSuchAlarm, as does a record
    // without a picture.
    const bool recorded = std::any_of(m_records.begin(), m_records.end(), [&](const Alarm& alarm) {
        return alarm.alarmId == alarmId && alarm.deviceId == deviceId;
    });
    const auto picture = m_pictures.find(alarmId);
    if (!recorded || picture == m_pictures.end())
        return Result(kNoSuchAlarm);
    Json::Value reply = Result(kSuccess);
    reply["picture"] = Base64Encode(picture->second);
    return reply;
}

void AlarmService::Subscribe(const std::shared_ptr<AlarmPushServer::Subscription>& subscription)
{
    std::string greeting;
    Json::Value hello;
    // Returning releases the handler's reference, which closes the socket. A silent client or a
    // bad greeting therefore gets no reply and is not counted.
    if (!subscription->ReadLine(greeting, kGreetingWaitMs) || !Parse(greeting, hello) || !hello["userid"].isInt())
        return;
    const int32_t userId = hello["userid"].asInt();

    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_greetings;
    m_changed.notify_all();
    // Decided before the hold, so a later RefuseSubscriptions does not affect a connection already
    // waiting below.
    if (m_subscriptionResult != 0) {
        subscription->SendLine(Write(Result(m_subscriptionResult)));
        return;
    }
    for (const Alarm& alarm : m_beforeAcknowledgement) {
        Json::Value line(Json::objectValue);
        line["alarm"] = AlarmJson(alarm);
        subscription->SendLine(Write(line));
    }
    // The wait releases m_mutex, so tests and other connections carry on while this one is held.
    m_changed.wait(lock, [this] { return m_stopping || !m_holdAcknowledgements; });
    if (m_stopping)
        return;
    // The acknowledgement and the new entry share one lock. Push cannot slip an alarm in ahead of
    // the acknowledgement, and a Push made once the client has seen it finds the entry.
    subscription->SendLine(Write(Result(0)));
    const auto standing = m_standing.emplace(userId, subscription);
    // Must be released here, because WaitForClose can block for the connection's whole life.
    lock.unlock();
    m_changed.notify_all();

    subscription->WaitForClose();

    lock.lock();
    // A multimap iterator stays valid while other entries come and go, so this removes just this
    // connection even if the same user has several.
    m_standing.erase(standing);
    lock.unlock();
    m_changed.notify_all();
}

}  // namespace Fakes
