// Cloud-disk downloads against the fake account and cloud-disk services on 127.0.0.1.
#include "DownloadFixture.h"

#include "AccountService.h"
#include "CloudDiskService.h"
#include "MediaTool.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

using namespace YK::Protocol;

namespace {

constexpr int32_t kDevice = 31337;
constexpr int32_t kDate = 20260101;
constexpr int kKiB = 1024;

// The generator gets a fixed seed, so the same size and seed give the same content on each run,
// and a failing comparison can be repeated.
std::string RandomBytes(int size, quint32 seed)
{
    std::string bytes(static_cast<std::size_t>(size), '\0');
    QRandomGenerator random(seed);
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

}  // namespace

// Adds one account whose bucket 0 is served by a fake cloud-disk service. A test registers a file
// with Serve, queues its download with Start and then reads the spies of the base fixture.
class CloudDiskDownloadTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        accounts.ConfigureClient();
        user = accounts.AddUser("dave", "Secret#456");
        // Built from the id and token that AddUser gave, so the user has to exist first.
        disk = std::make_unique<Fakes::CloudDiskService>(user.id, user.token);
        accounts.SetBucket(0, disk->Bucket());
        // This is the fixture's own copy of the user, so the changed bucket has to be handed back
        // through UpdateUser.
        user.bucket = 0;
        accounts.UpdateUser(user);
    }
    void TearDown() override
    {
        // The base ends the worker first, so no transfer is still talking to the disk service when
        // it is destroyed.
        DownloadTest::TearDown();
        disk.reset();
    }

    // A record of recSize ("300 K") whose file the service serves as download.
    CloudDisk::VideoInfo Serve(int32_t time, const std::string& recSize, const Fakes::CloudDiskService::Download& download)
    {
        CloudDisk::VideoInfo info;
        info.id = time;
        info.userId = user.id;
        info.deviceId = kDevice;
        info.date = kDate;
        info.time = time;
        info.randNum = 7;
        info.recSize = recSize;
        // The size comes from the text and not from the length of download.bytes. The
        // short-transfer case depends on the two being able to differ.
        info.sizeBytes = CloudDisk::SizeBytesFromText(recSize);
        info.bucketIndex = 0;
        // The key repeats the values in the record. Device, channel, date and number are the same
        // for each file here, so tests must pass different times to keep their files apart.
        disk->AddDownload(kDevice, 0, kDate, time, 7, download);
        return info;
    }
    void Start(const CloudDisk::VideoInfo& info, const QString& path, int id)
    {
        // Copied into locals because the closure runs later on the worker's thread, after this
        // method has returned.
        const QString token = QString::fromStdString(user.token);
        const int userId = user.id;
        Call([this, token, userId, id, path, info] { system->StartCloudDiskDownload(token, userId, id, path, info); });
    }
    static QByteArray Sha256(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }

    Fakes::AccountService accounts;
    Fakes::AccountService::User user;
    std::unique_ptr<Fakes::CloudDiskService> disk;
};

TEST_F(CloudDiskDownloadTest, FileIsStoredByteForByteAndEndsWithItsSizeTwice)
{
    Fakes::CloudDiskService::Download download;
    download.bytes = RandomBytes(300 * kKiB, 1);
    // The uneven pieces add up to 121000 of the 307200 bytes, so the body does not arrive in one
    // block.
    download.pieces = {1000, 50000, 70000};
    const CloudDisk::VideoInfo info = Serve(100000, "300 K", download);
    const QString path = PathOf(QStringLiteral("disk.mp4"));
    Start(info, path, 1);
    ASSERT_TRUE(WaitForEnd(1));
    ASSERT_EQ(CountOf(*over, 1), 1);
    EXPECT_EQ(Sha256(MediaTool::ReadFile(path)), Sha256(QByteArray::fromStdString(download.bytes)));
    const auto reports = ProgressOf(1);
    // Three are needed by the checks below: two closing reports of (307200, 307200) and an earlier
    // one that is still short of the size.
    ASSERT_GE(reports.size(), 3u);
    const int size = 300 * kKiB;
    EXPECT_EQ(reports[reports.size() - 1], std::make_pair(size, size));
    EXPECT_EQ(reports[reports.size() - 2], std::make_pair(size, size));
    EXPECT_LT(reports.front().first, size);
}

TEST_F(CloudDiskDownloadTest, BrokenOrShortTransfersFailAndLeaveNoFile)
{
    struct Case {
        const char* name;
        std::string recSize;
        int bytes;
        bool cut;
    };
    // In the first case the record agrees with the 204800 bytes, but the body is cut off. In the
    // second the body arrives whole, but the record promises 307200 bytes.
    const Case cases[] = {
        {"body cut off", "200 K", 200 * kKiB, true},
        {"fewer bytes than the record's size", "300 K", 200 * kKiB, false},
    };
    // Also serves as the random seed and as an offset to the record's time: 10 gives time 100010
    // and broken10.mp4, 11 gives 100011 and broken11.mp4.
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fakes::CloudDiskService::Download download;
        download.bytes = RandomBytes(c.bytes, static_cast<quint32>(id));
        download.cutMidBody = c.cut;
        const CloudDisk::VideoInfo info = Serve(100000 + id, c.recSize, download);
        const QString path = PathOf(QStringLiteral("broken%1.mp4").arg(id));
        Start(info, path, id);
        ASSERT_TRUE(WaitForEnd(id));
        EXPECT_EQ(CountOf(*failed, id), 1);
        EXPECT_EQ(CountOf(*over, id), 0);
        EXPECT_FALSE(QFile::exists(path));
        ++id;
    }
}

TEST_F(CloudDiskDownloadTest, StalledTransferFailsAndTheNextOneRuns)
{
    // The server sends a first piece and then nothing, for longer than the test runs.
    constexpr auto kStall = std::chrono::milliseconds(1500);
    // Set before anything is queued, so the limit of 1.5 seconds already holds for the first
    // download.
    system->SetStallTime(kStall);
    Fakes::CloudDiskService::Download silent;
    silent.bytes = RandomBytes(300 * kKiB, 6);
    silent.pieces = {20 * kKiB};
    // Ten minutes lie far beyond both the stall limit and the 60 seconds that WaitForEnd allows,
    // so the second piece cannot rescue the transfer.
    silent.pieceGapMs = 10 * 60 * 1000;
    const CloudDisk::VideoInfo stalled = Serve(150000, "300 K", silent);
    Fakes::CloudDiskService::Download quick;
    quick.bytes = RandomBytes(20 * kKiB, 7);
    const CloudDisk::VideoInfo next = Serve(160000, "20 K", quick);
    const QString path = PathOf(QStringLiteral("stalled.mp4"));
    const QString nextPath = PathOf(QStringLiteral("next.mp4"));
    QElapsedTimer clock;
    clock.start();
    Start(stalled, path, 40);
    Start(next, nextPath, 41);
    ASSERT_TRUE(WaitForEnd(41));
    // Download 41 waits behind 40, so it cannot end before the stall limit has run out on 40.
    EXPECT_GE(clock.elapsed(), kStall.count());
    EXPECT_EQ(CountOf(*failed, 40), 1);
    EXPECT_EQ(CountOf(*over, 40) + CountOf(*delFile, 40), 0);
    ASSERT_FALSE(ProgressOf(40).empty());
    // The first piece of 20480 bytes was received and reported, which shows that the transfer
    // stalled midway and not while connecting.
    EXPECT_EQ(ProgressOf(40).back().first, 20 * kKiB);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(CountOf(*over, 41), 1);
    EXPECT_EQ(Sha256(MediaTool::ReadFile(nextPath)), Sha256(QByteArray::fromStdString(quick.bytes)));
}

TEST_F(CloudDiskDownloadTest, UnwritableTargetFailsBeforeAnyRequest)
{
    Fakes::CloudDiskService::Download download;
    download.bytes = RandomBytes(10 * kKiB, 3);
    const CloudDisk::VideoInfo info = Serve(120000, "10 K", download);
    const QString path = PathOf(QStringLiteral("no-such-folder/disk.mp4"));
    // Empties the log, so the last check sees just the requests made from here on.
    accounts.ClearRequests();
    Start(info, path, 20);
    ASSERT_TRUE(WaitForEnd(20));
    EXPECT_EQ(CountOf(*failed, 20), 1);
    // No progress and no request to either service means that the target file is opened before the
    // network is used.
    EXPECT_TRUE(ProgressOf(20).empty());
    EXPECT_TRUE(disk->Requests("/download.php").empty());
    EXPECT_TRUE(accounts.Requests().empty());
}

TEST_F(CloudDiskDownloadTest, CancelledTransferLeavesNoFileAndReportsNothing)
{
    Fakes::CloudDiskService::Download slow;
    slow.bytes = RandomBytes(400 * kKiB, 4);
    // Forty pieces of 10 KiB, 100 ms apart, stretch the 400 KiB over about four seconds, which
    // leaves time to cancel after the first report.
    slow.pieces = std::vector<std::size_t>(40, 10 * kKiB);
    slow.pieceGapMs = 100;
    const CloudDisk::VideoInfo cancelled = Serve(130000, "400 K", slow);
    Fakes::CloudDiskService::Download quick;
    quick.bytes = RandomBytes(20 * kKiB, 5);
    const CloudDisk::VideoInfo next = Serve(140000, "20 K", quick);
    const QString path = PathOf(QStringLiteral("cancelled.mp4"));
    Start(cancelled, path, 30);
    // Queued behind the slow one. Its end shows that the worker has moved past download 30, so the
    // signals for 30 are counted after that.
    Start(next, PathOf(QStringLiteral("next.mp4")), 31);
    ASSERT_TRUE(WaitUntil([&] { return !ProgressOf(30).empty(); }));
    system->CancelDownload(30);
    ASSERT_TRUE(WaitForEnd(31));
    EXPECT_EQ(CountOf(*over, 31), 1);
    EXPECT_EQ(CountOf(*over, 30) + CountOf(*failed, 30) + CountOf(*delFile, 30), 0);
    EXPECT_LT(ProgressOf(30).back().first, 400 * kKiB);
    EXPECT_FALSE(QFile::exists(path));
}
