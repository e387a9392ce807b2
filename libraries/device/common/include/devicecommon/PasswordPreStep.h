#pragma once
#include <string>

namespace YK::Protocol::Device {

// Any thread. The form of a stored password that the newer and relay logins encrypt:
// up to 28 characters as it is; longer ones become the Base64 text of the MD5 hex
// digits 8 to 23 (24 characters), so the cipher text always fits its field.
std::string PasswordPreStep(const std::string& password);

}  // namespace YK::Protocol::Device
