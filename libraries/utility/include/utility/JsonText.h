#pragma once
// JSON texts from peers, read with a nesting bound so a hostile reply cannot exhaust the stack.
#include <json/value.h>

#include <string>

namespace YK::Utility::JsonText {

// Any thread. True with out set when text is one JSON object; out untouched otherwise.
bool ParseObject(const std::string& text, Json::Value& out);

}  // namespace YK::Utility::JsonText
