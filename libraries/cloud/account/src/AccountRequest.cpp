/*
 * Collects the parameters of one call, then signs, posts and logs them and reads the reply.
 * m_params holds each parameter as text, and the signature and the JSON body are both built from
 * it, so the two cannot disagree; m_numbers only marks which members the body writes as numbers.
 * Set the parameters first, since Send signs what the table holds at that moment. What reaches the
 * log is a blanked copy, never the posted text.
 */
#include "AccountRequest.h"

#include "AccountLog.h"
#include "AccountSettings.h"
#include "ReplyFields.h"
#include "utility/Base64.h"
#include "utility/Http.h"
#include "utility/MD5.h"
#include "utility/TinyAes128.h"

#include <fmt/format.h>
#include <json/reader.h>
#include <json/writer.h>

#include <chrono>
#include <sstream>

namespace YK::Protocol {
namespace {

// Replies are small JSON objects; anything larger is not read.
constexpr std::size_t kMaxReplyBytes = 4 * 1024 * 1024;

std::string StyledText(const Json::Value& value)
{
    // The service's own body layout: one member per line, three spaces, final newline.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    return writer.write(value);
#pragma GCC diagnostic pop
}

std::string CompactText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// The parsed root, or null for text that is not JSON; never throws.
Json::Value Parse(const std::string& text)
{
    // Oversized text, malformed text and the JSON literal null all give the same null value, so
    // callers can't tell them apart.
    if (text.size() > kMaxReplyBytes)
        return Json::Value();
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    Json::Value root;
    try {
        if (Json::parseFromStream(builder, in, &root, &errors))
            return root;
    } catch (const std::exception&) {
        // too deeply nested
    }
    return Json::Value();
}

}  // namespace

Account::Request::Request(std::string suffix)
    : m_suffix(std::move(suffix))
{
}

void Account::Request::Text(const std::string& key, const std::string& value)
{
    m_params[key] = value;
    // Dropping the number mark lets the last setter win: after Number("a", 5), Text("a", "x") must
    // not be sent as 5.
    m_numbers.erase(key);
}

void Account::Request::Number(const std::string& key, int32_t value)
{
    m_params[key] = std::to_string(value);
    m_numbers[key] = value;
}

void Account::Request::Password(const std::string& key, const std::string& plain)
{
    Text(key, CipherPassword(plain));
}

void Account::Request::DevicePassword(const std::string& key, const std::string& plain)
{
    Text(key, Utility::Base64::Encoder(plain).Result());
}

std::string Account::Request::CipherPassword(const std::string& plain)
{
    std::string key = AccountSettings::PasswordKey();
    if (key.size() < 16)
        key.resize(16, '\0');  // a short configured key must not read past its end
    Utility::TinyAes128Enc cipher(key, true, true);
    cipher << plain;
    std::string bytes;
    cipher >> bytes;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The bytes are read as unsigned so that the shift gives an index from 0 to 15; a negative
    // char would index before the table. The byte 0x3a becomes "3a", so the result has twice the
    // length of the cipher text.
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string Account::Request::Now()
{
    using namespace std::chrono;
    return std::to_string(static_cast<int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()));
}

// Joins the table in key order whatever the order of the calls: Text("b", "x") and Number("a", 5)
// give "a=5&b=x", followed directly by the signing text with no separator. Values go in unescaped,
// exactly as stored.
std::string Account::Request::SignedText() const
{
    std::string text;
    for (const auto& [key, value] : m_params) {
        if (!text.empty())
            text += '&';
        text += key;
        text += '=';
        text += value;
    }
    return text + AccountSettings::SignText();
}

Json::Value Account::Request::Body(const std::string& sign) const
{
    Json::Value body(Json::objectValue);
    for (const auto& [key, value] : m_params) {
        const auto number = m_numbers.find(key);
        body[key] = number == m_numbers.end() ? Json::Value(value) : Json::Value(number->second);
    }
    // The signature goes only into the body, not into m_params, so it never becomes part of the
    // text it signs.
    body["sign"] = sign;
    return body;
}

Account::Response Account::Request::Send()
{
    // Must come before signing, because the time stamp is a signed parameter; a repeated Send
    // replaces it.
    m_params["timestamp"] = Now();
    const Json::Value body = Body(Utility::MD5(SignedText()).ToString(false));
    const std::string bodyText = StyledText(body);
    if (AccountLog::Enabled())
        AccountLog::Write(fmt::format("suffix:{} _param:{}", m_suffix, StyledText(AccountLog::Redacted(body))));

    Response response;
    Utility::Http::Post post(AccountSettings::BaseUrl() + m_suffix);
    post.SetJsonHeaders();
    std::string replyText;
    // The reply is fetched only when the POST itself succeeded.
    if (post.Perform(bodyText) != 0 || post.GetResult(replyText) < 0) {
        response.result = kNoReply;
        response.errorCode = kNoReply;
        return response;
    }

    m_reply = Parse(replyText);
    if (AccountLog::Enabled()) {
        const std::string logged = m_reply.isNull() ? AccountLog::RedactedText(replyText)
                                                    : CompactText(AccountLog::Redacted(m_reply));
        AccountLog::Write(fmt::format("_responseStr:{}", logged));
    }
    // A missing or mistyped member leaves the field as Response initialised it; a reply that is no
    // JSON object leaves both so.
    ReplyFields::ReadInt(m_reply, "result", response.result);
    ReplyFields::ReadInt(m_reply, "error_code", response.errorCode);
    return response;
}

}  // namespace YK::Protocol
