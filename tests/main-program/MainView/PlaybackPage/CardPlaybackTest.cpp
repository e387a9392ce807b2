// The memory-card tab in the real main window against the device simulator's card, for both
// protocol generations: search, play, pause and resume, a gap, the next file, a silent device
// and a download read back by ffprobe.
#include "AddDevHint.h"
#include "CalendarWidget.h"
#include "CardDay.h"
#include "CardPlayback.h"
#include "DeviceSimulator.h"
#include "MediaTool.h"
#include "MemoryCardService.h"
#include "PlayProgressBar.h"
#include "PlaybackBottomBar.h"
#include "PlaybackPlayer.h"
#include "PlaybackTabsFixture.h"
#include "TFPlaybackVideoList.h"
#include "TimeLineWidget.h"
#include "utility/Config.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QStackedLayout>

namespace {

constexpr int32_t kDeviceId = 4567321;
const char* const kPassword = "card-Secret-9";
using Card = MainView::CardPlayback;

QDateTime Today(int hour, int minute, int second)
{
    return QDateTime(QDate::currentDate(), QTime(hour, minute, second));
}

}  // namespace

class CardPlaybackTest : public PlaybackTabsFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        PlaybackTabsFixture::SetUp();
        ASSERT_EQ(CardDay::Recordings().size(), 3u) << "ffmpeg could not make the card's recordings";
        sim = std::make_unique<Fakes::DeviceSimulator>(kDeviceId, "admin", kPassword);
        Fakes::DeviceProfile profile;
        profile.protocolVersion = uint8_t(GetParam());
        sim->setProfile(profile);
        sim->memoryCard().setRecordings(CardDay::Recordings());
        // An older device sends its frames at their own pace; the newer ones are paced here.
        Fakes::CardControls controls;
        controls.olderFrameIntervalMs = 40;
        sim->memoryCard().setControls(controls);
        device = sim->listen(Fakes::Role::Device, "127.0.0.1");
        YK::Utility::Config::Override("device.lanPort", std::to_string(device.port));
    }
    void TearDown() override
    {
        PlaybackTabsFixture::TearDown();
        sim.reset();
    }

    // Opens the window on the simulated camera and enters the memory-card tab.
    void Enter()
    {
        YK::Protocol::Device::Info info;
        info.id = kDeviceId;
        info.ip = device.address;
        info.port = device.port;
        info.userName = "admin";
        info.password = kPassword;
        OpenWith(0, QString(), info);
        ChooseTab(1);
        ASSERT_EQ(RightPage(), MainView::CardPlaybackPage);
    }
    bool Listed() { return Wait([&] { return Card().list.size() == 3; }); }
    int Position() const { return int(Card().frameTime - Card().fileStart); }
    bool Playing(int row) const
    {
        return Card().playing && Card().currentIndex == row && Card().player->currentIndex() == Card::VideoPlayer &&
               Card().frameTime > 0;
    }
    void UseEventSet()
    {
        if (!Card().bar->EventSetMode())
            Card().bar->ModeSwitch()->click();
    }

    std::unique_ptr<Fakes::DeviceSimulator> sim;
    Fakes::Endpoint device;
};

TEST_P(CardPlaybackTest, PlaysPausesResumesAndGoesOn)
{
    Enter();
    ASSERT_TRUE(Listed());
    EXPECT_EQ(Card().bar->Strip()->Item()->Count(), 3);
    EXPECT_EQ(Card().area->currentIndex(), Card::PlayerArea);
    EXPECT_EQ(Card().dayText, QDate::currentDate().toString("yyyy-MM-dd"));

    // A tile's double click plays its file: pictures shown and the bar moving.
    UseEventSet();
    emit Card().bar->Strip()->sigPlayVideo(0);
    ASSERT_TRUE(Wait([&] { return Playing(0) && Position() >= 2; }));
    EXPECT_EQ(Card().video->PlayButton()->GetImageIndex(), PlaybackPlayer::PlayingImage);

    // Pause, then play: the same file goes on where it stopped.
    Card().video->PlayButton()->click();
    ASSERT_TRUE(Card().paused);
    ASSERT_FALSE(Card().playing);
    const int paused = Position();
    QList<qint64> stamps;
    QObject::connect(Card().worker.get(), &TFPlaybackSystem::sigGotFrameV, view.data(),
                     [&](SharedFrame frame) { stamps.append(frame->timestamp / 1000); });
    Card().video->PlayButton()->click();
    ASSERT_TRUE(Wait([&] { return Card().playing && !stamps.isEmpty(); }));
    EXPECT_EQ(Card().currentIndex, 0);
    EXPECT_GE(stamps.first() - Card().fileStart, paused - 1);

    // A double click on the time line between two recordings: idle page, nothing playing.
    Card().bar->ModeSwitch()->click();
    ASSERT_FALSE(Card().bar->EventSetMode());
    emit Card().bar->TimeLine()->sigPlayVideo(true, Today(11, 30, 0));
    EXPECT_EQ(Card().player->currentIndex(), Card::IdlePlayer);
    EXPECT_FALSE(Card().playing);

    // Inside the 12:00:00 recording it plays from the picked second; at its end the next one
    // starts by itself, and after the day's last one nothing more starts.
    emit Card().bar->TimeLine()->sigPlayVideo(true, Today(12, 0, 3));
    ASSERT_TRUE(Wait([&] { return Playing(1); }));
    EXPECT_GE(Position(), 2);
    ASSERT_TRUE(Wait([&] { return Playing(2); }));
    EXPECT_EQ(Card().current.startHour, 14);
    ASSERT_TRUE(Wait([&] { return Card().currentIndex == 3; }));
    EXPECT_EQ(Card().video->PlayButton()->GetImageIndex(), PlaybackPlayer::PlayingImage);
}

TEST_P(CardPlaybackTest, AnotherDaySearchesTheSelectedDeviceAndAShorterListPlaysNothingStale)
{
    Enter();
    ASSERT_TRUE(Listed());
    UseEventSet();
    Card().bar->Strip()->SelectItem(2);
    CalendarWidget* calendar = Card().bar->Calendar();
    emit calendar->sigSelectDate(QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"), QString());
    ASSERT_TRUE(Wait([&] { return Card().area->currentIndex() == Card::NoRecordingsArea; }));
    EXPECT_TRUE(Card().list.empty());
    // The strip's old selection names no file of the new list: play and download do nothing.
    Card().video->PlayButton()->click();
    Card().video->DownloadButton()->click();
    EXPECT_EQ(Card().area->currentIndex(), Card::NoRecordingsArea);
    EXPECT_FALSE(Card().playing);
    EXPECT_TRUE(RecordedFile("*").isEmpty());

    // Back to today: the same device is searched again, whatever the preview windows hold.
    emit calendar->sigSelectDate(QDate::currentDate().toString("yyyy-MM-dd"), QString());
    ASSERT_TRUE(Listed());
    EXPECT_EQ(Card().login.id, kDeviceId);
    EXPECT_EQ(Card().area->currentIndex(), Card::PlayerArea);
}

TEST_P(CardPlaybackTest, DownloadIsTheRecordingAsMp4)
{
    Enter();
    ASSERT_TRUE(Listed());
    UseEventSet();
    Card().bar->Strip()->SelectItem(1);
    ASSERT_TRUE(Card().video->DownloadButton()->isEnabled());
    Card().video->DownloadButton()->click();
    AddDevHint* toast = ShownToast(Card().root, "已添加下载列表");
    ASSERT_NE(toast, nullptr);
    // Maximising moves the toast to the middle of the grown page.
    view->resize(view->width() + 240, view->height() + 120);
    emit view->sigMaximized(true);
    EXPECT_TRUE(Wait([&] { return (toast->geometry().center() - Card().root->rect().center()).manhattanLength() <= 2; },
                     5000));
    ASSERT_TRUE(Wait([&] { return !RecordedFile("*.mp4").isEmpty(); }, 60000));
    const QString file = RecordedFile("*.mp4");
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(GetParam() >= 3 ? "Rec" : "")) << file.toStdString();
    const QJsonObject probe = MediaTool::Ffprobe({"-show_entries", "format=duration", file});
    const double seconds = probe["format"].toObject()["duration"].toString().toDouble();
    EXPECT_NEAR(seconds, 6.0, 1.0) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Generations, CardPlaybackTest, ::testing::Values(3, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param >= 3 ? "Newer" : "Older"; });

// An older device paces its frames, so the 20-second recording is still being written when
// the user logs out, with a second download waiting behind it.
using DownloadingCardTest = CardPlaybackTest;

TEST_P(DownloadingCardTest, LogoutRemovesTheFilesOfDownloadsInProgress)
{
    Enter();
    ASSERT_TRUE(Listed());
    UseEventSet();
    for (int row : {0, 1}) {
        Card().bar->Strip()->SelectItem(row);
        ASSERT_TRUE(Card().video->DownloadButton()->isEnabled());
        Card().video->DownloadButton()->click();
    }
    const QDir data(home.path() + "/Documents/Vyr/data/");
    const auto temporaryFiles = [&] { return data.entryInfoList({"*.mp4"}, QDir::Files, QDir::Name); };
    ASSERT_EQ(temporaryFiles().size(), 2);
    ASSERT_TRUE(Wait([&] {
        for (const QFileInfo& file : temporaryFiles())
            if (file.size() > 0)
                return true;
        return false;
    }));
    view->OnLogout();
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(temporaryFiles().isEmpty());
    EXPECT_TRUE(RecordedFile("*").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Older, DownloadingCardTest, ::testing::Values(2));

// The device is reached through its relay only, which asks to wait every 2 s for 20 s: the
// search never ends by itself before the page's time-out.
class SilentCardTest : public CardPlaybackTest {
protected:
    void SetUp() override
    {
        CardPlaybackTest::SetUp();
        Fakes::CardControls slow;
        slow.relayWaits = 10;
        slow.relayWaitEveryMs = 2000;
        sim->memoryCard().setControls(slow);
        relay = sim->listen(Fakes::Role::Relay, "127.0.0.2");
        dispatch = sim->listen(Fakes::Role::Dispatch, "127.0.0.3");
        YK::Utility::Config::Override("device.relayPort", std::to_string(relay.port));
        YK::Utility::Config::Override("device.dispatchHost", dispatch.address);
        YK::Utility::Config::Override("device.dispatchPort", std::to_string(dispatch.port));
        YK::Utility::Config::Override("device.lanPort", "1");
    }
    Fakes::Endpoint relay;
    Fakes::Endpoint dispatch;
};

TEST_P(SilentCardTest, ASilentDeviceTimesOut)
{
    Enter();
    ASSERT_TRUE(Wait([&] { return ShownToast(Card().root, "搜索超时!") != nullptr; }, 30000));
    EXPECT_EQ(Card().area->currentIndex(), Card::NoRecordingsArea);
    EXPECT_FALSE(Card().video->PlayButton()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Newer, SilentCardTest, ::testing::Values(3));
