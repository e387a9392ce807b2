#pragma once
// One update check: a GET whose single query parameter "param" carries the signed request
// JSON in Base64, unescaped, as the service reads it.
#include "UpdateResult.h"

#include <cstdint>
#include <string>

struct UpdateRequest {
    int appId = 0;
    int appVersion = 0;
    int64_t timestamp = 0;  // seconds since 1970, UTC
    std::string appName;

    // Any thread; blocks for the request. An unreachable service or a reply that offers no
    // usable version gives result -1.
    UpdateResult Check() const;
};
