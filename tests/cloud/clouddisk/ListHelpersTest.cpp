/*
 * Checks how the device, date and file lists are read page by page from the fake cloud disk, and
 * how size texts become byte counts. Most tests fill the service or queue a raw reply, run one
 * helper, then look at its return code, the list it filled and the requests the service recorded.
 * The codes seen are 200 for a list, 1 for an empty one, 0 after Stop, -1 for an unreachable host,
 * -3 for a reply that can't be used, and otherwise the service's own result. The last test gets
 * the host from the account service.
 */
#include "CloudDiskFixture.h"
#include "AccountService.h"
#include "clouddisk/DateListHelper.h"
#include "clouddisk/DeviceListHelper.h"
#include "clouddisk/VideoListHelper.h"
#include "utility/Config.h"

#include <json/value.h>

using namespace YK::Protocol;
using namespace YK::Protocol::CloudDisk;

namespace {

Device::Info DeviceWithId(int id)
{
    Device::Info d;
    d.id = id;
    return d;
}

// Time, file name and recording time depend on the id, so a check on one entry also proves that it
// is the right one: id 7 gives 80007, "rec_7.mp4" and 1765958407. The server time doesn't fit into
// 32 bits and needs Int64.
Json::Value FileEntry(int id)
{
    Json::Value e(Json::objectValue);
    e["id"] = id;
    e["user_id"] = 1001;
    e["device_id"] = 77;
    e["channel"] = 0;
    e["date"] = 20261217;
    e["time"] = 80000 + id;
    e["file_name"] = "rec_" + std::to_string(id) + ".mp4";
    e["rec_time"] = Json::Int64(1765958400) + id;
    e["rec_size"] = "12 M";
    e["server_time"] = Json::Int64(1765958400123);
    e["cam_type"] = 2;
    e["pano_center_x"] = 960;
    e["pano_center_y"] = 540;
    e["pano_radius"] = 500;
    e["rec_time_length"] = Json::Int64(60);
    e["rec_type"] = 4;
    e["rand_num"] = 4242;
    e["bucket_index"] = 3;
    return e;
}

}  // namespace

class ListHelpersTest : public CloudDiskTest {};

TEST_F(ListHelpersTest, DeviceListOfThreeTakesTwoRequestsInStyledBase64)
{
    for (int id : {11, 12, 13})
        service.AddDevice(id);
    Device::List devices;
    DeviceListHelper helper(kToken, kUserId, HttpHost());
    EXPECT_EQ(helper.GetDeviceList(devices), 200);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices.front().id, 11);
    EXPECT_EQ(devices.back().id, 13);

    const auto requests = service.Requests("/list.php");
    // The three devices fit on the first page of ten, yet the device list takes one more request
    // before it ends.
    ASSERT_EQ(requests.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(requests[i].paramOk);
        const Json::Value& p = requests[i].param;
        EXPECT_EQ(p["type"].asInt(), 1);
        EXPECT_EQ(p["pageSize"].asInt(), 10);
        // Pages are counted from 1.
        EXPECT_EQ(p["page"].asInt(), i + 1);
        EXPECT_EQ(p["user_id"].asInt(), kUserId);
        EXPECT_EQ(p["access_token"].asString(), kToken);
    }
    // The styled form: one member per line, keys in order, three spaces of indent.
    EXPECT_EQ(requests[0].paramText.rfind("{\n   \"access_token\" : \"", 0), 0u) << requests[0].paramText;
    EXPECT_NE(requests[0].paramText.find("\n   \"page\" : 1,\n   \"pageSize\" : 10,\n"), std::string::npos);
}

TEST_F(ListHelpersTest, DateListOfDeviceWithoutRecordingsIsEmpty)
{
    // The old entry shows that the list is cleared even when the service has nothing to put into
    // it.
    std::vector<std::string> dates{"stale"};
    DateListHelper helper(DeviceWithId(5), kToken, kUserId, HttpHost());
    // Code 1 stands for a list without entries. It is known from the first reply, so no second
    // page is requested.
    EXPECT_EQ(helper.GetDateList(dates, 0), 1);
    EXPECT_TRUE(dates.empty());
    ASSERT_EQ(ListRequests(), 1);
    const Json::Value p = service.Requests("/list.php")[0].param;
    EXPECT_EQ(p["type"].asInt(), 2);
    EXPECT_EQ(p["pageSize"].asInt(), 50);
    EXPECT_EQ(p["device_id"].asInt(), 5);
    EXPECT_EQ(p["channel"].asInt(), 0);
}

TEST_F(ListHelpersTest, DatesAsNumbersAndTextsBecomeTexts)
{
    service.AddDate(5, 20261216);
    service.AddDate(5, "20261217");
    // A null date is kept as an empty text and not skipped, so the positions of the other dates
    // don't shift.
    service.AddDate(5, Json::Value());
    std::vector<std::string> dates;
    DateListHelper helper(DeviceWithId(5), kToken, kUserId, HttpHost());
    EXPECT_EQ(helper.GetDateList(dates, 0), 200);
    EXPECT_EQ(dates, (std::vector<std::string>{"20261216", "20261217", ""}));
    EXPECT_EQ(ListRequests(), 2);
}

TEST_F(ListHelpersTest, FileListOf42IsOneRequestWithEveryFieldAndTheKey)
{
    for (int i = 1; i <= 42; ++i)
        service.AddFile(77, "20261217", FileEntry(i));
    service.SetFileKey("ThumbKey#0123456789");
    VideoInfoList files;
    std::string key;
    VideoListHelper helper(DeviceWithId(77), kToken, kUserId, HttpHost());
    EXPECT_EQ(helper.GetFileList(files, key, "20261217", 0), 200);
    // Unlike the device and date lists, a file list that fits on one page ends without a further
    // request: 42 is below the page size of 100.
    EXPECT_EQ(ListRequests(), 1);
    EXPECT_EQ(key, "ThumbKey#0123456789");
    ASSERT_EQ(files.size(), 42u);
    const Json::Value p = service.Requests("/list.php")[0].param;
    EXPECT_EQ(p["type"].asInt(), 4);
    EXPECT_EQ(p["pageSize"].asInt(), 100);
    EXPECT_EQ(p["date"].asString(), "20261217");

    // Ids start at 1, so index 6 holds id 7. The values that depend on the id are 80000 + 7 and
    // 1765958400 + 7.
    const VideoInfo& v = files[6];
    EXPECT_EQ(v.id, 7);
    EXPECT_EQ(v.userId, 1001);
    EXPECT_EQ(v.deviceId, 77);
    EXPECT_EQ(v.date, 20261217);
    EXPECT_EQ(v.time, 80007);
    EXPECT_EQ(v.fileName, "rec_7.mp4");
    EXPECT_EQ(v.recTime, 1765958407);
    EXPECT_EQ(v.recSize, "12 M");
    // "12 M" is 12 << 20, or 12582912 bytes.
    EXPECT_EQ(v.sizeBytes, 12u << 20);
    EXPECT_EQ(v.serverTime, 1765958400123);
    EXPECT_EQ(v.camType, 2);
    EXPECT_EQ(v.panoCenterX, 960);
    EXPECT_EQ(v.panoCenterY, 540);
    EXPECT_EQ(v.panoRadius, 500);
    EXPECT_EQ(v.recTimeLength, 60);
    EXPECT_EQ(v.recType, 4);
    EXPECT_EQ(v.randNum, 4242);
    EXPECT_EQ(v.bucketIndex, 3);
}

TEST_F(ListHelpersTest, FileListOf150TakesThreeRequests)
{
    for (int i = 1; i <= 150; ++i)
        service.AddFile(77, "20261217", FileEntry(i));
    VideoInfoList files;
    // A recognisable start value shows whether the call wrote the key at all.
    std::string key = "unchanged";
    VideoListHelper helper(DeviceWithId(77), kToken, kUserId, HttpHost());
    EXPECT_EQ(helper.GetFileList(files, key, "20261217", 0), 200);
    // The first page holds 100 files and the second the other 50. One more request follows before
    // the list ends, as with the devices.
    EXPECT_EQ(ListRequests(), 3);
    ASSERT_EQ(files.size(), 150u);
    EXPECT_EQ(files.back().id, 150);
    EXPECT_NE(key, "unchanged");
}

TEST_F(ListHelpersTest, ResultWithoutCountFailsDatesButPassesFilesTheirCode)
{
    // The same reply is queued for both helpers. The date list gives -3 for the missing count and
    // doesn't report the 401, while the file list passes the 401 on.
    service.QueueReply("/list.php", R"({"result": 401})");
    std::vector<std::string> dates;
    EXPECT_EQ(DateListHelper(DeviceWithId(5), kToken, kUserId, HttpHost()).GetDateList(dates, 0), -3);

    service.QueueReply("/list.php", R"({"result": 401})");
    VideoInfoList files;
    std::string key;
    EXPECT_EQ(VideoListHelper(DeviceWithId(5), kToken, kUserId, HttpHost()).GetFileList(files, key, "1", 0), 401);
}

TEST_F(ListHelpersTest, OddRepliesGiveTheirCodesWithoutThrowing)
{
    struct Case {
        const char* name;
        Fakes::HttpResponse reply;
        int expected;
    };
    // Sets only the body, so the reply keeps the default status and content type.
    const auto json = [](const char* body) {
        Fakes::HttpResponse r;
        r.body = body;
        return r;
    };
    // Result and count must be JSON numbers, so "200" or "3" as text gives -3, as does missing or
    // empty data with a count of 3. Data that is a plain value counts as an empty list and gives
    // 1. An entry with a device_id of the wrong type still counts as an entry, so that reply
    // succeeds.
    const std::vector<Case> cases = {
        {"not JSON", Fakes::AccountService::HtmlErrorPage(502), -3},
        {"result as text", json(R"({"result": "200", "count": 3})"), -3},
        {"count as text", json(R"({"result": 200, "count": "3"})"), -3},
        {"service refusal", json(R"({"result": 500, "count": 0})"), 500},
        {"data missing", json(R"({"result": 200, "count": 3})"), -3},
        {"data empty", json(R"({"result": 200, "count": 3, "data": []})"), -3},
        {"data a plain value", json(R"({"result": 200, "count": 3, "data": 7})"), 1},
        {"entries of wrong types", json(R"({"result": 200, "count": 1, "data": [{"device_id": "x"}]})"), 200},
    };
    for (const Case& c : cases) {
        service.QueueReply("/list.php", c.reply);
        // A page with an entry makes the helper ask for another one. The second reply is queued
        // only for that case, because an unused one would be taken by the next case.
        if (c.expected == 200)  // the page that shows the count reached
            service.QueueReply("/list.php", R"({"result": 200, "count": 1})");
        Device::List devices;
        EXPECT_EQ(DeviceListHelper(kToken, kUserId, HttpHost()).GetDeviceList(devices), c.expected) << c.name;
    }

    // A file entry whose members have the wrong types reads them as missing.
    service.QueueReply("/list.php", R"({"result": 200, "count": 1, "key": 5, "data": [
        {"id": "7", "file_name": [1], "rec_size": "M", "rec_time": {}, "server_time": 1.5}]})");
    VideoInfoList files;
    std::string key;
    EXPECT_EQ(VideoListHelper(DeviceWithId(5), kToken, kUserId, HttpHost()).GetFileList(files, key, "1", 0), 200);
    ASSERT_EQ(files.size(), 1u);
    // The id "7" is text and is read as 0, not converted. In the same way the server time 1.5 is
    // no integer and gives 0, and the size "M" has no digits and gives 0 bytes. The key is treated
    // differently: the number 5 becomes the text "5".
    EXPECT_EQ(files[0].id, 0);
    EXPECT_EQ(files[0].fileName, "");
    EXPECT_EQ(files[0].sizeBytes, 0u);
    EXPECT_EQ(files[0].recTime, 0);
    EXPECT_EQ(files[0].serverTime, 0);
    EXPECT_EQ(key, "5");
}

TEST_F(ListHelpersTest, StopBeforeTheQueryAsksNothing)
{
    Device::List devices;
    DeviceListHelper helper(kToken, kUserId, HttpHost());
    // Stop is remembered even when no query is running, so the query that follows returns 0 before
    // it sends a request.
    helper.Stop();
    EXPECT_EQ(helper.GetDeviceList(devices), 0);
    std::vector<std::string> dates;
    DateListHelper dateHelper(DeviceWithId(5), kToken, kUserId, HttpHost());
    dateHelper.Stop();
    EXPECT_EQ(dateHelper.GetDateList(dates, 0), 0);
    EXPECT_EQ(ListRequests(), 0);
}

TEST_F(ListHelpersTest, PagesThatNeverReachCountEndAfterTheirCap)
{
    // The service reports this count but goes on delivering full pages, so only the helper's own
    // limit can end the loop.
    service.SetEndlessPages(true, 120);
    std::vector<std::string> dates;
    EXPECT_EQ(DateListHelper(DeviceWithId(5), kToken, kUserId, HttpHost()).GetDateList(dates, 0), -3);
    // The limit is the count divided by the page size, plus 2. For dates that is 120 / 50 + 2 = 4
    // requests, which leaves 4 * 50 = 200 dates in the list. For devices below it is 125 / 10 + 2
    // = 14.
    EXPECT_EQ(ListRequests(), 120 / 50 + 2);
    EXPECT_EQ(dates.size(), 4u * 50);  // what was read stays

    // The recorded requests of the date list have to go first, or they would be added to the 14
    // expected for the devices.
    service.ClearRequests();
    service.SetEndlessPages(true, 125);
    Device::List devices;
    EXPECT_EQ(DeviceListHelper(kToken, kUserId, HttpHost()).GetDeviceList(devices), -3);
    EXPECT_EQ(ListRequests(), 125 / 10 + 2);
}

TEST_F(ListHelpersTest, UnreachableHostFailsTheRequest)
{
    Account::ECSIP closed = HttpHost();
    {
        // The service is destroyed at the end of the block, which leaves a port number that nobody
        // answers on.
        Fakes::CloudDiskService gone(kUserId, kToken);
        closed.port = gone.httpPort();
    }
    Device::List devices;
    EXPECT_EQ(DeviceListHelper(kToken, kUserId, closed).GetDeviceList(devices), -1);
}

TEST(SizeBytesTest, SizeTextsGiveBytes)
{
    // The leading digits give the number, and M or K shifts it by 20 or 10 bits, with or without a
    // space before the unit. An unknown or missing unit means bytes. The fraction in "7.5 M" is
    // dropped, but its unit still counts. The result has 32 bits and wraps around: 4096 M is
    // exactly 2^32 and gives 0, and 4097 M gives 1 << 20.
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"12 M", 12u << 20}, {"12 K", 12u << 10}, {"12 X", 12u},     {"12M", 12u << 20},
        {"12K", 12u << 10},  {"12", 12u},         {"", 0u},          {"M", 0u},
        {"abc K", 0u},       {"7.5 M", 7u << 20}, {"4096 M", 0u},    {"4097 M", 1u << 20},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(YK::Protocol::CloudDisk::SizeBytesFromText(text), bytes) << text;
    }
}

// The account service's disk hosts lead to this cloud disk, as the main program finds it.
TEST(CloudDiskAccountTest, AccountDiskHostsPointAtTheCloudDisk)
{
    Fakes::AccountService accounts;
    accounts.ConfigureClient();
    Fakes::AccountService::User user = accounts.AddUser("bob", "Secret#123");
    // The disk is built with the id and token of the account user, so the session's credentials
    // are the ones it expects.
    Fakes::CloudDiskService disk(user.id, user.token);
    accounts.SetBucket(2, disk.Bucket());
    // The local user is changed first and then handed back with UpdateUser, so that the service
    // learns which bucket belongs to this user.
    user.bucket = 2;
    accounts.UpdateUser(user);
    disk.AddDevice(31);

    Account session(user.id, user.token);
    ASSERT_EQ(session.GetDiskHost().result, 0);
    // GetDiskHost has to run first, since it supplies the bucket index and the host map. A bucket
    // missing from the map makes at() throw and fails the test.
    const Account::DiskHost host = session.diskHostMap().at(session.diskBucketIndex());
    Device::List devices;
    EXPECT_EQ(DeviceListHelper(user.token, user.id, host.list).GetDeviceList(devices), 200);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front().id, 31);
    // Overrides are static and would outlast this test. It is a plain TEST without a fixture, so
    // it clears them itself.
    YK::Utility::Config::ClearOverrides();
}
