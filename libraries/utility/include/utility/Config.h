#pragma once
// The one configuration source of the system: every host, port, host table, URL,
// broadcast address and built-in key text is read through here. Each caller passes
// the system's own value as the default, so an empty configuration behaves exactly
// like the shipped system; tests and the device simulator override entries to point
// everything at 127.0.0.1.
//
// Sources, strongest first:
//   1. Override() calls (tests, simulator);
//   2. the file named by the environment variable VYR_CONFIG ("key=value" lines,
//      '#' starts a comment), read once on first use;
//   3. the default passed by the caller.
//
// Key names are dotted, by owner: "device.relayHost", "account.baseUrl", ...
// Values that are secrets are never logged by this class.
#include <string>
#include <string_view>

namespace YK::Utility::Config {

// Any thread.
std::string Text(std::string_view key, std::string_view fallback);
// Any thread. A value that is not a whole number gives the fallback.
int Number(std::string_view key, int fallback);

// Any thread. Replaces the value of key until ClearOverrides().
void Override(const std::string& key, const std::string& value);
// Any thread.
void ClearOverrides();

}  // namespace YK::Utility::Config
