#pragma once
// The update service's configuration keys and the system's values for them. The signing text
// must equal the service's; it is never logged.
#include "utility/Config.h"

#include <string>

namespace UpdateSettings {

// Scheme, host and optional port of the update service, then the check path.
inline std::string Url()
{
    return YK::Utility::Config::Text("update.url", "http://update.quintavo.invalid/updateApp/check.php");
}

// Appended to the time stamp before it is signed (7 ASCII characters); the service does the same.
inline std::string SignText()
{
    return YK::Utility::Config::Text("update.signText", "Qtv#Upd");
}

}  // namespace UpdateSettings
