#include "JsonPost.h"

#include "utility/Config.h"
#include "utility/Http.h"

#include <curl/curl.h>
#include <json/reader.h>
#include <json/writer.h>

#include <memory>

namespace YK::Protocol::AlarmWire {
namespace {

constexpr int kMaxJsonDepth = 32;

// A JSON POST whose reply is cut off, and the transfer failed, once it exceeds the bound.
class BoundedPost : public Utility::Http::Post {
public:
    BoundedPost(const std::string& url, std::size_t maxReplyBytes)
        : Post(url)
        , m_maxReplyBytes(maxReplyBytes)
    {
        SetJsonHeaders();
        if (CURL* curl = static_cast<CURL*>(Handle())) {
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &BoundedPost::Append);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        }
    }

    bool tooLarge() const { return m_tooLarge; }

    long Status() const
    {
        long status = 0;
        if (CURL* curl = static_cast<CURL*>(Handle()))
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

private:
    static std::size_t Append(char* data, std::size_t size, std::size_t count, void* object)
    {
        auto* self = static_cast<BoundedPost*>(object);
        const std::size_t bytes = size * count;
        if (bytes > self->m_maxReplyBytes - std::min(self->m_response.size(), self->m_maxReplyBytes)) {
            self->m_tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        self->m_response.append(data, bytes);
        return bytes;
    }

    const std::size_t m_maxReplyBytes;
    bool m_tooLarge = false;
};

}  // namespace

JsonReply PostJson(const std::string& url, const Json::Value& request, std::size_t maxReplyBytes)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    JsonReply reply;
    BoundedPost post(url, maxReplyBytes);
    const int code = post.Perform(Json::writeString(writer, request));
    if (code != 0) {
        reply.outcome = post.tooLarge() ? PostOutcome::TooLarge : PostOutcome::NoReply;
        return reply;
    }
    if (post.Status() != 200)
        return reply;
    std::string text;
    post.GetResult(text);

    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxJsonDepth;
    std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
    std::string errors;
    Json::Value body;
    bool parsed = false;
    try {
        parsed = parser->parse(text.data(), text.data() + text.size(), &body, &errors);
    } catch (const std::exception&) {
        parsed = false;  // nesting beyond the stack limit
    }
    reply.outcome = parsed && body.isObject() ? PostOutcome::Ok : PostOutcome::BadReply;
    if (reply.outcome == PostOutcome::Ok)
        reply.body = std::move(body);
    return reply;
}

int ResultCode(const JsonReply& reply)
{
    switch (reply.outcome) {
    case PostOutcome::Ok:
        break;
    case PostOutcome::NoReply:
        return -1;
    case PostOutcome::BadReply:
        return -2;
    case PostOutcome::TooLarge:
        return -3;
    }
    const Json::Value& result = reply.body["result"];
    return result.isInt() ? result.asInt() : -2;
}

std::string BaseUrl(const char* key, const char* fallback)
{
    std::string url = Utility::Config::Text(key, fallback);
    if (url.empty() || url.back() != '/')
        url += '/';
    return url;
}

}  // namespace YK::Protocol::AlarmWire
