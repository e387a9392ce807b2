#pragma once
// One JSON request and reply over HTTP POST for the two alarm libraries, with the reply's
// size bounded while it arrives, so a peer cannot make the client allocate without limit.
#include <json/value.h>

#include <cstddef>
#include <string>

namespace YK::Protocol::AlarmWire {

enum class PostOutcome {
    Ok,        // a JSON object came back with HTTP status 200
    NoReply,   // no connection, a deadline, or another HTTP status
    BadReply,  // the reply is not a JSON object
    TooLarge,  // the reply outgrew maxReplyBytes
};

struct JsonReply {
    PostOutcome outcome = PostOutcome::NoReply;
    Json::Value body;  // the reply object when outcome is Ok
};

// Any thread; blocks for the request (the HTTP client's deadlines and attempts).
JsonReply PostJson(const std::string& url, const Json::Value& request, std::size_t maxReplyBytes);

// Any thread. The reply's integer "result"; for a request without a usable answer the
// code both alarm libraries give it: -1 no reply, -2 bad reply (also a reply without an
// integer "result"), -3 too large.
int ResultCode(const JsonReply& reply);

// Any thread. Base URL from the configuration with a '/' at its end, so paths follow it.
std::string BaseUrl(const char* key, const char* fallback);

}  // namespace YK::Protocol::AlarmWire
