// The cloud-record tab in the real main window against the fake account and cloud-disk services
// on 127.0.0.1: list order, the time line's picks and next files, speeds and sound, leaving the
// tab, a download's bytes and the failed and empty lists.
#include "AccountService.h"
#include "CloudDiskService.h"
#include "CloudRecordTab.h"
#include "PlayProgressBar.h"
#include "PlaybackBottomBar.h"
#include "PlaybackPlayer.h"
#include "PlaybackTabsFixture.h"
#include "ServedRecording.h"
#include "SwitchModeWidget.h"
#include "TFPlaybackVideoList.h"
#include "TimeLineWidget.h"
#include "CalendarWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStackedLayout>

#include <json/value.h>

namespace {

constexpr int32_t kDevice = 5200411;
constexpr int kLength = 5;  // seconds of every served recording
using Tab = MainView::CloudRecordTab;
using Svc = Fakes::CloudDiskService;

QDateTime Today(int hour, int minute, int second)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute, second));
}

}  // namespace

// Every test gets its own account and cloud-disk service, while one short recording is made for
// the whole suite and served under different ids and start times. Tests list their files with
// Serve() before Enter(), then act through the tab's widgets and wait for its state to follow.
class CloudRecordTabTest : public PlaybackTabsFixture {
protected:
    static void SetUpTestSuite()
    {
        s_clip = new ServedRecording(kLength);
    }
    static void TearDownTestSuite() { delete s_clip; }
    void SetUp() override
    {
        PlaybackTabsFixture::SetUp();
        ASSERT_TRUE(s_clip->ok()) << "ffmpeg could not make the recording";
        accounts.ConfigureClient();
        user = accounts.AddUser("dana", "Secret#123");
        // The service is built with the user's id and token, so the user has to be added first.
        disk = std::make_unique<Svc>(user.id, user.token);
        accounts.SetBucket(0, disk->Bucket());
        user.bucket = 0;
        // The local user is changed after it was added, so it has to be handed back to the account
        // service for the bucket to count.
        accounts.UpdateUser(user);
        disk->AddDevice(kDevice);
    }
    void TearDown() override
    {
        // The fixture is taken down while the disk service still exists; the service goes last.
        PlaybackTabsFixture::TearDown();
        disk.reset();
    }

    // Serves a file of today starting at the clock time, in the order of the calls.
    void Serve(int id, int hour, int minute, int second, const std::string& recSize = "1 M")
    {
        const QDateTime start = Today(hour, minute, second);
        Json::Value entry(Json::objectValue);
        entry["id"] = id;
        entry["user_id"] = user.id;
        entry["device_id"] = kDevice;
        entry["channel"] = 0;
        entry["date"] = QDate::currentDate().toString("yyyyMMdd").toInt();
        // The clock time as an hhmmss integer: 10:00:00 becomes 100000, the time under which the
        // download test registers its bytes.
        entry["time"] = hour * 10000 + minute * 100 + second;
        entry["file_name"] = "clip" + std::to_string(id) + ".h264";
        entry["rec_time"] = Json::Int64(start.toSecsSinceEpoch());
        entry["rec_size"] = recSize;
        entry["server_time"] = Json::Int64(start.toSecsSinceEpoch());
        entry["cam_type"] = 1;
        entry["rec_time_length"] = kLength;
        entry["rec_type"] = 1;
        // Differs for each file: id 3 gets 43, which the download test must repeat to match this
        // entry.
        entry["rand_num"] = 40 + id;
        entry["bucket_index"] = 0;
        disk->AddFile(kDevice, Date().toStdString(), entry);
        disk->AddRecording(id, Svc::Recording::FromLiveMedia(s_clip->media(), start.toSecsSinceEpoch(), start.toSecsSinceEpoch()));
    }
    static QString Date() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    // Serves A, B and C in that order; C's size text as given.
    void ServeDay(const std::string& sizeOfC = "1 M")
    {
        Serve(1, 8, 0, 0);
        Serve(2, 9, 0, 0);
        Serve(3, 10, 0, 0, sizeOfC);
    }
    void Enter()
    {
        YK::Protocol::Device::Info device;
        device.id = kDevice;
        OpenWith(user.id, QString::fromStdString(user.token), device);
        ChooseTab(2);
        ASSERT_EQ(RightPage(), MainView::CloudRecordPage);
    }
    bool Listed(int page = Tab::PlayerPage)
    {
        // The list arrives asynchronously, and the outer page tells its outcome: the player, no
        // recordings or a network failure.
        return Wait([&] { return Cloud().outer->currentIndex() == page; }, 20000);
    }
    QList<int> Ids() const
    {
        QList<int> ids;
        for (const auto& file : Cloud().list)
            ids << file.id;
        return ids;
    }
    bool Showing(int index) const
    {
        const Tab& c = Cloud();
        // The index alone is not enough, since it is set as soon as a file is picked. The file
        // counts as showing once it plays, its first frame has arrived and the video page is up.
        return c.currentIndex == index && c.playing && !c.awaitingFirstFrame && c.inner->currentIndex() == Tab::VideoInner;
    }
    void PlayRowInEventSet(int row)
    {
        // The click switches the mode, so it is made only when the tab is not in event-set mode
        // yet.
        if (!Cloud().bar->EventSetMode())
            Cloud().bar->ModeSwitch()->click();
        emit Cloud().bar->Strip()->sigPlayVideo(row);
    }

    static ServedRecording* s_clip;
    Fakes::AccountService accounts;
    Fakes::AccountService::User user;
    std::unique_ptr<Svc> disk;
};

ServedRecording* CloudRecordTabTest::s_clip = nullptr;

TEST_F(CloudRecordTabTest, NewestFirstAndTheTimeLinePlaysOnToTheOldest)
{
    ServeDay();
    Enter();
    ASSERT_TRUE(Listed());
    // Served as 1, 2, 3 and listed newest first, so index 0 is the 10:00 file and index 2 the
    // 08:00 one. Later indices and rows count in this order.
    EXPECT_EQ(Ids(), (QList<int>{3, 2, 1}));
    EXPECT_EQ(Cloud().inner->currentIndex(), Tab::NothingPlaying);

    // A pick inside C plays C; its end starts B, B's end A, and A's end is the end.
    emit Cloud().bar->TimeLine()->sigPlayVideo(true, Today(10, 0, 1));
    ASSERT_TRUE(Wait([&] { return Showing(0); }));
    ASSERT_TRUE(Wait([&] { return Showing(1); }));
    ASSERT_TRUE(Wait([&] { return Showing(2); }));
    ASSERT_TRUE(Wait([&] { return Cloud().over; }));
    EXPECT_FALSE(Cloud().playing);
    EXPECT_EQ(Cloud().video->PlayButton()->GetImageIndex(), PlaybackPlayer::NotPlayingImage);
}

TEST_F(CloudRecordTabTest, PickAtAFilesEndPlaysItAndAGapSaysSo)
{
    ServeDay();
    Enter();
    ASSERT_TRUE(Listed());
    // The file from 9:00:00 is five seconds long, so 9:00:05 is exactly its end and still belongs
    // to it.
    emit Cloud().bar->TimeLine()->sigPlayVideo(true, Today(9, 0, kLength));
    EXPECT_EQ(Cloud().currentIndex, 1);
    EXPECT_EQ(Cloud().current.id, 2);
    // The tab's index shows only what was picked; this waits until the service has seen a play
    // request for file 2.
    ASSERT_TRUE(disk->WaitForPlays([](const std::vector<Svc::SeenPlay>& plays) {
        for (const auto& play : plays)
            if (play.fileId == 2)
                return true;
        return false;
    }, 20000));
    // Lets the first pick settle, so that the state checked after the next pick is not left over
    // from this one.
    ASSERT_TRUE(Wait([&] { return !CloudBusy() && !Cloud().video->Spinning(); }));

    // 9:30 lies between the end of the second file at 9:00:05 and the start of the third at
    // 10:00:00. The pick stops what was playing and shows the message.
    emit Cloud().bar->TimeLine()->sigPlayVideo(true, Today(9, 30, 0));
    EXPECT_NE(ShownToast(Cloud().root, "回放区域无录像!"), nullptr);
    EXPECT_EQ(Cloud().inner->currentIndex(), Tab::NothingPlaying);
    EXPECT_FALSE(Cloud().playing);
}

TEST_F(CloudRecordTabTest, SpeedsSilenceTheVolumeAndLeavingResetsTheTab)
{
    ServeDay();
    Enter();
    ASSERT_TRUE(Listed());
    PlayRowInEventSet(0);
    ASSERT_TRUE(Wait([&] { return Cloud().playing && !CloudBusy(); }));
    QYkWidget::IButton* volume = Cloud().video->VolumeButton();
    EXPECT_TRUE(volume->isEnabled());

    // Button 1 is double speed, which disables the volume button and shows it muted; button 2 is
    // normal speed and gives the sound back.
    emit Cloud().speedPopup->sigBtnSwitch(1);
    EXPECT_EQ(Cloud().speed, 2.0);
    EXPECT_FALSE(volume->isEnabled());
    EXPECT_EQ(volume->GetImageIndex(), PlaybackPlayer::MuteImg);
    emit Cloud().speedPopup->sigBtnSwitch(2);
    EXPECT_EQ(Cloud().speed, 1.0);
    EXPECT_TRUE(volume->isEnabled());
    EXPECT_EQ(volume->GetImageIndex(), PlaybackPlayer::VolumeImg);
    // Sets double speed again, with event-set mode still on, so that leaving the tab has both to
    // reset.
    emit Cloud().speedPopup->sigBtnSwitch(1);
    ASSERT_TRUE(Cloud().bar->EventSetMode());

    ChooseTab(0);
    EXPECT_EQ(RightPage(), MainView::PreviewPage);
    EXPECT_EQ(Cloud().speed, 1.0);
    EXPECT_EQ(Cloud().video->SpeedButton()->GetImageIndex(), 2);
    EXPECT_FALSE(Cloud().bar->EventSetMode());
    EXPECT_TRUE(Cloud().timeLine);
    EXPECT_EQ(Cloud().inner->currentIndex(), Tab::NothingPlaying);
    EXPECT_FALSE(CloudBusy());
}

TEST_F(CloudRecordTabTest, DownloadHoldsTheServedBytes)
{
    // The service's size text is what the download must reach.
    ServeDay("5 K");
    QByteArray bytes;
    // 5 K is 5 * 1024 = 5120 bytes. The pattern repeats every 251 bytes, which does not divide the
    // usual block sizes, so a lost or swapped block would change the hash.
    for (int i = 0; i < 5 * 1024; ++i)
        bytes.append(char(i * 7 % 251));
    Svc::Download served;
    served.bytes = bytes.toStdString();
    // Date, time 100000 and number 43 are those that Serve() gives to file 3.
    disk->AddDownload(kDevice, 0, QDate::currentDate().toString("yyyyMMdd").toInt(), 100000, 43, served);
    Enter();
    ASSERT_TRUE(Listed());
    PlayRowInEventSet(0);
    // Row 0 is the newest file, id 3. The download button acts on the current file, so the test
    // waits for it to be set.
    ASSERT_TRUE(Wait([&] { return Cloud().current.id == 3; }));
    ASSERT_TRUE(Cloud().video->DownloadButton()->isEnabled());
    Cloud().video->DownloadButton()->click();
    EXPECT_NE(ShownToast(Cloud().root, "已添加下载列表"), nullptr);
    ASSERT_TRUE(Wait([&] { return !RecordedFile("clip3*.mp4").isEmpty(); }));
    QFile file(RecordedFile("clip3*.mp4"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The hashes are equal only if the saved file holds the served bytes unchanged, although its
    // extension is now mp4.
    EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex(),
              QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST_F(CloudRecordTabTest, EmptyAndFailedListsHaveTheirPages)
{
    // No file was served for the day, so the list succeeds with nothing in it.
    Enter();
    ASSERT_TRUE(Listed(Tab::NoRecordingsPage));

    Fakes::HttpResponse broken;
    broken.status = 500;
    broken.body = "{}";
    // The reply must be queued before the date is chosen, because that choice sends the list
    // request that takes it. Status 500 then leads to the failure page, not the empty one.
    disk->QueueReply("/list.php", broken);
    emit Cloud().bar->Calendar()->sigSelectDate(QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"), QString());
    ASSERT_TRUE(Listed(Tab::NetworkFailurePage));
}
