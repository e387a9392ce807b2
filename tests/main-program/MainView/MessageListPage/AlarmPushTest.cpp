// Pushed alarms through the fake account and alarm services into a real window: the filters,
// do-not-disturb, the badge, the three pop-up places and their pace, the sound and the press
// that opens a picture.
#include "MessagePageFixture.h"

#include "AlarmPicShowView.h"
#include "AlarmSound.h"
#include "MessagePushWidget.h"
#include "NicknameMap.h"
#include "PushThread.h"
#include "widgets/IButton.h"

#include <QElapsedTimer>
#include <QFile>

#include <mutex>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

// Plays until the test says the sound ended.
class RecordingSound : public AlarmSound {
public:
    bool IsFinished() const override { return !playing; }
    void Play() override
    {
        ++plays;
        playing = true;
    }
    int plays = 0;
    bool playing = false;
};

}  // namespace

class AlarmPushTest : public MessagePageFixture {
protected:
    void SetUp() override
    {
        MessagePageFixture::SetUp();
        user = account.AddUser("alice", "Secret#123");
        account.AddDevice(user.id, {1001, "admin", "cam#Pass1", "door", 0});
        account.AddDevice(user.id, {1002, "admin", "cam#Pass2", "", 0});
        alarms.SetDevice(1001, "admin", "cam#Pass1");
        alarms.AddPushServer("mq-1");
        secrets << "cam#Pass1" << "cam#Pass2" << "Secret#123" << QString::fromStdString(user.token);
        PrepareTable(user.id, 0);
        Open(user.id, QString::fromStdString(user.token));
        sound = QSharedPointer<RecordingSound>::create();
        view->SetAlarmSound(sound);
        ASSERT_TRUE(WaitUntil([&] { return SubscribeTime() != 0; }));
        ASSERT_TRUE(WaitUntil([&] { return HasDevice(1001); }))
            << "the device list of the account";
    }

    Fakes::AlarmService::Alarm Alarm(int deviceId, int64_t alarmId, qint64 timeMs = 0) const
    {
        Fakes::AlarmService::Alarm alarm;
        alarm.deviceId = deviceId;
        alarm.alarmId = alarmId;
        alarm.type = 8;
        alarm.time = TimeText(int(alarmId)).toStdString();
        alarm.alarmTimeMs = timeMs != 0 ? timeMs : SubscribeTime() + 1000 + alarmId;
        alarm.picIp = "oss-1";
        return alarm;
    }

    void TearDown() override
    {
        MessagePageFixture::TearDown();
        const std::lock_guard<std::mutex> lock(g_devListLock);
        g_nicknameMap.clear();
    }

    void Push(const Fakes::AlarmService::Alarm& alarm) { ASSERT_EQ(alarms.Push(user.id, alarm), 1); }
    QString StoredIds() const
    {
        return Sqlite(QStringLiteral("SELECT group_concat(alarmID, ',') FROM (SELECT alarmID FROM messagetbl_%1"
                                     " ORDER BY id);")
                          .arg(user.id));
    }

    Fakes::AccountService::User user;
    QSharedPointer<RecordingSound> sound;
    std::mutex handedLock;  // guards handed
    QList<QPair<int, qint64>> handed;  // place, ms since the pushes
    QElapsedTimer clock;
};

TEST_F(AlarmPushTest, FiltersAndDoNotDisturbStoreQuietlyAndCount)
{
    SetDoNotDisturb(true);
    Push(Alarm(4242, 1));                        // not in the device list
    Push(Alarm(1001, 2, SubscribeTime()));       // not after the subscription
    Push(Alarm(1001, 3));
    Push(Alarm(1001, 3));                        // the same push twice in a row
    Push(Alarm(1002, 4));
    Push(Alarm(1001, 3));                        // after another alarm: taken again
    ASSERT_TRUE(WaitUntil([&] { return StoredIds() == "3,4,3"; })) << StoredIds().toStdString();
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT DISTINCT isCheck FROM messagetbl_%1;").arg(user.id)), "0");
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(BadgeText(), "3");
    for (int place = 1; place <= 3; ++place)
        EXPECT_FALSE(Popup(place)->isVisible());
    EXPECT_EQ(sound->plays, 0);

    // While the message centre shows, the badge stays away.
    ShowMessagePage();
    EXPECT_FALSE(BadgeShown());
    Push(Alarm(1001, 5));
    ASSERT_TRUE(WaitUntil([&] { return StoredIds() == "3,4,3,5"; }));
    EXPECT_FALSE(BadgeShown());
}

TEST_F(AlarmPushTest, PopupsFillThreePlacesAtAPaceAndAFreedPlaceTakesTheNext)
{
    // Stamped on the feeder's thread as each alarm is handed out; the fixture's members outlive
    // the feeder.
    clock.start();
    QObject::connect(
        Feeder(), &PushThread::sigShowMessage, Feeder(),
        [this](int num, YK::Protocol::Device::Alarm::Msg) {
            std::lock_guard<std::mutex> lock(handedLock);
            handed << qMakePair(num, clock.elapsed());
        },
        Qt::DirectConnection);
    {
        const std::lock_guard<std::mutex> lock(g_devListLock);
        g_nicknameMap.insert(1001, QStringLiteral("door"));
    }
    for (int64_t id = 11; id <= 15; ++id)
        Push(Alarm(1001, id));
    ASSERT_TRUE(WaitUntil([&] { return Popup(1)->isVisible() && Popup(2)->isVisible() && Popup(3)->isVisible(); }));
    {
        std::lock_guard<std::mutex> lock(handedLock);
        ASSERT_EQ(handed.size(), 3);
        EXPECT_EQ(handed[0].first, 1);
        EXPECT_EQ(handed[1].first, 2);
        EXPECT_EQ(handed[2].first, 3);
        EXPECT_GE(handed[1].second - handed[0].second, 500);
        EXPECT_GE(handed[2].second - handed[1].second, 500);
    }
    EXPECT_EQ(Popup(1)->TimeText(), TimeText(11));
    EXPECT_EQ(Popup(1)->DeviceText(), "door");
    EXPECT_EQ(Popup(1)->TypeText(), "人形检测报警");
    EXPECT_EQ(sound->plays, 1) << "not restarted while it plays";

    // Place 1 at the bottom right once it has slid in.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint end(area.x() + area.width() - 270 - 50, area.y() + area.height() - 100);
    EXPECT_TRUE(WaitUntil([&] { return Popup(1)->pos() == end; })) << Popup(1)->pos().x() << "," << Popup(1)->pos().y();
    if (area.size() == QSize(1920, 1080) && area.topLeft() == QPoint(0, 0)) {
        EXPECT_EQ(end, QPoint(1600, 980));
    }
    EXPECT_EQ(Popup(2)->y(), end.y() - 110);
    EXPECT_EQ(Popup(3)->y(), end.y() - 220);

    // The close button frees place 2 at once: the fourth alarm goes there, not to a later place.
    sound->playing = false;
    QTest::mouseClick(Popup(2)->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(Popup(2)->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return Popup(2)->isVisible(); }));
    EXPECT_EQ(Popup(2)->TimeText(), TimeText(14));
    EXPECT_TRUE(Popup(1)->isVisible());
    EXPECT_TRUE(Popup(3)->isVisible());
    EXPECT_EQ(sound->plays, 2);
    // Every alarm was stored as it arrived, the waiting fifth too; showing stores nothing again.
    ASSERT_TRUE(WaitUntil([&] { return StoredIds() == "11,12,13,14,15"; })) << StoredIds().toStdString();
}

TEST_F(AlarmPushTest, BurstIsStoredOnArrivalAndNothingWaitingIsLostWithTheWindow)
{
    constexpr int kBurst = 200;
    for (int64_t id = 1; id <= kBurst; ++id)
        Push(Alarm(1001, id));
    ASSERT_TRUE(WaitUntil([&] { return LastAlarmId() == kBurst; })) << LastAlarmId();
    // Two pop-ups a second at best: only the newest wait for one.
    EXPECT_LE(Feeder()->Queued(), PushThread::kMaxQueued);
    CloseAndWait();
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*), count(DISTINCT alarmID), min(alarmID), max(alarmID)"
                                    " FROM messagetbl_%1;")
                         .arg(user.id)),
              "200|200|1|200");
}

TEST_F(AlarmPushTest, PressingAPopupOpensItsPicture)
{
    alarms.AddRecord(Alarm(1001, 21));
    alarms.SetPicture(21, SolidJpeg(Qt::blue));
    ShowMessagePage();
    Push(Alarm(1001, 21));
    ASSERT_TRUE(WaitUntil([&] { return Popup(1)->isVisible() && Rows().size() == 1; }));
    QTest::mouseClick(Popup(1), Qt::LeftButton, {}, QPoint(40, 50));
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(CurrentAlarmId(), 21u);
    ASSERT_TRUE(WaitUntil([&] { return alarms.Requests("alarm/picture").size() == 1u && !Fetching(); }));
    EXPECT_FALSE(FailurePageShown(Viewer()));
    ASSERT_TRUE(WaitUntil([&] {
        return Sqlite(QStringLiteral("SELECT isCheck FROM messagetbl_%1;").arg(user.id)) == "1";
    }));
}

TEST(AlarmSoundResource, IsAWaveFile)
{
    QFile wav(QStringLiteral(":/AlarmMusic/alarm.wav"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray header = wav.read(12);
    EXPECT_TRUE(header.startsWith("RIFF"));
    EXPECT_EQ(header.mid(8, 4), QByteArray("WAVE"));
    EXPECT_GT(wav.size(), 1000);
}
