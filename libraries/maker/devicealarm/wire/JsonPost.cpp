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

}  // namespace

JsonReply PostJson(const std::string& url, const Json::Value& request, std::size_t maxReplyBytes)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    JsonReply reply;
    Utility::Http::Post post(url);
    post.SetJsonHeaders();
    post.SetMaxReplyBytes(maxReplyBytes);
    const int code = post.Perform(Json::writeString(writer, request));
    if (code != 0) {
        reply.outcome = code == CURLE_FILESIZE_EXCEEDED ? PostOutcome::TooLarge : PostOutcome::NoReply;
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
