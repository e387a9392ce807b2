/*
 * Sends one JSON object by HTTP POST and sorts what comes back into a PostOutcome, which
 * ResultCode turns into a single number. The body is filled from a status 200 reply only, so
 * ResultCode looks at the outcome before it reads "result".
 */
#include "JsonPost.h"

#include "utility/Config.h"
#include "utility/Http.h"
#include "utility/JsonText.h"

#include <curl/curl.h>
#include <json/writer.h>

#include <memory>

namespace YK::Protocol::AlarmWire {

JsonReply PostJson(const std::string& url, const Json::Value& request, std::size_t maxReplyBytes)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    JsonReply reply;
    Utility::Http::BoundedPost post(url, maxReplyBytes);
    const int code = post.Perform(Json::writeString(writer, request));
    if (code != 0) {
        reply.outcome = code == CURLE_FILESIZE_EXCEEDED ? PostOutcome::TooLarge : PostOutcome::NoReply;
        return reply;
    }
    // The outcome is still its initial NoReply, so an HTTP error status reads like no answer at
    // all.
    if (post.Status() != 200)
        return reply;
    std::string text;
    post.GetResult(text);

    reply.outcome = Utility::JsonText::ParseObject(text, reply.body) ? PostOutcome::Ok : PostOutcome::BadReply;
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
