#pragma once
// The account library's log hook and the blanking of secrets in what reaches it.
#include <json/value.h>

#include <functional>
#include <string>

namespace YK::Protocol {

class AccountLog {
public:
    using Hook = std::function<void(const std::string&)>;

    // Any thread.
    static void SetHook(Hook hook);
    // Any thread. Whether a hook is installed; nothing needs formatting otherwise.
    static bool Enabled();
    // Any thread. Hands line to the hook on the calling thread.
    static void Write(const std::string& line);

    // Any thread. A copy of value in which every member that carries a password, a token,
    // a verification code, a QR key or a signature is blanked, also inside string members
    // that hold JSON text themselves.
    static Json::Value Redacted(const Json::Value& value);
    // Any thread. Reply text that is not JSON: cut to a bounded length and blanked by
    // pattern, so a truncated reply leaks nothing either.
    static std::string RedactedText(const std::string& text);
};

}  // namespace YK::Protocol
