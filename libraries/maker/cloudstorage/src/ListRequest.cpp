/*
 * Sends one list request and reduces the result to a ListOutcome, which the caller uses to decide
 * whether to try its other host.
 */
#include "ListRequest.h"

#include "CloudStorageSettings.h"
#include "utility/Http.h"
#include "utility/JsonText.h"

#include <curl/curl.h>
#include <json/writer.h>

namespace YK::Protocol::CloudStorage {

ListReply PostList(const std::string& url, const Json::Value& request, const std::atomic<bool>& stop)
{
    ListReply reply;
    if (stop) {
        reply.outcome = ListOutcome::Stopped;
        return reply;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    Utility::Http::BoundedPost post(url, Settings::kMaxListReplyBytes);
    post.SetAbortFlag(&stop);
    post.SetAttemptTimeout(Settings::Seconds(Settings::kListTimeoutKey, Settings::kListTimeout));
    const int code = post.Perform(Json::writeString(writer, request));
    // Tested before the code, because an aborted transfer would otherwise count as NoReply; a
    // reply that completed just as the flag was set is dropped too.
    if (stop) {
        reply.outcome = ListOutcome::Stopped;
        return reply;
    }
    if (code != 0) {
        reply.outcome = code == CURLE_FILESIZE_EXCEEDED ? ListOutcome::TooLarge : ListOutcome::NoReply;
        return reply;
    }
    // The outcome is still NoReply here, so a status such as 404 moves the caller on to the next
    // host.
    if (post.Status() != 200)
        return reply;
    std::string text;
    post.GetResult(text);
    reply.outcome = Utility::JsonText::ParseObject(text, reply.body) ? ListOutcome::Ok : ListOutcome::BadReply;
    return reply;
}

}  // namespace YK::Protocol::CloudStorage
