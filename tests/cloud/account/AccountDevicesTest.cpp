// The account's devices, binding, and the cloud playback and cloud-disk hosts.
#include "AccountFixture.h"

#include <functional>

using Fakes::AccountService;
using YK::Protocol::Device::Info;

namespace {

// Puts an Account session through device listing, binding, updating and host lookups, and compares
// the response, the state the account stores and what the fake service received or kept. Some
// tests seed the service and let it answer; the reply fixtures instead queue hand-written JSON
// with QueueReply before the call, so that parsing meets shapes such as wrong member types. The
// account keeps state between calls, so the fixture loops build a new one for each case. MakeInfo
// supplies the device records and leaves serviceId alone, so a test that compares that field has
// to set it itself.
Info MakeInfo(int id, const std::string& userName, const std::string& password, const std::string& nickname)
{
    Info info;
    info.id = id;
    info.userName = userName;
    info.password = password;
    info.nickname = nickname;
    return info;
}

}  // namespace

TEST_F(AccountTest, DeviceListComesBackDecoded)
{
    service->AddDevice(user.id, {101, "admin", "abc", "door", 0});
    // The service id 9000000000 is above the 32-bit limit of 2147483647, so the check below fails
    // if the value passes through an int anywhere. The empty password covers the decoding of an
    // empty text.
    service->AddDevice(user.id, {102, "root", "", "", 9000000000LL});
    Account account = Session();
    const auto r = account.GetDeviceList();
    ExpectResponse(r, 0, 0);
    EXPECT_FALSE(r.dataMissing);
    const auto list = account.deviceList();
    // ASSERT stops the test here on a wrong size, because front() and back() on an empty list are
    // undefined.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().id, 101);
    EXPECT_EQ(list.front().userName, "admin");
    EXPECT_EQ(list.front().password, "abc");
    EXPECT_EQ(list.front().nickname, "");  // the list carries no nickname
    EXPECT_EQ(list.back().password, "");
    EXPECT_EQ(list.back().serviceId, 9000000000LL);
    const auto seen = service->LastRequest("device/list");
    EXPECT_EQ(seen.body["accesstoken"].asString(), user.token);
    // Both stamps travel as text, so they are converted before comparing: as text, "9" would sort
    // after "10". Equal stamps are accepted.
    EXPECT_LE(std::stoll(seen.body["updatetimestamp"].asString()), std::stoll(seen.body["timestamp"].asString()));
}

TEST_F(AccountTest, BindUnbindUpdateAndFind)
{
    Account account = Session();
    ExpectResponse(account.BindDevice(201, "admin", "pw201", ""), 0, 0);
    auto seen = service->LastRequest("device/bind");
    // A single bind sends the id as a JSON number, while BindDevices sends it as text inside its
    // array.
    EXPECT_TRUE(seen.body["deviceid"].isInt());
    // The password leaves as the Base64 form of "pw201". This is an encoding that the service
    // undoes, as the plain "pw201" in its device record shows further down.
    EXPECT_EQ(seen.body["devicepassword"].asString(), "cHcyMDE=");
    // An empty nickname is left out of a single bind altogether; BindDevices sends the member with
    // an empty text instead.
    EXPECT_FALSE(seen.body.isMember("nickname"));
    ExpectResponse(account.BindDevice(MakeInfo(202, "admin", "pw202", "garage")), 0, 0);
    EXPECT_EQ(service->LastRequest("device/bind").body["nickname"].asString(), "garage");

    auto devices = service->Devices(user.id);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].password, "pw201");
    EXPECT_EQ(devices[1].nickname, "garage");

    ExpectResponse(account.UpdateDeviceInfo(201, "admin2", "pw201b", "hall"), 0, 0);
    ExpectResponse(account.UpdateDeviceInfo(MakeInfo(202, "admin3", "", "")), 0, 0);
    // Device 299 was not bound, so the update is refused with 22001 and does not create it.
    // FindDevice and UnbindDevice give the same code for an id the service does not hold.
    ExpectResponse(account.UpdateDeviceInfo(299, "x", "y", "z"), 1, 22001);
    // Read again because the earlier value was taken before the updates. For device 202 just the
    // new account name is checked, so this test does not settle what an empty password or nickname
    // does to the stored ones.
    devices = service->Devices(user.id);
    EXPECT_EQ(devices[0].account, "admin2");
    EXPECT_EQ(devices[0].password, "pw201b");
    EXPECT_EQ(devices[0].nickname, "hall");
    EXPECT_EQ(devices[1].account, "admin3");

    ExpectResponse(account.FindDevice(201), 0, 0);
    ExpectResponse(account.FindDevice(MakeInfo(299, "", "", "")), 1, 22001);

    // Another account's device cannot be bound here.
    const auto other = service->AddUser("erin", "Erin#2024");
    Account otherAccount(other.id, other.token);
    ExpectResponse(otherAccount.BindDevice(201, "admin", "x", ""), 1, 28003);
    // Finding is not tied to ownership: the second account gets 0 for device 201 although binding
    // it was refused with 28003. Both calls need 201 to be still bound to the first account, so
    // they come before the unbinding.
    ExpectResponse(otherAccount.FindDevice(201), 0, 0);

    ExpectResponse(account.UnbindDevice(201), 0, 0);
    ExpectResponse(account.UnbindDevice(MakeInfo(202, "", "", "")), 0, 0);
    // Unbinding twice is an error, not a silent success: the first call removed 201, so the second
    // gets the code for an unknown device.
    ExpectResponse(account.UnbindDevice(201), 1, 22001);
    EXPECT_TRUE(service->Devices(user.id).empty());
}

// BindDevices puts the whole device list into one text member, "str", which itself holds JSON. The
// checks therefore look at the characters of that text as well as at the devices the service ends
// up with.
TEST_F(AccountTest, BindDevicesSendsAStyledArrayText)
{
    Account account = Session();
    ExpectResponse(account.BindDevices({MakeInfo(301, "admin", "p1", ""), MakeInfo(302, "root", "p2", "yard")}), 0, 0);
    const auto seen = service->LastRequest("device/binds");
    const std::string str = seen.body["str"].asString();
    // rfind with position 0 can match only at the start, so this is a prefix test. It pins the
    // line breaks and the three-space indent, and a switch to compact JSON would fail here even
    // though the data were equal.
    EXPECT_EQ(str.rfind("[\n   {\n", 0), 0u) << str;
    EXPECT_NE(str.find(R"("deviceid" : "301")"), std::string::npos) << str;
    EXPECT_NE(str.find(R"("nickname" : "")"), std::string::npos) << str;
    const auto devices = service->Devices(user.id);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].password, "p1");
    EXPECT_EQ(devices[1].nickname, "yard");
    // Binding a device the account already holds succeeds and adds no second entry, so the count
    // stays at 2.
    ExpectResponse(account.BindDevices({MakeInfo(302, "root", "p2", "yard")}), 0, 0);
    EXPECT_EQ(service->Devices(user.id).size(), 2u);
}

TEST_F(AccountTest, HostsOfPlaybackAndDisk)
{
    service->SetPlaybackHosts({"pb1.example", 9100}, {"pb2.example", 9101});
    // The three hosts are given in the order list, video, download, which is not the order of the
    // checks below: "C" comes back as the video host and "B" as the download host.
    service->SetBucket(3, {{"A", 8010}, {"C", 8030}, {"B", 8020}});
    service->SetBucket(5, {{"A5", 8110}, {"C5", 8130}, {"B5", 8120}});
    auto u = user;
    u.bucket = 3;
    // The bucket has to be on the service's user record before GetDiskHost() without an argument
    // is called, since that call asks for the user's own bucket. Without it the reply is 23001, as
    // the last account in this test shows.
    service->UpdateUser(u);

    Account account = Session();
    ExpectResponse(account.GetCloudPlaybackHost(), 0, 0);
    EXPECT_EQ(account.cloudPlaybackHost()[0].ip, "pb1.example");
    EXPECT_EQ(account.cloudPlaybackHost()[1].port, 9101);

    EXPECT_EQ(account.diskBucketIndex(), -1);
    ExpectResponse(account.GetDiskHost(), 0, 0);
    EXPECT_EQ(account.diskBucketIndex(), 3);
    auto map = account.diskHostMap();
    // Checked before map[3] is used, because operator[] would insert an empty entry and hide a
    // missing bucket behind plain value mismatches.
    ASSERT_EQ(map.count(3), 1u);
    EXPECT_EQ(map[3].list.ip, "A");
    EXPECT_EQ(map[3].list.port, 8010);
    EXPECT_EQ(map[3].download.ip, "B");
    EXPECT_EQ(map[3].download.port, 8020);
    EXPECT_EQ(map[3].video.ip, "C");
    EXPECT_EQ(map[3].video.port, 8030);

    // Asking for a bucket by number goes to a different endpoint and adds its hosts to the map,
    // but leaves diskBucketIndex at the user's own bucket, 3. The map then holds 3 and 5, and the
    // refused request for 8 adds nothing.
    ExpectResponse(account.GetDiskHost(5), 0, 0);
    EXPECT_EQ(service->LastRequest("disk/get-host-list").body["bucketindex"].asString(), "5");
    EXPECT_EQ(account.diskBucketIndex(), 3);
    map = account.diskHostMap();
    EXPECT_EQ(map[5].list.ip, "A5");
    EXPECT_EQ(map[5].video.port, 8130);
    ExpectResponse(account.GetDiskHost(8), 1, 25001);
    EXPECT_EQ(account.diskHostMap().size(), 2u);

    const auto other = service->AddUser("frank", "Frank#2024");
    Account withoutBucket(other.id, other.token);
    ExpectResponse(withoutBucket.GetDiskHost(), 1, 23001);
    EXPECT_EQ(withoutBucket.diskBucketIndex(), -1);
}

// The session is made before the token is revoked, so it still carries the old text and looks
// valid on the client side. Device 1 and bucket 1 are not set up and the old password is right, so
// the token error must win over the other refusals and be the sole reason for the last one.
TEST_F(AccountTest, RevokedTokenGives401OnEveryTokenCall)
{
    Account account = Session();
    service->RevokeToken(user.token);
    const std::vector<std::pair<const char*, std::function<Account::Response()>>> calls = {
        {"GetDeviceList", [&] { return account.GetDeviceList(); }},
        {"BindDevice", [&] { return account.BindDevice(1, "a", "b", "c"); }},
        {"BindDevices", [&] { return account.BindDevices({MakeInfo(1, "a", "b", "c")}); }},
        {"UnbindDevice", [&] { return account.UnbindDevice(1); }},
        {"UpdateDeviceInfo", [&] { return account.UpdateDeviceInfo(1, "a", "b", "c"); }},
        {"FindDevice", [&] { return account.FindDevice(1); }},
        {"GetCloudPlaybackHost", [&] { return account.GetCloudPlaybackHost(); }},
        {"GetDiskHost", [&] { return account.GetDiskHost(); }},
        {"GetDiskHost(n)", [&] { return account.GetDiskHost(1); }},
        {"UpdatePassword", [&] { return account.UpdatePassword("Secret#123", "Other#123"); }},
    };
    for (const auto& [name, call] : calls) {
        const auto r = call();
        EXPECT_EQ(r.result, AccountService::kRefused) << name;
        EXPECT_EQ(r.errorCode, Account::kInvalidToken) << name;
    }
    // The refused calls must leave the stored state as it was in a new session: no devices and a
    // bucket index of -1.
    EXPECT_TRUE(account.deviceList().empty());
    EXPECT_EQ(account.diskBucketIndex(), -1);
}

// Replies the service might send, fed to the calls that store what they read.
TEST_F(AccountTest, DeviceListReplyFixtures)
{
    struct Case {
        const char* name;
        const char* data;  // the "data" member, or nullptr for none
        bool dataMissing;
        std::vector<Info> expected;  // id, userName, password, serviceId compared
    };
    // Adds the service id that MakeInfo does not take, so each expected record has a definite
    // value to compare.
    auto rec = [](int id, const char* user, const char* password, int64_t serviceId) {
        Info i = MakeInfo(id, user, password, "");
        i.serviceId = serviceId;
        return i;
    };
    // A member that is missing or has the wrong type becomes 0 or an empty text and the device is
    // still listed, whereas an array entry that is not an object is dropped. A device id of
    // 4294967296 does not fit 32 bits and becomes 0, but a service id of 1099511627776 is kept. An
    // empty array counts as data; an object or a text in its place counts as missing.
    const Case cases[] = {
        {"plain", R"([{"device_id":7,"device_account":"admin","device_password":"YWJj","service_id":5}])", false,
         {rec(7, "admin", "abc", 5)}},
        {"empty and missing password", R"([{"device_id":1,"device_password":""},{"device_id":2}])", false,
         {rec(1, "", "", 0), rec(2, "", "", 0)}},
        {"missing id", R"([{"device_account":"u"}])", false, {rec(0, "u", "", 0)}},
        {"wrong types", R"([{"device_id":"7","device_account":5,"device_password":12,"service_id":"9"}])", false,
         {rec(0, "", "", 0)}},
        {"64-bit service id", R"([{"device_id":3,"service_id":1099511627776}])", false,
         {rec(3, "", "", 1099511627776LL)}},
        {"password not Base64", R"([{"device_id":4,"device_password":"abc"}])", false, {rec(4, "", "", 0)}},
        {"not objects are skipped", R"([1,"x",null,[2],{"device_id":5}])", false, {rec(5, "", "", 0)}},
        {"id beyond int32", R"([{"device_id":4294967296}])", false, {rec(0, "", "", 0)}},
        {"empty array", "[]", false, {}},
        {"no data", nullptr, true, {}},
        {"object data", R"({"device_id":1})", true, {}},
        {"text data", R"("[]")", true, {}},
    };
    for (const Case& c : cases) {
        std::string reply = R"({"result":0,"error_code":0)";
        // A null pointer must not be appended to a string, so that case leaves the "data" member
        // out. The closing brace is added when the reply is queued.
        if (c.data)
            reply += std::string(R"(,"data":)") + c.data;
        service->QueueReply("device/list", reply + "}");
        // A new account for each case, because an empty or missing list keeps the devices read
        // before and would let one case show through in the next.
        Account account = Session();
        const auto r = account.GetDeviceList();
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.dataMissing, c.dataMissing) << c.name;
        const auto list = account.deviceList();
        // The loop below moves an iterator over the list while counting by the expected records,
        // so unequal sizes would run it past the end.
        ASSERT_EQ(list.size(), c.expected.size()) << c.name;
        auto it = list.begin();
        for (const Info& e : c.expected) {
            EXPECT_EQ(it->id, e.id) << c.name;
            EXPECT_EQ(it->userName, e.userName) << c.name;
            EXPECT_EQ(it->password, e.password) << c.name;
            EXPECT_EQ(it->serviceId, e.serviceId) << c.name;
            ++it;
        }
    }
}

// The real first reply stores device 11, then two queued replies try to displace it. An empty
// array and an absent member differ in dataMissing, false and then true, yet neither clears the
// list, so a caller cannot take an old entry as proof that the device is still bound.
TEST_F(AccountTest, LaterEmptyOrMissingListKeepsTheFirst)
{
    service->AddDevice(user.id, {11, "admin", "x", "", 0});
    Account account = Session();
    ASSERT_EQ(account.GetDeviceList().result, 0);
    service->QueueReply("device/list", std::string(R"({"result":0,"error_code":0,"data":[]})"));
    EXPECT_FALSE(account.GetDeviceList().dataMissing);
    service->QueueReply("device/list", std::string(R"({"result":0,"error_code":0})"));
    EXPECT_TRUE(account.GetDeviceList().dataMissing);
    ASSERT_EQ(account.deviceList().size(), 1u);
    EXPECT_EQ(account.deviceList().front().id, 11);
}

TEST_F(AccountTest, DiskHostReplyFixtures)
{
    struct Case {
        const char* name;
        const char* data;
        bool dataMissing;
        int bucketIndex;
        Account::ECSIP list, download, video;
    };
    // Without a bucket_index that is a non-negative integer nothing is stored and the data counts
    // as missing. Host texts split at the first colon, so "::1:8010" gives an empty host and port
    // 0. With no colon the whole text serves as host and is also read as port: "4242" gives both,
    // "hostonly" gives port 0. "8010x" yields 8010 from its leading digits, while 99999 is above
    // 65535 and yields 0. The video host has its own port member.
    const Case cases[] = {
        {"split", R"({"bucket_index":3,"list":"A:8010","download":"B:8020","video":"C","video_port":8030})", false, 3,
         {"A", 8010}, {"B", 8020}, {"C", 8030}},
        {"no bucket", R"({"list":"A:8010"})", true, -1, {}, {}, {}},
        {"bucket as text", R"({"bucket_index":"3","list":"A:8010"})", true, -1, {}, {}, {}},
        {"negative bucket", R"({"bucket_index":-2,"list":"A:8010"})", true, -1, {}, {}, {}},
        {"no colon", R"({"bucket_index":1,"list":"hostonly","download":"4242"})", false, 1,
         {"hostonly", 0}, {"4242", 4242}, {}},
        {"bad ports", R"({"bucket_index":1,"list":"A:abc","download":"B:99999"})", false, 1, {"A", 0}, {"B", 0}, {}},
        {"leading digits", R"({"bucket_index":1,"list":"A:8010x","download":"B:"})", false, 1,
         {"A", 8010}, {"B", 0}, {}},
        {"wrong types", R"({"bucket_index":2,"list":8010,"download":["B:1"],"video":5,"video_port":"8030"})", false,
         2, {}, {}, {}},
        {"ipv6-like", R"({"bucket_index":2,"list":"::1:8010"})", false, 2, {"", 0}, {}, {}},
        {"empty data", R"({})", true, -1, {}, {}, {}},
        {"array data", R"([{"bucket_index":3}])", true, -1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        service->QueueReply("disk/host-list", std::string(R"({"result":0,"error_code":0,"data":)") + c.data + "}");
        Account account = Session();
        const auto r = account.GetDiskHost();
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.dataMissing, c.dataMissing) << c.name;
        EXPECT_EQ(account.diskBucketIndex(), c.bucketIndex) << c.name;
        const auto map = account.diskHostMap();
        // A case with index -1 expects an empty map, and the host checks are skipped because at()
        // would throw for a key that is not there.
        if (c.bucketIndex < 0) {
            EXPECT_TRUE(map.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(map.count(c.bucketIndex), 1u) << c.name;
        const auto& h = map.at(c.bucketIndex);
        EXPECT_EQ(h.list.ip, c.list.ip) << c.name;
        EXPECT_EQ(h.list.port, c.list.port) << c.name;
        EXPECT_EQ(h.download.ip, c.download.ip) << c.name;
        EXPECT_EQ(h.download.port, c.download.port) << c.name;
        EXPECT_EQ(h.video.ip, c.video.ip) << c.name;
        EXPECT_EQ(h.video.port, c.video.port) << c.name;
    }
}

TEST_F(AccountTest, SessionAndPlaybackReplyFixtures)
{
    struct Case {
        const char* name;
        const char* reply;
        bool loggedIn;
        int userId;
        Account::ECSIP first;
        std::string position;
    };
    // Being logged in depends on the access token alone: the last case has a token but no user id
    // and still counts, with id 0. The user position is read from the top level of the reply,
    // beside "data", so it arrives even when the data is absent. A port of 1e12 does not fit an
    // int and becomes 0.
    const Case cases[] = {
        {"all", R"({"result":0,"user_position":"eu","data":{"access_token":"t","user_id":9,"ecs_ip":"h","ecs_port":1}})",
         true, 9, {"h", 1}, "eu"},
        {"no data", R"({"result":0,"error_code":0,"user_position":"eu"})", false, 0, {}, "eu"},
        {"empty data", R"({"result":0,"error_code":0,"data":{}})", false, 0, {}, ""},
        {"data not object", R"({"result":0,"error_code":0,"data":"x","user_position":7})", false, 0, {}, ""},
        {"wrong member types", R"({"result":0,"data":{"access_token":5,"user_id":"9","ecs_ip":1,"ecs_port":"1"}})",
         false, 0, {}, ""},
        {"port beyond int32", R"({"result":0,"data":{"access_token":"t","ecs_port":1e12}})", true, 0, {}, ""},
    };
    for (const Case& c : cases) {
        service->QueueReply("user/pc-login", std::string(c.reply));
        Account account;
        const auto r = account.Login("alice", "Secret#123", true);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(account.IsLogined(), c.loggedIn) << c.name;
        EXPECT_EQ(account.userID(), c.userId) << c.name;
        // The name is stored whenever "data" is an object with members, even if no usable token
        // came with it, so a filled user name does not prove a log-in. The case name is wrapped in
        // std::string to compare characters, not pointers.
        EXPECT_EQ(account.userName(), c.loggedIn || std::string(c.name) == "wrong member types" ? "alice" : "")
            << c.name;
        EXPECT_EQ(account.cloudPlaybackHost()[0].ip, c.first.ip) << c.name;
        EXPECT_EQ(account.cloudPlaybackHost()[0].port, c.first.port) << c.name;
        EXPECT_EQ(account.userPosition(), c.position) << c.name;
    }

    // The playback host call reads the same members.
    service->QueueReply("server/list", std::string(R"({"result":0,"data":{"ecs_ip":"p","ecs_port":"80","ecs_ip2":"q","ecs_port2":81}})"));
    Account account = Session();
    // The reply has no error_code, and the response then reports 29999 although the result is 0;
    // success has to be read from the result. The port sent as the text "80" becomes 0, while the
    // number 81 is kept.
    ExpectResponse(account.GetCloudPlaybackHost(), 0, 29999);
    EXPECT_EQ(account.cloudPlaybackHost()[0].ip, "p");
    EXPECT_EQ(account.cloudPlaybackHost()[0].port, 0);
    EXPECT_EQ(account.cloudPlaybackHost()[1].port, 81);
    service->QueueReply("server/list", std::string(R"({"result":0,"error_code":0})"));
    // A reply without data leaves the stored hosts alone, so "q" from the previous reply is still
    // there.
    EXPECT_TRUE(account.GetCloudPlaybackHost().dataMissing);
    EXPECT_EQ(account.cloudPlaybackHost()[1].ip, "q");
}
