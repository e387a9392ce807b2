#pragma once
// Error code of a cloud account request as the workers hand it on: the account
// service's own code, unchanged. Any int fits, not only the named values.
#include <QMetaType>

#include <cstdint>

namespace JWError {

enum Code : int32_t {
    NoReply = -1,  // no request made, or no reply came
    Success = 0,
    TokenInvalid = 401,
};

}  // namespace JWError

Q_DECLARE_METATYPE(JWError::Code)
