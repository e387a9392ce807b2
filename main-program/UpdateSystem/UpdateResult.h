#pragma once
// The update service's answer to one check.
#include <string>

struct UpdateResult {
    // 0: a version is offered; -1: no usable answer; otherwise the service's own result code.
    int result = -1;
    std::string descriptionCn;
    std::string descriptionEn;
    std::string url;  // an http or https address whenever result is 0
};
