/*
 * Checks how CloudDiskSystem reports its device, date, file and thumbnail lists, both when they
 * succeed and when the service fails, stalls or is stopped. Each request is started through
 * OnWorker, and the test waits for the finish signal on a spy. The fake disk answers from the data
 * added to it unless a reply has been queued for the path, which then goes first. The first
 * argument of a finish signal tells success, and the list follows it.
 */
#include "CloudSystemFixture.h"

using namespace YK::Protocol;

namespace {

// Must outlast the 15 s after which a stalled list gives up.
constexpr int kSlowMs = 25000;

Device::Info DeviceWithId(int id)
{
    Device::Info d;
    d.id = id;
    return d;
}

// The page holds one entry whatever count claims, so a larger count keeps the list asking for
// further pages. The entry has both a device and a date, so it serves either kind of list.
Fakes::HttpResponse StalledPage(int delayMs, int count)
{
    Fakes::HttpResponse r;
    r.body = R"({"result": 200, "count": )" + std::to_string(count) + R"(, "data": [{"device_id": 1, "date": "20261201"}]})";
    r.delayMs = delayMs;
    return r;
}

}  // namespace

class CloudDiskListsTest : public CloudSystemTest {
protected:
    void SetUp() override
    {
        // Has to come first, since the spies connect to system.
        CloudSystemTest::SetUp();
        devSpy = std::make_unique<QSignalSpy>(system.get(), &CloudDiskSystem::sigGetCloudDevListFinish);
        dateSpy = std::make_unique<QSignalSpy>(system.get(), &CloudDiskSystem::sigGetCloudDateListFinish);
        videoSpy = std::make_unique<QSignalSpy>(system.get(), &CloudDiskSystem::sigGetCloudVideoListFinish);
    }
    void DevList() { OnWorker([this] { system->GetCloudDevList(Token(), user.id); }); }
    void DateList() { OnWorker([this] { system->GetCloudDateList(DeviceWithId(5), Token(), user.id); }); }
    void VideoList() { OnWorker([this] { system->GetCloudVideoList(DeviceWithId(5), "20261217", Token(), user.id); }); }

    std::unique_ptr<QSignalSpy> devSpy, dateSpy, videoSpy;
};

TEST_F(CloudDiskListsTest, DeviceListReportsTheDevicesOrTheHostFailure)
{
    disk->AddDevice(21);
    disk->AddDevice(22);
    DevList();
    ASSERT_TRUE(Reached(*devSpy, 1));
    EXPECT_TRUE(devSpy->at(0).at(0).toBool());
    const auto devices = devSpy->at(0).at(1).value<Device::List>();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices.back().id, 22);

    // The failure now comes from the accounts side, and its own code must be passed on instead of
    // NoReply.
    accounts.RevokeToken(user.token);
    DevList();
    ASSERT_TRUE(Reached(*devSpy, 2));
    EXPECT_FALSE(devSpy->at(1).at(0).toBool());
    EXPECT_TRUE(devSpy->at(1).at(1).value<Device::List>().empty());
    EXPECT_EQ(devSpy->at(1).at(2).value<JWError::Code>(), JWError::TokenInvalid);
}

TEST_F(CloudDiskListsTest, DeviceListWithoutAUsableAnswerIsReportedAsNoReply)
{
    Fakes::HttpResponse errorPage;
    errorPage.status = 500;
    errorPage.contentType = "text/html";
    errorPage.body = "<html><body>Internal Server Error</body></html>";
    // The JSON breaks off inside its first entry, so the reply arrives but cannot be parsed.
    Fakes::HttpResponse cutOff;
    cutOff.body = R"({"result": 200, "count": 2, "data": [{"device_id": 2)";
    int reports = 0;
    // An HTTP error with a page that is not JSON and a broken JSON body must both end as NoReply,
    // with one report for each request.
    for (const Fakes::HttpResponse& reply : {errorPage, cutOff}) {
        disk->QueueReply("/list.php", reply);
        DevList();
        ASSERT_TRUE(Reached(*devSpy, ++reports));
        EXPECT_FALSE(devSpy->last().at(0).toBool()) << reply.body;
        EXPECT_EQ(devSpy->last().at(2).value<JWError::Code>(), JWError::NoReply) << reply.body;
    }
}

TEST_F(CloudDiskListsTest, StoppedDeviceListReportsNothing)
{
    disk->QueueReply("/list.php", StalledPage(1500, 3));
    DevList();
    // Waits until the request has reached the service, so that the stop hits a running list and
    // not one that has yet to begin.
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(disk->Requests("/list.php").size()), 1, kSlowMs);
    system->StopGetDevList();
    // A later list is reported; the stopped one would have come before it.
    disk->AddDevice(8);
    DevList();
    ASSERT_TRUE(Reached(*devSpy, 1));
    ASSERT_EQ(devSpy->count(), 1);
    EXPECT_TRUE(devSpy->at(0).at(0).toBool());
    EXPECT_EQ(disk->Requests("/list.php").size(), 3u);
}

TEST_F(CloudDiskListsTest, DateListResults)
{
    DateList();  // no recordings: the service's empty answer
    ASSERT_TRUE(Reached(*dateSpy, 1));
    EXPECT_TRUE(dateSpy->at(0).at(0).toBool());
    EXPECT_TRUE(dateSpy->at(0).at(1).value<std::vector<std::string>>().empty());

    // Here the failure stands only in the result field of the body. It must not be taken for the
    // empty but successful answer above.
    disk->QueueReply("/list.php", R"({"result": 500, "count": 0})");
    DateList();
    ASSERT_TRUE(Reached(*dateSpy, 2));
    EXPECT_FALSE(dateSpy->at(1).at(0).toBool());
}

TEST_F(CloudDiskListsTest, StalledDateListTimesOutOnceAndTheStoppedRequestIsQuiet)
{
    // Four slow pages of one entry each: the list is still running at 15 s, and its
    // next page sees the stop.
    for (int i = 0; i < 4; ++i)
        disk->QueueReply("/list.php", StalledPage(4000, 200));
    // The start signal sets the clock going, so time spent before the list begins is not counted.
    QSignalSpy start(system.get(), &CloudDiskSystem::sigGetCloudDateListStart);
    DateList();
    ASSERT_TRUE(Reached(start, 1));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Reached(*dateSpy, 1));
    // Four pages of 4 s take 16 s, which is past the 15 s limit. The bounds leave 1 s below it and
    // 2 s above for the delays of signals and threads.
    EXPECT_GE(clock.elapsed(), 14000);
    EXPECT_LE(clock.elapsed(), 17000);
    EXPECT_FALSE(dateSpy->at(0).at(0).toBool());
    EXPECT_TRUE(dateSpy->at(0).at(1).value<std::vector<std::string>>().empty());

    // The fourth page is asked for at about 12 s, so the queued replies are used up by the timeout
    // and this list gets the service's own answer. A late report from the stopped request would
    // take the second place in the spy and fail the checks below.
    disk->AddDate(5, "20261217");
    DateList();
    QTRY_COMPARE_WITH_TIMEOUT(dateSpy->count(), 2, kSlowMs);
    EXPECT_TRUE(dateSpy->at(1).at(0).toBool());
    EXPECT_EQ(dateSpy->at(1).at(1).value<std::vector<std::string>>(), std::vector<std::string>{"20261217"});
}

TEST_F(CloudDiskListsTest, FailedFileListIsAFailureWithoutFiles)
{
    Json::Value entry(Json::objectValue);
    entry["id"] = 3;
    disk->AddFile(5, "20261217", entry);
    VideoList();
    ASSERT_TRUE(Reached(*videoSpy, 1));
    EXPECT_TRUE(videoSpy->at(0).at(0).toBool());
    EXPECT_EQ(videoSpy->at(0).at(1).value<CloudDisk::VideoInfoList>().size(), 1u);
    // The string in the third argument is filled on success and must be empty on failure, as the
    // second half of the test checks.
    EXPECT_FALSE(videoSpy->at(0).at(2).value<std::string>().empty());
    EXPECT_EQ(videoSpy->at(0).at(3).value<JWError::Code>(), JWError::Success);  // the host request's code

    disk->QueueReply("/list.php", R"({"result": 500})");
    VideoList();
    ASSERT_TRUE(Reached(*videoSpy, 2));
    EXPECT_FALSE(videoSpy->at(1).at(0).toBool());
    EXPECT_TRUE(videoSpy->at(1).at(1).value<CloudDisk::VideoInfoList>().empty());
    EXPECT_TRUE(videoSpy->at(1).at(2).value<std::string>().empty());
    EXPECT_EQ(videoSpy->at(1).at(3).value<JWError::Code>(), JWError::NoReply);  // hosts already known
}

TEST_F(CloudDiskListsTest, ThumbnailSlotsKeepTheirPlaceHighestIdFirst)
{
    VideoList();  // learns the hosts
    ASSERT_TRUE(Reached(*videoSpy, 1));
    const std::string key = "ThumbKey#0123456789";
    // Given out of order on purpose of the check: ids 1, 7 and 3 must come back as 7, 3, 1.
    disk->SetThumbnails(key, 0, {{1, "u1"}, {7, "u7"}, {3, "u3"}});
    // The slot in the middle fails. It must stay as an empty entry, or the pictures of slot 2
    // would move to slot 1.
    disk->FailThumbnails(1, 500);
    disk->SetThumbnails(key, 2, {{4, "u4"}});
    QSignalSpy spy(system.get(), &CloudDiskSystem::sigGetThumbnailsFinish);
    OnWorker([this, key] { system->GetThumbnails(user.id, key, Token(), 3); });
    ASSERT_TRUE(Reached(spy, 1));
    // One failed slot does not make the whole request a failure.
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    const auto timeSlots = spy.at(0).at(1).value<QList<Img>>();
    ASSERT_EQ(timeSlots.size(), 3);
    EXPECT_EQ(timeSlots[0].urls, (QStringList{"u7", "u3", "u1"}));
    EXPECT_TRUE(timeSlots[1].urls.isEmpty());
    EXPECT_EQ(timeSlots[2].urls, QStringList{"u4"});
}
