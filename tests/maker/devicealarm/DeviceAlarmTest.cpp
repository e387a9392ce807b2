// Alarm searches and pictures against the fake alarm service.
#include "AlarmService.h"
#include "devicealarm/DeviceAlarm.h"
#include "utility/Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace YK::Protocol::Device;
using Fakes::AlarmService;

namespace {

constexpr int32_t kDevice = 4711;
constexpr int64_t kSecond = 1700000000;  // a time inside every searched range

// Derives the fields from the id and the time, so a test can call it again with the same arguments
// to get the expected values.
AlarmService::Alarm MakeAlarm(int32_t device, int64_t alarmId, int64_t seconds)
{
    AlarmService::Alarm alarm;
    alarm.deviceId = device;
    alarm.alarmId = alarmId;
    alarm.type = 3;
    alarm.ai = true;
    // Takes just the seconds from the argument: 1700000000 % 60 = 20 gives 22:13:20, which agrees
    // with kSecond in UTC.
    alarm.time = "2023-11-14 22:13:" + std::to_string(seconds % 60);
    // The extra 250 ms would expose a client that rounds to whole seconds: kSecond becomes
    // 1700000000250.
    alarm.alarmTimeMs = seconds * 1000 + 250;
    alarm.ossId = alarmId * 10;
    alarm.picIp = "oss-7.storage";
    return alarm;
}

// The default password matches the one SetUp registers; passing another makes a login the service
// rejects.
Info Device(const std::string& password = "cam#Pass1")
{
    Info info;
    info.id = kDevice;
    info.userName = "admin";
    info.password = password;
    return info;
}

}  // namespace

class DeviceAlarmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The helpers take no service address, so the client has to find this fake through its
        // configuration. TearDown clears the overrides again.
        service.ConfigureClient();
        service.SetDevice(kDevice, "admin", "cam#Pass1");
    }
    void TearDown() override { YK::Utility::Config::ClearOverrides(); }

    AlarmService service;
};

TEST_F(DeviceAlarmTest, SearchReturnsTheDevicesRecordsInTheRangeWithEveryField)
{
    // Alarm 501 is added before 500 but expected after it, so the result must not follow the order
    // of insertion.
    service.AddRecord(MakeAlarm(kDevice, 501, kSecond + 5));
    service.AddRecord(MakeAlarm(kDevice, 500, kSecond));
    // One second past the end of the range, kSecond + 99. Together with alarm 499, one second
    // before the start, it pins both borders.
    service.AddRecord(MakeAlarm(kDevice, 502, kSecond + 100));  // after the range
    service.AddRecord(MakeAlarm(kDevice, 499, kSecond - 1));    // before it
    service.AddRecord(MakeAlarm(kDevice + 1, 600, kSecond));    // another device

    Alarm::MsgList list;
    ASSERT_EQ(Alarm::SearchHelper(Device()).Search(list, kSecond, kSecond + 99), Alarm::AlarmSuccess);
    ASSERT_EQ(list.size(), 2u);
    const AlarmService::Alarm expected = MakeAlarm(kDevice, 500, kSecond);
    const Alarm::Msg& first = list[0];
    EXPECT_EQ(first.deviceId, kDevice);
    EXPECT_EQ(first.alarmId, 500);
    EXPECT_EQ(first.type, 3);
    EXPECT_TRUE(first.isAI);
    EXPECT_EQ(first.time, expected.time);
    EXPECT_EQ(first.alarmTimeMs, expected.alarmTimeMs);
    EXPECT_EQ(first.ossId, 5000);
    EXPECT_EQ(first.picIP, "oss-7.storage");
    EXPECT_EQ(first.username, "admin");  // carried on to the picture request
    EXPECT_EQ(first.password, "cam#Pass1");
    EXPECT_EQ(list[1].alarmId, 501);

    // The credentials travel in the JSON body only.
    const auto requests = service.Requests("alarm/search");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_TRUE(requests[0].query.empty());
    // Searches within the header instead of comparing it whole, so a charset after the media type
    // is accepted.
    EXPECT_NE(requests[0].contentType.find("application/json"), std::string::npos);
    EXPECT_EQ(requests[0].body["password"].asString(), "cam#Pass1");
    EXPECT_EQ(requests[0].body["start"].asInt64(), kSecond);
    EXPECT_EQ(requests[0].body["end"].asInt64(), kSecond + 99);
}

TEST_F(DeviceAlarmTest, SuccessWithoutRecordsIsAnEmptyList)
{
    // Starts with one element to show that a successful search without records clears the caller's
    // list.
    Alarm::MsgList list(1);
    EXPECT_EQ(Alarm::SearchHelper(Device()).Search(list, kSecond, kSecond + 10), Alarm::AlarmSuccess);
    EXPECT_TRUE(list.empty());

    list.resize(2);
    // A reply without a records member counts as success, the same as one with no matches.
    service.QueueReply("alarm/search", R"({"result":100})");
    EXPECT_EQ(Alarm::SearchHelper(Device()).Search(list, kSecond, kSecond + 10), Alarm::AlarmSuccess);
    EXPECT_TRUE(list.empty());
}

// Search must not touch the caller's list unless it succeeds, whether the service refuses, the
// reply is malformed or too large, or HTTP fails.
TEST_F(DeviceAlarmTest, FailedSearchesLeaveTheListAsItWas)
{
    const std::string longTime(65, '1');
    const std::string tooMany = [] {
        std::string records = R"({"result":100,"records":[)";
        // Counts from 0 to 10000 inclusive, which makes 10001 records, one more than the case name
        // allows. A comma goes before each record but the first.
        for (int i = 0; i <= 10000; ++i)
            records += std::string(i ? "," : "") + R"({"deviceid":1,"alarm_id":)" + std::to_string(i) + "}";
        return records + "]}";
    }();
    // Each reply lists HTTP status, content type and body. The service's own code 101 is passed
    // through unchanged, while the HTTP 500 case gives AlarmNoReply although its body says 100.
    const struct {
        const char* what;
        Fakes::HttpResponse reply;
        int expected;
    } cases[] = {
        {"refused", {200, "application/json", R"({"result":101})"}, 101},
        {"not JSON", {200, "application/json", "<html>busy</html>"}, Alarm::AlarmBadReply},
        {"an array", {200, "application/json", "[100]"}, Alarm::AlarmBadReply},
        {"result as text", {200, "application/json", R"({"result":"100"})"}, Alarm::AlarmBadReply},
        {"records not an array", {200, "application/json", R"({"result":100,"records":{}})"}, Alarm::AlarmBadReply},
        {"record without alarm id", {200, "application/json", R"({"result":100,"records":[{"deviceid":1}]})"},
         Alarm::AlarmBadReply},
        {"record with a text id", {200, "application/json", R"({"result":100,"records":[{"deviceid":"1","alarm_id":2}]})"},
         Alarm::AlarmBadReply},
        {"time text too long",
         {200, "application/json", R"({"result":100,"records":[{"deviceid":1,"alarm_id":2,"time":")" + longTime + "\"}]}"},
         Alarm::AlarmBadReply},
        {"deeply nested", {200, "application/json", std::string(5000, '[') + std::string(5000, ']')}, Alarm::AlarmBadReply},
        {"more than 10000 records", {200, "application/json", tooMany}, Alarm::AlarmTooLarge},
        {"server error", {500, "application/json", R"({"result":100})"}, Alarm::AlarmNoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.QueueReply("alarm/search", c.reply);
        Alarm::MsgList list(1);
        // A marker value: if it is still 77 in a list of size 1, the failed search neither cleared
        // nor overwrote the list.
        list[0].alarmId = 77;
        EXPECT_EQ(Alarm::SearchHelper(Device()).Search(list, 0, kSecond), c.expected);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].alarmId, 77);
    }
}

TEST_F(DeviceAlarmTest, WrongCredentialsAreRefusedByTheService)
{
    Alarm::MsgList list;
    EXPECT_EQ(Alarm::SearchHelper(Device("wrong")).Search(list, 0, kSecond), AlarmService::kWrongCredentials);
}

TEST_F(DeviceAlarmTest, PictureArrivesByteForByte)
{
    const std::string jpeg = AlarmService::MakeJpeg(64, 48);
    // Makes sure the generated picture has real content before the byte comparison relies on it.
    ASSERT_GT(jpeg.size(), 100u);
    service.AddRecord(MakeAlarm(kDevice, 500, kSecond));
    service.SetPicture(500, jpeg);
    Alarm::MsgList list;
    // Start and end are the same second and the alarm is still found, so both ends of the range
    // are inclusive.
    ASSERT_EQ(Alarm::SearchHelper(Device()).Search(list, kSecond, kSecond), Alarm::AlarmSuccess);
    ASSERT_EQ(list.size(), 1u);

    Alarm::Pic pic;
    // The message from the search is all PicHelper needs, because it carries the login along with
    // the alarm and storage ids.
    ASSERT_EQ(Alarm::PicHelper(list[0]).Get(pic), Alarm::AlarmSuccess);
    EXPECT_EQ(std::string(pic.data.begin(), pic.data.end()), jpeg);
    EXPECT_EQ(pic.deviceId, kDevice);
    EXPECT_EQ(pic.alarmId, 500);

    const auto requests = service.Requests("alarm/picture");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].query.empty());
    EXPECT_EQ(requests[0].body["username"].asString(), "admin");
    EXPECT_EQ(requests[0].body["password"].asString(), "cam#Pass1");
    EXPECT_EQ(requests[0].body["pic_ip"].asString(), "oss-7.storage");
    EXPECT_EQ(requests[0].body["oss_id"].asInt64(), 5000);
}

TEST_F(DeviceAlarmTest, FailedPictureRequestsLeaveThePictureAsItWas)
{
    service.AddRecord(MakeAlarm(kDevice, 500, kSecond));
    service.SetPicture(500, AlarmService::MakeJpeg(32, 32));
    // Filled by hand, without a search before it. The two copies each change one field, so each
    // failure has one cause.
    Alarm::Msg msg;
    msg.deviceId = kDevice;
    msg.alarmId = 500;
    msg.username = "admin";
    msg.password = "cam#Pass1";
    Alarm::Msg wrongPassword = msg;
    wrongPassword.password = "nope";
    Alarm::Msg unknown = msg;
    unknown.alarmId = 501;

    // Whole Base64 groups for just over 8 MiB: (8388608 + 2) / 3 * 4 + 4 = 11184816 characters,
    // which decode to 8388612 bytes, four more than 8 MiB.
    const std::string tooLarge = R"({"result":100,"picture":")" + std::string((8 * 1024 * 1024 + 2) / 3 * 4 + 4, 'A') + "\"}";
    const struct {
        const char* what;
        Alarm::Msg msg;
        int queued;  // a transfer that fails is made three times; an oversized reply is not asked for again
        Fakes::HttpResponse reply;
        int expected;
    } cases[] = {
        {"wrong password", wrongPassword, 0, {}, AlarmService::kWrongCredentials},
        {"unknown alarm", unknown, 0, {}, AlarmService::kNoSuchAlarm},
        {"no picture member", msg, 1, {200, "application/json", R"({"result":100})"}, Alarm::AlarmBadReply},
        {"not Base64", msg, 1, {200, "application/json", R"({"result":100,"picture":"/9j/*A=="})"}, Alarm::AlarmBadReply},
        {"not a JPEG", msg, 1, {200, "application/json", R"({"result":100,"picture":"aGVsbG8gd29ybGQ="})"},
         Alarm::AlarmBadReply},
        {"larger than 8 MiB", msg, 1, {200, "application/json", tooLarge}, Alarm::AlarmTooLarge},
        {"reply beyond its bound", msg, 1, {200, "application/json", std::string(13 * 1024 * 1024, ' ')},
         Alarm::AlarmTooLarge},
        {"cut off", msg, 3, {200, "application/json", R"({"result":100,"picture":"/9j/4AAQ"})", true},
         Alarm::AlarmNoReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero queued replies leaves the answer to the service's own checks. The cut-off case
        // needs three, one for each attempt, or a later attempt would get a good picture.
        for (int i = 0; i < c.queued; ++i)
            service.QueueReply("alarm/picture", c.reply);
        Alarm::Pic pic;
        // A marker byte that must still be there after the failure, so a partly decoded picture
        // cannot slip into the result.
        pic.data = {'x'};
        EXPECT_EQ(Alarm::PicHelper(c.msg).Get(pic), c.expected);
        EXPECT_EQ(pic.data, std::vector<char>{'x'});
    }
}

TEST_F(DeviceAlarmTest, NoTrafficLeavesLoopback)
{
    // VYR_LOOPBACK_ONLY=1 is set for every test: a remote service fails like an unreachable one.
    YK::Utility::Config::Override("devicealarm.url", "http://192.0.2.10:8091");
    Alarm::MsgList list;
    // Expects the same AlarmNoReply as for a service that is down, for the search and for the
    // picture request below.
    EXPECT_EQ(Alarm::SearchHelper(Device()).Search(list, 0, kSecond), Alarm::AlarmNoReply);
    Alarm::Pic pic;
    EXPECT_EQ(Alarm::PicHelper(Alarm::Msg()).Get(pic), Alarm::AlarmNoReply);
}

TEST_F(DeviceAlarmTest, AClosedServiceIsNoReply)
{
    // The service lives just as long as the lambda. Its address is copied out before it is
    // destroyed, so the URL is well formed but nothing answers there.
    const std::string url = [] {
        AlarmService gone;
        return gone.baseUrl();
    }();
    // Replaces the address set up by the fixture, whose own service is still running and would
    // otherwise answer.
    YK::Utility::Config::Override("devicealarm.url", url);
    Alarm::MsgList list;
    EXPECT_EQ(Alarm::SearchHelper(Device()).Search(list, 0, kSecond), Alarm::AlarmNoReply);
}
