/*
 * Parses text into a JSON object with jsoncpp, limiting the nesting depth and turning parser
 * exceptions into a false result.
 */
#include "utility/JsonText.h"

#include <json/reader.h>

#include <memory>

namespace YK::Utility::JsonText {
namespace {

constexpr int kMaxJsonDepth = 32;

}  // namespace

bool ParseObject(const std::string& text, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = kMaxJsonDepth;
    std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
    std::string errors;
    Json::Value body;
    bool parsed = false;
    try {
        parsed = parser->parse(text.data(), text.data() + text.size(), &body, &errors);
    } catch (const std::exception&) {
        parsed = false;  // nesting beyond the stack limit
    }
    // Valid JSON such as [1] is refused too; out keeps its earlier value on failure.
    if (!parsed || !body.isObject())
        return false;
    out = std::move(body);
    return true;
}

}  // namespace YK::Utility::JsonText
