#include "UpdateRequest.h"

#include "UpdateSettings.h"
#include "utility/Base64.h"
#include "utility/Http.h"
#include "utility/MD5.h"

#include <QString>
#include <QUrl>

#include <fmt/format.h>
#include <json/reader.h>
#include <json/writer.h>

#include <memory>

namespace {

// An offer is a few short texts; anything longer is not the service's answer.
constexpr std::size_t kMaxReplyBytes = 64 * 1024;
constexpr int kRequestType = 1;

// The download address goes to the main window, which opens it: only a web address is an offer,
// never a local file or a script.
bool IsWebAddress(const std::string& url)
{
    const QUrl parsed(QString::fromLatin1(url.c_str(), static_cast<int>(url.size())), QUrl::StrictMode);
    const QString scheme = parsed.scheme();
    return parsed.isValid() && (scheme == "http" || scheme == "https") && !parsed.host().isEmpty();
}

bool ReadText(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value& member = object[key];
    if (!member.isString())
        return false;
    out = member.asString();
    return true;
}

UpdateResult ParseReply(const std::string& reply)
{
    UpdateResult answer;
    if (reply.empty() || reply.size() > kMaxReplyBytes)
        return answer;
    Json::Value root;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(reply.data(), reply.data() + reply.size(), &root, nullptr) || !root.isObject())
        return answer;
    const Json::Value& result = root["result"];
    if (!result.isInt())
        return answer;
    answer.result = result.asInt();
    if (answer.result != 0)
        return answer;
    const Json::Value& data = root["data"];
    if (!data.isObject() || !ReadText(data, "description_cn", answer.descriptionCn)
        || !ReadText(data, "description_en", answer.descriptionEn) || !ReadText(data, "url", answer.url)
        || !IsWebAddress(answer.url)) {
        answer = UpdateResult();
    }
    return answer;
}

}  // namespace

UpdateResult UpdateRequest::Check() const
{
    const std::string stamp = fmt::format("{}", timestamp);
    const std::string sign = YK::Utility::MD5(stamp + UpdateSettings::SignText()).ToString(false);

    Json::Value request(Json::objectValue);
    request["app_id"] = appId;
    request["app_version"] = appVersion;
    request["app_name"] = appName;
    request["type"] = kRequestType;
    request["timestamp"] = Json::Int64(timestamp);
    request["sign"] = sign;
    const std::string param = YK::Utility::Base64::Encoder(Json::StyledWriter().write(request)).Result();

    // The service reads the Base64 text as it is, so "+", "/" and "=" go unescaped. The
    // transfer's own result is not needed: a failed transfer leaves an empty reply.
    YK::Utility::Http::Get get(UpdateSettings::Url());
    get.Perform("?param=" + param);
    std::string reply;
    get.GetResult(reply);
    return ParseReply(reply);
}
