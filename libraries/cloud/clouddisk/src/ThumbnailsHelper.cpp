/*
 * Fetches the thumbnail addresses for one time bucket over HTTP and decrypts them into a map from
 * id to URL. The reply is JSON whose data member is Base64 text of an AES-128 cipher; the plain
 * text is JSON again, with a count and the entries. The same key identifies the request and
 * decrypts the answer. SetHost affects the next request, and nothing here locks, so callers must
 * not overlap the two.
 */
#include "clouddisk/ThumbnailsHelper.h"

#include "JsonFields.h"
#include "utility/Base64.h"
#include "utility/Http.h"
#include "utility/MD5.h"
#include "utility/TinyAes128.h"

#include <fmt/format.h>

namespace YK::Protocol::CloudDisk {
namespace {
constexpr std::size_t kAesKeyBytes = 16;
}  // namespace

ThumbnailsHelper::ThumbnailsHelper(const std::string& key, const Account::ECSIP& host)
    : m_host(host)
    , m_key(key)
{
}

void ThumbnailsHelper::SetHost(const Account::ECSIP& host)
{
    m_host = host;
}

ThumbnailsHelper::ThumbnailsResult ThumbnailsHelper::GetThumbnails(std::map<int, std::string>& urls, int timeBucket)
{
    // Cleared first, so every failure leaves the map empty.
    urls.clear();
    Json::Value request(Json::objectValue);
    request["time_bucket"] = fmt::format("{:02d}", timeBucket);
    request["key"] = m_key;

    Utility::Http::Get get(fmt::format("http://{}:{}/image.php?", m_host.ip, m_host.port));
    if (get.Perform(JsonFields::ParamText(request)) != 0)
        return kThumbnailsNoRequest;
    std::string text;
    if (get.GetResult(text) < 0)
        return kThumbnailsBadData;
    const Json::Value reply = JsonFields::Parse(text);
    if (reply.isNull())
        return kThumbnailsBadData;

    const Json::Value* resultMember = JsonFields::Member(reply, "result");
    const auto result = JsonFields::Int(reply, "result");
    if (!resultMember || !result)
        return kThumbnailsBadReply;
    // Other server codes pass straight through as the result, before data is required.
    if (*result != kThumbnailsSuccess)
        return static_cast<ThumbnailsResult>(*result);
    const Json::Value* data = JsonFields::Member(reply, "data");
    if (!data || !data->isString())
        return kThumbnailsBadReply;
    // The key comes from the list at run time; AES-128 needs all 16 of its bytes.
    if (m_key.size() < kAesKeyBytes)
        return kThumbnailsBadData;

    const std::string cipher = Utility::Base64::Decoder(data->asString()).Result().first;
    // The IV is characters 8 to 23 of the key's MD5 text, so it follows from the key and is not
    // sent.
    const std::string iv = Utility::MD5(m_key).ToString(false).substr(8, 16);
    Utility::TinyAes128Dec aes(m_key);
    aes.SetIV(iv);
    aes << cipher;
    std::string plain;
    aes >> plain;

    const Json::Value map = JsonFields::Parse(plain);
    const auto count = JsonFields::Int(map, "count");
    if (!count)
        return kThumbnailsBadData;
    // The count only decides whether to look; the loop follows the entries actually present.
    // Incomplete entries are skipped, and a repeated id keeps its last URL.
    if (*count > 0) {
        const Json::Value* entries = JsonFields::Member(map, "data");
        if (entries && (entries->isArray() || entries->isObject())) {
            for (const Json::Value& e : *entries) {
                const auto id = JsonFields::Int(e, "id");
                const Json::Value* url = JsonFields::Member(e, "url");
                if (id && url && url->isString())
                    urls[*id] = url->asString();
            }
        }
    }
    return kThumbnailsSuccess;
}

}  // namespace YK::Protocol::CloudDisk
