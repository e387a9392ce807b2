/*
 * Asks "list.php" for one page after another and feeds the elements to the query's append
 * function. The loop keeps no list of its own: it learns through collected how many entries the
 * caller holds and ends once that equals the service's count. Other ends are a stop, a failed
 * request, an unusable reply, a service error or the page limit.
 */
#include "ListQuery.h"

#include "JsonFields.h"
#include "clouddisk/SearchResult.h"
#include "utility/Http.h"

#include <fmt/format.h>

namespace YK::Protocol::CloudDisk {

int RunListQuery(const Account::ECSIP& host, const ListQuery& query, const std::atomic<bool>& stop)
{
    const std::string base = fmt::format("http://{}:{}/list.php?", host.ip, host.port);
    Json::Value request = query.request;
    // Pages count from 1. The limit at the bottom follows the count: 95 entries at 10 a page allow
    // 95 / 10 + 2 = 11 pages.
    for (int page = 1;; ++page) {
        if (stop)
            return kSearchStopped;
        request["page"] = page;
        Utility::Http::Get get(base);
        if (get.Perform(JsonFields::ParamText(request)) != 0)
            return kSearchNoRequest;
        std::string text;
        if (get.GetResult(text) < 0)
            return kSearchNoReply;
        const Json::Value reply = JsonFields::Parse(text);

        const auto result = JsonFields::Int(reply, "result");
        if (!result)
            return kSearchBadReply;
        auto count = JsonFields::Int(reply, "count");
        // A file query passes on a service error even if the reply lacks "count"; for the other
        // queries such a reply is a bad one.
        if (query.fileQuery && *result != kSearchSuccess)
            return *result;
        if (!count)
            return kSearchBadReply;
        if (*result != kSearchSuccess)
            return *result;

        if (query.key && *count != 0) {
            if (const auto key = JsonFields::Text(reply, "key"))
                *query.key = *key;
        }
        // Taken before this page's elements are added, so a full list is noticed on the next
        // reply: 15 devices arrive in pages 1 and 2, and page 3 finds 15 equal to the count.
        const std::size_t have = query.collected();
        if (*count == 0)
            return have > 0 ? kSearchSuccess : kSearchEmpty;
        if (*count > 0 && static_cast<std::size_t>(*count) == have)
            return kSearchSuccess;

        const Json::Value* data = JsonFields::Member(reply, "data");
        if (!data || ((data->isArray() || data->isObject()) && data->empty()))
            return kSearchBadReply;
        // A scalar in place of a list, such as false, means no further entries; what was collected
        // so far decides between success and empty.
        if (!data->isArray() && !data->isObject())
            return have > 0 ? kSearchSuccess : kSearchEmpty;
        for (const Json::Value& element : *data)
            query.append(element);

        // Spares the extra request that would otherwise be needed to see the count reached.
        if (query.fileQuery && *count < query.pageSize)
            return kSearchSuccess;
        // Pages that keep bringing entries without ever reaching count end here.
        if (page >= std::max(*count, 0) / query.pageSize + 2)
            return kSearchBadReply;
    }
}

}  // namespace YK::Protocol::CloudDisk
