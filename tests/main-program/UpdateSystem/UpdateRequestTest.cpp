// The update request against the fake update service, which decodes "param" and recomputes
// the signature itself; the expected request text is written out here by hand.
#include "UpdateRequest.h"
#include "UpdateService.h"
#include "utility/Config.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace {

constexpr int64_t kStamp = 1700000000;

UpdateRequest Request(int64_t stamp, const std::string& appName = "VYR")
{
    return UpdateRequest{1240, 1, stamp, appName};
}

// The request as jsoncpp's styled writer lays it out: keys sorted, three-space indent,
// " : " between key and value, a line break after the closing brace.
std::string StyledRequest(int64_t stamp, const std::string& sign, const std::string& appName = "VYR")
{
    return "{\n"
           "   \"app_id\" : 1240,\n"
           "   \"app_name\" : \""
        + appName + "\",\n   \"app_version\" : 1,\n   \"sign\" : \"" + sign + "\",\n   \"timestamp\" : "
        + std::to_string(stamp) + ",\n   \"type\" : 1\n}\n";
}

// The "param" text the service should receive, computed with Qt's digest and Base64.
std::string ExpectedParam(int64_t stamp, const std::string& signText, const std::string& appName = "VYR")
{
    const QByteArray signed_ = QByteArray::number(qlonglong(stamp)) + QByteArray::fromStdString(signText);
    const std::string sign = QCryptographicHash::hash(signed_, QCryptographicHash::Md5).toHex().toStdString();
    return QByteArray::fromStdString(StyledRequest(stamp, sign, appName)).toBase64().toStdString();
}

class UpdateRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = std::make_unique<Fakes::UpdateService>();
        service->ConfigureClient();
    }

    void TearDown() override
    {
        YK::Utility::Config::ClearOverrides();
        service.reset();
    }

    std::unique_ptr<Fakes::UpdateService> service;
};

TEST_F(UpdateRequestTest, RequestIsTheSignedStyledTextInBase64)
{
    const UpdateResult result = Request(kStamp).Check();
    EXPECT_EQ(result.result, 0);
    ASSERT_EQ(service->Requests().size(), 1u);
    const auto seen = service->LastRequest();
    EXPECT_EQ(seen.path, Fakes::UpdateService::kPath);
    EXPECT_TRUE(seen.signatureOk);
    EXPECT_TRUE(std::regex_match(seen.expectedSign, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(seen.json, StyledRequest(kStamp, seen.expectedSign));
    EXPECT_EQ(seen.query, "param=" + ExpectedParam(kStamp, service->settings().signText));
    EXPECT_EQ(service->SignatureFailures(), 0);
}

TEST_F(UpdateRequestTest, SignatureFollowsTheTimeStamp)
{
    for (int64_t stamp : {kStamp, kStamp, kStamp + 1})
        EXPECT_EQ(Request(stamp).Check().result, 0);
    const auto seen = service->Requests();
    ASSERT_EQ(seen.size(), 3u);
    const auto sign = [&](int i) { return seen[i].body["sign"].asString(); };
    EXPECT_EQ(sign(0), sign(1));
    EXPECT_NE(sign(1), sign(2));
    for (const auto& request : seen)
        EXPECT_TRUE(request.signatureOk);
}

TEST_F(UpdateRequestTest, SigningTextComesFromTheConfiguration)
{
    // A client with another signing text than the service's is refused.
    YK::Utility::Config::Override("update.signText", "Other#7");
    EXPECT_EQ(Request(kStamp).Check().result, Fakes::UpdateService::kRefused);
    EXPECT_EQ(service->SignatureFailures(), 1);
}

TEST_F(UpdateRequestTest, QueryCarriesPlusSlashAndPaddingUnescaped)
{
    // Base64 of ASCII text holds "+" and "/" only where a byte ending in the bits 11111x
    // (such as ">" and "?") falls last in its group of three, which the program's own request
    // text never has; an app name with runs of both brings them in. The length decides "=".
    const auto hasAll = [](const std::string& text) {
        return text.find('+') != std::string::npos && text.find('/') != std::string::npos
            && text.find('=') != std::string::npos;
    };
    std::string appName;
    std::string param;
    for (int prefix = 0; prefix < 3 && !hasAll(param); ++prefix) {
        appName = std::string(prefix, 'V') + ">>>???";
        param = ExpectedParam(kStamp, service->settings().signText, appName);
    }
    ASSERT_TRUE(hasAll(param)) << param;
    EXPECT_EQ(Request(kStamp, appName).Check().result, 0);
    const auto seen = service->LastRequest();
    EXPECT_EQ(seen.query, "param=" + param);
    EXPECT_EQ(seen.query.find('%'), std::string::npos);
    EXPECT_TRUE(seen.signatureOk);
    // The program's own request text ends in Base64 padding, sent as it is.
    EXPECT_EQ(Request(kStamp).Check().result, 0);
    EXPECT_EQ(service->LastRequest().query.back(), '=');
}

struct ReplyCase {
    const char* name;
    std::string body;
    int result;
    const char* url;  // expected when result is 0
};

TEST_F(UpdateRequestTest, Replies)
{
    using Fakes::UpdateService;
    const ReplyCase cases[] = {
        {"offer", UpdateService::Offer("新版本", "New version", "https://example.invalid/Vyr.exe"), 0,
         "https://example.invalid/Vyr.exe"},
        {"offer over plain http", UpdateService::Offer("a", "b", "http://127.0.0.1:8080/Vyr.exe"), 0,
         "http://127.0.0.1:8080/Vyr.exe"},
        {"offer without url", R"({"result": 0, "data": {"description_cn": "a", "description_en": "b"}})", -1, ""},
        {"offer without description_cn", R"({"result": 0, "data": {"description_en": "b", "url": "http://a.invalid/"}})",
         -1, ""},
        {"offer without data", R"({"result": 0})", -1, ""},
        {"data not an object", R"({"result": 0, "data": "http://a.invalid/"})", -1, ""},
        {"url not a text", R"({"result": 0, "data": {"description_cn": "a", "description_en": "b", "url": 7}})", -1, ""},
        {"service code 3", R"({"result": 3})", 3, ""},
        {"service code 3 with data",
         R"({"result": 3, "data": {"description_cn": "a", "description_en": "b", "url": "http://a.invalid/"}})", 3, ""},
        {"result not a number", R"({"result": "0", "data": {}})", -1, ""},
        {"no result", R"({"data": {}})", -1, ""},
        {"empty reply", "", -1, ""},
        {"not JSON", "<html>502 Bad Gateway</html>", -1, ""},
        {"JSON array", "[0]", -1, ""},
        {"local file", UpdateService::Offer("a", "b", "file:///bin/sh"), -1, ""},
        {"script", UpdateService::Offer("a", "b", "javascript:alert(1)"), -1, ""},
        {"bare path", UpdateService::Offer("a", "b", "/bin/sh"), -1, ""},
        {"scheme without host", UpdateService::Offer("a", "b", "http:///bin/sh"), -1, ""},
        {"oversized reply", UpdateService::Offer(std::string(70000, 'a'), "b", "http://a.invalid/"), -1, ""},
    };
    for (const ReplyCase& c : cases) {
        service->SetReply(c.body);
        const UpdateResult r = Request(kStamp).Check();
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.url, c.url) << c.name;
    }
    // The descriptions of an offer come through as they were sent.
    service->SetReply(Fakes::UpdateService::Offer("有新版本", "New version", "https://a.invalid/x"));
    const UpdateResult r = Request(kStamp).Check();
    EXPECT_EQ(r.descriptionCn, "有新版本");
    EXPECT_EQ(r.descriptionEn, "New version");
}

TEST_F(UpdateRequestTest, NoServiceGivesMinusOne)
{
    service.reset();  // its address now refuses connections
    EXPECT_EQ(Request(kStamp).Check().result, -1);
}

}  // namespace
