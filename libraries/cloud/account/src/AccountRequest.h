#pragma once
// One signed call of the account service: the parameter table in byte order of its keys,
// the time stamp, the MD5 signature with the signing text, the JSON body, the POST and
// the parsed reply.
#include "account/Account.h"

#include <json/value.h>

#include <map>
#include <string>

namespace YK::Protocol {

class Account::Request {
public:
    // Any thread. suffix: the path after the base URL, e.g. "user/pc-login".
    explicit Request(std::string suffix);

    // Any thread. A member sent as a JSON string.
    void Text(const std::string& key, const std::string& value);
    // Any thread. A member sent as a JSON number (and signed as its decimal text).
    void Number(const std::string& key, int32_t value);
    // Any thread. A password member: the password cipher of plain.
    void Password(const std::string& key, const std::string& plain);
    // Any thread. A device password member: Base64 of plain.
    void DevicePassword(const std::string& key, const std::string& plain);

    // Any thread. Stamps, signs, posts and parses; blocks for the HTTP request.
    Response Send();
    // Any thread. The parsed reply root after Send, null when there was none or it was no JSON.
    const Json::Value& reply() const { return m_reply; }

    // Any thread. AES-128-ECB with PKCS#7 padding under the password key text, lower-case hex.
    static std::string CipherPassword(const std::string& plain);
    // Any thread. Seconds since 1970 as decimal text.
    static std::string Now();

private:
    std::string SignedText() const;
    Json::Value Body(const std::string& sign) const;

    std::string m_suffix;
    std::map<std::string, std::string> m_params;  // ordered by byte comparison of the keys
    std::map<std::string, int32_t> m_numbers;     // the members that go as JSON numbers
    Json::Value m_reply;
};

}  // namespace YK::Protocol
