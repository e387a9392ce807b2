#pragma once
// One list request to one host: an HTTP POST whose reply is bounded while it arrives and
// which a stop flag ends within a second.
#include <json/value.h>

#include <atomic>
#include <string>

namespace YK::Protocol::CloudStorage {

enum class ListOutcome {
    Ok,        // a JSON object came back with HTTP status 200
    NoReply,   // no connection, a deadline, or another HTTP status
    BadReply,  // the reply is not a JSON object
    TooLarge,  // the reply outgrew its bound
    Stopped,   // the stop flag ended it
};

struct ListReply {
    ListOutcome outcome = ListOutcome::NoReply;
    Json::Value body;  // the reply object when outcome is Ok
};

// Owner thread; blocks within the configured deadlines. stop is read on this thread.
ListReply PostList(const std::string& url, const Json::Value& request, const std::atomic<bool>& stop);

}  // namespace YK::Protocol::CloudStorage
