/*
 * Blanks secrets in account log text and passes finished lines to one hook shared by the whole
 * process. Parsed JSON goes through Redact, which rebuilds the value recursively and tests member
 * names; other text goes through a scan for quoted names in RedactedText. Both rely on the same
 * name list, so a new secret name is added there once. Write does no blanking itself: callers pass
 * their text through one of the two first.
 */
#include "AccountLog.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <mutex>
#include <sstream>

namespace YK::Protocol {
namespace {

// Entries must be in lower case, since they are compared with lowered text; "validCode" here would
// match nothing.
constexpr const char* kSecretKeys[] = {
    "password", "newpassword", "oldpassword", "devicepassword", "device_password",
    "accesstoken", "access_token", "validcode", "key", "sign",
};
constexpr std::size_t kMaxLoggedText = 2048;
constexpr int kMaxDepth = 64;

std::mutex g_hookMutex;  // guards g_hook
AccountLog::Hook g_hook;

// ASCII letters in lower case; every other byte as it is, so positions stay the same.
std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Member names are matched without regard to case: "accessToken" and "Sign" are secrets too.
bool IsSecret(const std::string& key)
{
    const std::string lower = Lower(key);
    return std::any_of(std::begin(kSecretKeys), std::end(kSecretKeys), [&](const char* s) { return lower == s; });
}

// A string member may itself be JSON (the device list of a multiple binding).
bool ParseEmbedded(const std::string& text, Json::Value& out)
{
    if (text.empty() || (text.front() != '[' && text.front() != '{'))
        return false;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    try {
        return Json::parseFromStream(builder, in, &out, &errors) && (out.isArray() || out.isObject());
    } catch (const std::exception&) {
        return false;
    }
}

// The depth counts containers and JSON embedded in strings alike, which bounds the recursion; a
// value more than kMaxDepth levels down becomes an empty text instead of being copied unchecked.
Json::Value Redact(const Json::Value& value, int depth)
{
    if (depth > kMaxDepth)
        return Json::Value("");
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& item : value)
            out.append(Redact(item, depth + 1));
        return out;
    }
    if (value.isObject()) {
        Json::Value out(Json::objectValue);
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string key = it.name();
            out[key] = IsSecret(key) ? Json::Value("") : Redact(*it, depth + 1);
        }
        return out;
    }
    // A string holding "[{"key":"ab"}]" is parsed, blanked and written back compactly as
    // "[{"key":""}]", so the member stays a string though its spacing may change.
    Json::Value embedded;
    if (value.isString() && ParseEmbedded(value.asString(), embedded)) {
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        return Json::Value(Json::writeString(writer, Redact(embedded, depth + 1)));
    }
    return value;
}

}  // namespace

void AccountLog::SetHook(Hook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

bool AccountLog::Enabled()
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return static_cast<bool>(g_hook);
}

void AccountLog::Write(const std::string& line)
{
    // The hook is copied under the lock and called after its release, so it may itself call
    // SetHook or Write without a deadlock. A Write already under way can still reach the old hook
    // after SetHook has returned.
    Hook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook)
        hook(line);
}

Json::Value AccountLog::Redacted(const Json::Value& value)
{
    return Redact(value, 0);
}

std::string AccountLog::RedactedText(const std::string& text)
{
    std::string out = text.substr(0, kMaxLoggedText);
    // Blank the value after "name": for every secret member name in any case, whether a
    // text (maybe cut short) or a number.
    for (const char* key : kSecretKeys) {
        const std::string quoted = std::string("\"") + key + "\"";
        // Lowered afresh for each search because the replacement below shifts positions in out.
        for (std::size_t at = Lower(out).find(quoted); at != std::string::npos; at = Lower(out).find(quoted, at + 1)) {
            std::size_t pos = out.find_first_not_of(" \t\r\n", at + quoted.size());
            // Without a colon the match is a value, not a member name, and stays.
            if (pos == std::string::npos || out[pos] != ':')
                continue;
            pos = out.find_first_not_of(" \t\r\n", pos + 1);
            if (pos == std::string::npos)
                continue;
            std::size_t end = pos;
            if (out[pos] == '"') {
                // A cut text has no closing quote, so blanking runs to the end: {"Key":"ab becomes
                // {"Key":"".
                end = out.find('"', pos + 1);
                end = end == std::string::npos ? out.size() : end + 1;
            } else {
                end = out.find_first_not_of("+-.0123456789eE", pos);
                end = end == std::string::npos ? out.size() : end;
            }
            out.replace(pos, end - pos, "\"\"");
        }
    }
    if (text.size() > kMaxLoggedText)
        out += "...(" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace YK::Protocol
