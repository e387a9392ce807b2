/*
 * Answers update checks over HTTP and records each one for the tests. Handle decodes and checks a
 * request on local data, then takes m_mutex to append it to m_seen and pick the reply. Tests read
 * and set that same state from other threads, so both sides lock. The server starts last and stops
 * first, which keeps Handle within the life of the state it uses.
 */
#include "UpdateService.h"

#include "FakeCrypto.h"
#include "utility/Config.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace Fakes {
namespace {

// The lambda takes unsigned char because std::isdigit is undefined for negative char values. A
// digest with upper-case A to F is turned down.
bool IsLowerHex(const std::string& s)
{
    return s.size() == 32
        && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// Every member the service reads, with the type it expects.
bool WellFormed(const Json::Value& body)
{
    return body.isObject() && body["app_id"].isInt() && body["app_version"].isInt() && body["app_name"].isString()
        && body["type"].isInt() && body["timestamp"].isInt64() && body["sign"].isString();
}

}  // namespace

UpdateService::UpdateService() : UpdateService(Settings()) {}

UpdateService::UpdateService(Settings settings)
    : m_settings(std::move(settings))
    , m_reply(Offer("有新版本", "A new version is available", "https://download.quintavo.invalid/Vyr-setup.exe"))
{
    // Handle can run as soon as the server exists, so m_settings and m_reply must be ready before
    // this.
    m_server = std::make_unique<HttpServer>([this](const HttpRequest& request) { return Handle(request); });
}

UpdateService::~UpdateService()
{
    m_server.reset();
}

std::string UpdateService::url() const
{
    return m_server->baseUrl() + kPath;
}

uint16_t UpdateService::port() const
{
    return m_server->port();
}

void UpdateService::ConfigureClient() const
{
    YK::Utility::Config::Override("update.url", url());
    YK::Utility::Config::Override("update.signText", m_settings.signText);
}

void UpdateService::SetReply(const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reply = body;
}

void UpdateService::AddReplyFilter(HttpServer::ReplyFilter filter)
{
    m_server->AddReplyFilter(std::move(filter));
}

std::string UpdateService::Offer(const std::string& descriptionCn, const std::string& descriptionEn,
                                 const std::string& url)
{
    Json::Value reply(Json::objectValue);
    reply["result"] = 0;
    reply["data"]["description_cn"] = descriptionCn;
    reply["data"]["description_en"] = descriptionEn;
    reply["data"]["url"] = url;
    return Write(reply);
}

std::vector<UpdateService::SeenRequest> UpdateService::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

UpdateService::SeenRequest UpdateService::LastRequest() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen.empty() ? SeenRequest() : m_seen.back();
}

int UpdateService::SignatureFailures() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signatureFailures;
}

HttpResponse UpdateService::Handle(const HttpRequest& request)
{
    SeenRequest seen;
    seen.path = request.path;
    seen.query = request.query;
    constexpr std::string_view kParam = "param=";
    // A query shorter than the prefix compares unequal and leaves param empty. Everything behind
    // the prefix is kept, so "param=QUJD&x=1" gives "QUJD&x=1".
    if (request.query.compare(0, kParam.size(), kParam) == 0)
        seen.param = request.query.substr(kParam.size());
    if (!Base64Decode(seen.param, seen.json))
        seen.json.clear();

    Json::Value body;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // An array or a bare number parses but is not taken over; body stays null and WellFormed
    // rejects it.
    if (reader->parse(seen.json.data(), seen.json.data() + seen.json.size(), &body, nullptr) && body.isObject())
        seen.body = body;
    if (WellFormed(seen.body)) {
        const Json::Value& checked = seen.body;
        // A time stamp of 1500 is hashed as the text "1500" with the signing text directly behind
        // it.
        seen.expectedSign = Md5Hex(std::to_string(checked["timestamp"].asInt64()) + m_settings.signText);
        const std::string sign = checked["sign"].asString();
        seen.signatureOk = IsLowerHex(sign) && sign == seen.expectedSign;
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.push_back(seen);
    // The request is in m_seen by now, so a wrong path or method shows in Requests() but does not
    // count as a signature failure.
    if (request.method != "GET" || request.path != kPath) {
        HttpResponse notFound;
        notFound.status = 404;
        notFound.contentType = "text/html";
        notFound.body = "<html><body>Not Found</body></html>";
        return notFound;
    }
    HttpResponse response;
    // Missing or mistyped members also leave signatureOk false, so they count here as well.
    if (!seen.signatureOk) {
        ++m_signatureFailures;
        response.body = R"({"result": 1})";
        return response;
    }
    response.body = m_reply;
    return response;
}

}  // namespace Fakes
