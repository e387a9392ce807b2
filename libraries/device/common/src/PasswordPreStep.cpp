/*
 * Bounds the length of a password: up to 28 bytes pass unchanged, longer ones become the Base64
 * text of 16 characters cut from their MD5 text.
 */
#include "devicecommon/PasswordPreStep.h"

#include "utility/Base64.h"
#include "utility/MD5.h"

namespace YK::Protocol::Device {
namespace {

constexpr std::size_t kLongestPlainPassword = 28;

}  // namespace

std::string PasswordPreStep(const std::string& password)
{
    if (password.size() <= kLongestPlainPassword)
        return password;
    return Utility::Base64::Encoder(Utility::MD5(password).ToString(false).substr(8, 16)).Result();
}

}  // namespace YK::Protocol::Device
