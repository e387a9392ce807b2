#pragma once
// The account library's configuration keys and the system's values for them. The key
// texts must equal the service's; they are never logged.
#include "utility/Config.h"

#include <string>

namespace YK::Protocol::AccountSettings {

// Plain HTTP to the account service on port 8002, paths from the root. A full URL, so a
// deployment may point it at https or another path.
inline std::string BaseUrl()
{
    std::string url = Utility::Config::Text("account.baseUrl", "http://account.quintavo.invalid:8002/");
    if (url.empty() || url.back() != '/')
        url += '/';  // the path suffixes are relative to the root
    return url;
}

// The AES-128 key (16 characters) with which the service reads the passwords it receives.
inline std::string PasswordKey()
{
    return Utility::Config::Text("account.passwordKey", "Qtv#AcctKey#2016");
}

// Appended to the signed parameter text (10 characters); the service does the same.
inline std::string SignText()
{
    return Utility::Config::Text("account.signText", "Qtv#Sign10");
}

}  // namespace YK::Protocol::AccountSettings
