#pragma once
// The paging loop the three list helpers share: one GET of "list.php" per page until the
// service's count is reached, an empty answer, a failure, a stop, or too many pages.
#include "account/Account.h"

#include <json/value.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace YK::Protocol::CloudDisk {

struct ListQuery {
    int pageSize = 0;
    Json::Value request;  // every member but "page"
    bool fileQuery = false;  // "result" is checked before "count"; a short count ends after one page
    std::function<void(const Json::Value& element)> append;
    std::function<std::size_t()> collected;
    std::string* key = nullptr;  // file query: receives "key"
};

// Caller's thread. Returns a SearchResult value.
int RunListQuery(const Account::ECSIP& host, const ListQuery& query, const std::atomic<bool>& stop);

}  // namespace YK::Protocol::CloudDisk
