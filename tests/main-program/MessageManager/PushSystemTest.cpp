// The alarm push worker against the fake account and alarm services, driven the way the
// main window drives it.
#include "AccountService.h"
#include "AlarmService.h"
#include "AlarmWindow.h"
#include "MessageFixture.h"
#include "PushSystem.h"
#include "ThreadCount.h"
#include "utility/Config.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

using Fakes::AlarmService;
using YK::Protocol::Device::Alarm::Msg;

namespace {

// The text and alarmTimeMs name the same moment in UTC, 08:15:00, with 123 ms that exist only in
// the number. Every field differs from its zero value, so one that is lost on the way shows.
AlarmService::Alarm MakeAlarm(int64_t alarmId)
{
    AlarmService::Alarm alarm;
    alarm.deviceId = 4711;
    alarm.alarmId = alarmId;
    alarm.type = 12;
    alarm.ai = true;
    alarm.time = "2024-03-01 08:15:00";
    alarm.alarmTimeMs = 1709280900123;
    alarm.ossId = 31;
    alarm.picIp = "oss-3";
    return alarm;
}

}  // namespace

// Gives one user two cameras at the account service, while the alarm service knows the credentials
// of 4711 only. The worker takes the device list from the first service and uses it at the second,
// so both have to be set up before a subscription.
class PushSystemTest : public MessageFixture {
protected:
    void SetUp() override
    {
        MessageFixture::SetUp();
        account.ConfigureClient();
        alarms.ConfigureClient();
        // Short pauses keep tests with refused tries quick; those that measure pauses set their
        // own values.
        YK::Utility::Config::Override("pushsystem.retryFirstMs", "20");
        YK::Utility::Config::Override("pushsystem.retryMaxMs", "80");
        user = account.AddUser("alice", "Secret#123");
        account.AddDevice(user.id, {4711, "admin", "cam#Pass1", "door", 0});
        account.AddDevice(user.id, {4712, "admin", "cam#Pass2", "", 0});
        alarms.SetDevice(4711, "admin", "cam#Pass1");
        // The user's token counts as a secret like the passwords, so no log line may hold it
        // either.
        m_secrets = QStringList{"cam#Pass1", "cam#Pass2", "Secret#123", QString::fromStdString(user.token)};
        push = std::make_unique<PushSystem>();
        window.Connect(*push);
    }

    void TearDown() override
    {
        // Ends the worker while its log lines are still kept and both services still run.
        push.reset();
        MessageFixture::TearDown();
    }

    void Subscribe() { emit window.sigSubscribe(QString::fromStdString(user.token), user.id); }

    Fakes::AccountService account;
    AlarmService alarms;
    Fakes::AccountService::User user;
    std::unique_ptr<PushSystem> push;
    AlarmWindow window;
};

// One hidden answer and one with a server make two server requests; two refusals and one success
// make three registrations. The server count staying at two shows that a refused registration is
// tried again without asking for a server anew. Both cameras are registered, the one with an empty
// name included.
TEST_F(PushSystemTest, SubscribesOnceTheServiceOffersAServerAndTakesTheRegistration)
{
    alarms.AddPushServer("mq-1");
    alarms.HideServers(1);
    alarms.RefuseRegistrations(2);
    Subscribe();
    ASSERT_TRUE(WaitUntil([&] { return !window.subscribed.isEmpty(); }));
    EXPECT_EQ(window.subscribed, QList<bool>{true});
    EXPECT_EQ(alarms.Requests("push/servers").size(), 2u);
    EXPECT_EQ(alarms.Requests("push/register").size(), 3u);
    const auto registrations = alarms.Registrations();
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].userId, user.id);
    EXPECT_EQ(registrations[0].server, "mq-1");
    const std::vector<std::pair<int32_t, bool>> devices{{4711, true}, {4712, true}};
    EXPECT_EQ(registrations[0].devices, devices);
    EXPECT_TRUE(alarms.WaitForSubscriptions(user.id, 1, 5000));
}

TEST_F(PushSystemTest, APushedAlarmArrivesWithEveryField)
{
    alarms.AddPushServer("mq-1");
    Subscribe();
    ASSERT_TRUE(WaitUntil([&] { return !window.subscribed.isEmpty(); }));
    // The window's answer and the service's own view are two separate facts. Push reaches only
    // subscriptions the service already has, so the test waits for both before it expects a count
    // of 1.
    ASSERT_TRUE(alarms.WaitForSubscriptions(user.id, 1, 5000));
    ASSERT_EQ(alarms.Push(user.id, MakeAlarm(77)), 1);
    ASSERT_TRUE(WaitUntil([&] { return window.alarms.size() == 1; }));
    const Msg& msg = window.alarms.first();
    EXPECT_EQ(msg.deviceId, 4711);
    EXPECT_EQ(msg.type, 12);
    EXPECT_TRUE(msg.isAI);
    EXPECT_EQ(msg.time, "2024-03-01 08:15:00");
    EXPECT_EQ(msg.alarmTimeMs, 1709280900123);
    EXPECT_EQ(msg.ossId, 31);
    EXPECT_EQ(msg.alarmId, 77);
    EXPECT_EQ(msg.picIP, "oss-3");
}

// The service sends alarm 5 first and holds back the acknowledgement, so the alarm arrives while
// subscribing is still under way. The worker must be ready to receive before it waits for the
// acknowledgement, or this alarm would be lost.
TEST_F(PushSystemTest, AnAlarmPushedBeforeSubscribeReturnedStillArrives)
{
    alarms.AddPushServer("mq-1");
    alarms.HoldAcknowledgements(true);
    alarms.SendBeforeAcknowledgement(MakeAlarm(5));
    Subscribe();
    ASSERT_TRUE(WaitUntil([&] { return window.alarms.size() == 1; }));
    EXPECT_TRUE(window.subscribed.isEmpty());  // the acknowledgement is still held
    alarms.HoldAcknowledgements(false);
    ASSERT_TRUE(WaitUntil([&] { return !window.subscribed.isEmpty(); }));
    // Only events can show this order, as alarms and subscribed are separate lists.
    EXPECT_EQ(window.events, (QStringList{"alarm", "subscribed"}));
    EXPECT_EQ(window.alarms.first().alarmId, 5);
}

TEST_F(PushSystemTest, ARejectedTokenEmitsNothing)
{
    alarms.AddPushServer("mq-1");
    emit window.sigSubscribe("not-a-token", user.id);
    RunOnWorker(push.get(), [] {});  // the subscription has been tried
    // Answers from the worker are queued to this thread, so they must be delivered before an empty
    // list means anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.events.isEmpty());
    EXPECT_TRUE(alarms.Requests("push/servers").empty());
    // Shows that the worker did ask for the device list and stopped there; without this check, a
    // worker that did nothing would pass as well.
    EXPECT_EQ(account.LastRequest("device/list").suffix, "device/list");
}

TEST_F(PushSystemTest, TriesArePacedAndGrow)
{
    // The worker already exists from SetUp, so this test needs it to read both values when it
    // subscribes, not when it is made.
    YK::Utility::Config::Override("pushsystem.retryFirstMs", "100");
    YK::Utility::Config::Override("pushsystem.retryMaxMs", "200");
    alarms.AddPushServer("mq-1");
    alarms.RefuseRegistrations(3);
    QElapsedTimer timer;
    timer.start();
    Subscribe();
    ASSERT_TRUE(WaitUntil([&] { return !window.subscribed.isEmpty(); }));
    // Pauses of 100, 200 and 200 ms lie between the four registrations.
    EXPECT_GE(timer.elapsed(), 500);
    EXPECT_EQ(alarms.Requests("push/register").size(), 4u);
}

TEST_F(PushSystemTest, DestructionWhileTheServiceIsDownEndsAtOnce)
{
    YK::Utility::Config::Override("pushsystem.retryFirstMs", "60000");
    // The service lives only inside the lambda and is gone when its address is returned, so
    // requests go to a place where nothing answers any more.
    YK::Utility::Config::Override("alarmpush.servers", [] {
        AlarmService gone;
        return gone.baseUrl();
    }());
    // The SetUp worker leaves before the threads are counted, and its connections go with it, so
    // the new worker has to be connected again.
    push.reset();
    const int threads = RunningThreads();
    push = std::make_unique<PushSystem>();
    window.Connect(*push);
    Subscribe();
    // Past the device list the worker asks for a server, in vain, and pauses for a minute.
    ASSERT_TRUE(WaitUntil([&] { return !account.LastRequest("device/list").suffix.empty(); }));
    QElapsedTimer timer;
    timer.start();
    push.reset();
    // Destruction has to interrupt the pause between tries; waiting for it to run out would break
    // the limit of one second.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_LE(WaitForThreadsToLeave(threads, 2000), threads);
    EXPECT_TRUE(window.events.isEmpty());
}

TEST_F(PushSystemTest, DestructionEndsAStandingSubscription)
{
    alarms.AddPushServer("mq-1");
    push.reset();
    const int threads = RunningThreads();
    push = std::make_unique<PushSystem>();
    window.Connect(*push);
    Subscribe();
    ASSERT_TRUE(WaitUntil([&] { return !window.subscribed.isEmpty(); }));
    ASSERT_TRUE(alarms.WaitForSubscriptions(user.id, 1, 5000));
    // Here the worker is idle on a live connection, not pausing between tries. The service must
    // see the subscription end, and the thread that served it must leave too.
    push.reset();
    EXPECT_TRUE(alarms.WaitForNoSubscription(5000));
    EXPECT_LE(WaitForThreadsToLeave(threads, 2000), threads);
}

// A stored message uses other field names than the alarm protocol, so the request body is checked
// field by field to show that none is dropped or swapped. The id 500 ties the record, the picture
// and the stored message together.
TEST_F(PushSystemTest, AStoredMessagesPictureArrivesByteForByte)
{
    const std::string jpeg = AlarmService::MakeJpeg(80, 60);
    ASSERT_FALSE(jpeg.empty());
    alarms.AddRecord(MakeAlarm(500));
    alarms.SetPicture(500, jpeg);
    SqlSystem::Message stored;
    stored.alarmID = 500;
    stored.type = 12;
    stored.deviceID = 4711;
    stored.time = "2024-03-01 08:15:00";
    stored.isAI = true;
    stored.alarmTimeIms = 1709280900123;
    stored.ossID = 31;
    stored.picIP = "oss-3";
    stored.picPath = "/ignored";
    emit window.sigGetStoredAlarmPic(stored, "admin", "cam#Pass1");
    ASSERT_TRUE(WaitUntil([&] { return window.pictures.size() == 1; }));
    EXPECT_TRUE(window.pictures[0].first);
    const auto& pic = window.pictures[0].second;
    // Compared as std::string, which keeps zero bytes, so the whole JPEG is covered and not just
    // its start.
    EXPECT_EQ(std::string(pic.data.begin(), pic.data.end()), jpeg);

    const auto requests = alarms.Requests("alarm/picture");
    ASSERT_EQ(requests.size(), 1u);
    const Json::Value& body = requests[0].body;
    EXPECT_EQ(body["alarm_id"].asInt64(), 500);
    EXPECT_EQ(body["deviceid"].asInt(), 4711);
    EXPECT_EQ(body["type"].asInt(), 12);
    EXPECT_TRUE(body["ai"].asBool());
    EXPECT_EQ(body["time"].asString(), "2024-03-01 08:15:00");
    EXPECT_EQ(body["alarmtime_ms"].asInt64(), 1709280900123);
    EXPECT_EQ(body["oss_id"].asInt64(), 31);
    EXPECT_EQ(body["pic_ip"].asString(), "oss-3");
    EXPECT_EQ(body["username"].asString(), "admin");
    EXPECT_EQ(body["password"].asString(), "cam#Pass1");
    EXPECT_EQ(CountLines("msg.picIP:"), 1);
    EXPECT_EQ(CountLines("sigGetAlarmPicFinish true"), 1);

    // The other camera's password is wrong for 4711. A refusal still produces an answer, false
    // with no data, so the window is not left waiting.
    emit window.sigGetStoredAlarmPic(stored, "admin", "cam#Pass2");  // refused
    ASSERT_TRUE(WaitUntil([&] { return window.pictures.size() == 2; }));
    EXPECT_FALSE(window.pictures[1].first);
    EXPECT_TRUE(window.pictures[1].second.data.empty());
    EXPECT_EQ(CountLines("sigGetAlarmPicFinish false"), 1);
}
