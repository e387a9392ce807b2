// The push directory, registration and subscriptions against the fake alarm service.
#include "AlarmService.h"
#include "alarmpush/AlarmPush.h"
#include "utility/Config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace YK::Protocol;
using Fakes::AlarmService;

namespace {

constexpr int kUser = 1001;
// Only an upper bound: a wait returns as soon as its condition holds, so a generous value costs
// time only when a test fails.
constexpr auto kWait = std::chrono::seconds(10);

// Only the id differs between alarms, so tests tell them apart by it. The millisecond time does
// not fit into 32 bits, which shows whether it keeps its full width on the way. It names the same
// instant as the text, read as UTC, plus 123 ms.
AlarmService::Alarm MakeAlarm(int64_t alarmId)
{
    AlarmService::Alarm alarm;
    alarm.deviceId = 4711;
    alarm.alarmId = alarmId;
    alarm.type = 7;
    alarm.ai = true;
    alarm.time = "2024-03-01 08:15:00";
    alarm.alarmTimeMs = 1709280900123;
    alarm.ossId = 99;
    alarm.picIp = "oss-1";
    return alarm;
}

// Alarms as the callback received them, and the threads it ran on.
class Received {
public:
    AlarmPush::SubscribeHelper::MsgCallback Callback()
    {
        // The callback holds a bare pointer to this object and must not run once the object is
        // gone.
        return [this](const Device::Alarm::Msg& msg) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_msgs.push_back(msg);
            // Message and thread are stored under one lock, so equal indices in the two lists
            // belong to the same call.
            m_threads.push_back(std::this_thread::get_id());
            m_changed.notify_all();
        };
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers alarms that came before the wait as well as spurious wake-ups. On a
        // timeout the result is false, and more alarms than asked for also count as success.
        return m_changed.wait_for(lock, kWait, [&] { return m_msgs.size() >= count; });
    }
    std::vector<Device::Alarm::Msg> Msgs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy made under the lock, so that a test can examine it while further alarms
        // arrive.
        return m_msgs;
    }
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;  // guards m_msgs, m_threads
    std::condition_variable m_changed;
    std::vector<Device::Alarm::Msg> m_msgs;
    std::vector<std::thread::id> m_threads;
};

AlarmPush::ServerArgs Server(uint16_t port)
{
    return AlarmPush::ServerArgs{"mq-1", "127.0.0.1", port};
}

}  // namespace

// Each test gets a new fixture and with it its own service. Helpers are locals of the test bodies,
// so they are gone before the service is.
class AlarmPushTest : public ::testing::Test {
protected:
    void SetUp() override { service.ConfigureClient(); }
    // Overrides apply to the whole process, so a shortened timeout or a changed server address
    // would otherwise carry over into the next test.
    void TearDown() override { YK::Utility::Config::ClearOverrides(); }

    // helper subscribed to a new push server, its alarms going to received.
    void Subscribe(AlarmPush::SubscribeHelper& helper, Received& received)
    {
        const uint16_t port = service.AddPushServer("mq-1");
        // The callback is set before subscribing, so that no alarm has to be kept back for it.
        helper.SetMsgCallback(received.Callback());
        // A failed ASSERT leaves only this function. Callers therefore wrap it in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_TRUE(helper.Subscribe(Server(port), kUser));
        // Waits until the service itself counts the subscription, so that a Push straight
        // afterwards finds it.
        ASSERT_TRUE(service.WaitForSubscriptions(kUser, 1, 5000));
    }

    AlarmService service;
};

TEST_F(AlarmPushTest, ServersAreListedOnceTheServiceOffersThem)
{
    EXPECT_TRUE(AlarmPush::List::GetMQServer().empty());
    const uint16_t port = service.AddPushServer("mq-1");
    // The service hides its servers for one request. The first call then gets an empty list and
    // the next one the server, so an empty answer is not remembered.
    service.HideServers(1);
    EXPECT_TRUE(AlarmPush::List::GetMQServer().empty());
    const auto servers = AlarmPush::List::GetMQServer();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].name, "mq-1");
    EXPECT_EQ(servers[0].host, "127.0.0.1");
    EXPECT_EQ(servers[0].port, port);
}

TEST_F(AlarmPushTest, ServerEntriesOfAnotherFormAreSkipped)
{
    // Seven entries are unusable: the port is missing, zero, beyond 16 bits or given as text, the
    // host is a name, the entry's own name is empty, or the entry is no object at all. Each drops
    // out by itself and the good one remains.
    service.QueueReply("push/servers", R"({"result":0,"servers":[
        {"name":"no-port","host":"127.0.0.1"},
        {"name":"port-zero","host":"127.0.0.1","port":0},
        {"name":"big-port","host":"127.0.0.1","port":65536},
        {"name":"by-name","host":"push.example","port":7000},
        {"name":"","host":"127.0.0.1","port":7000},
        {"name":"text-port","host":"127.0.0.1","port":"7000"},
        "mq-9",
        {"name":"good","host":"127.0.0.2","port":7001}]})");
    const auto servers = AlarmPush::List::GetMQServer();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].name, "good");
    EXPECT_EQ(servers[0].port, 7001);

    // Here the reply as a whole is unusable, and even the well-formed entry next to a non-zero
    // result is ignored. The caller gets an empty list in each case.
    for (const char* reply : {"not json", R"({"result":1,"servers":[{"name":"a","host":"127.0.0.1","port":1}]})",
                              R"({"result":0,"servers":{}})", "[]"}) {
        SCOPED_TRACE(reply);
        service.QueueReply("push/servers", reply);
        EXPECT_TRUE(AlarmPush::List::GetMQServer().empty());
    }
}

TEST_F(AlarmPushTest, RegistrationNamesTheDevicesAndTheServer)
{
    service.AddPushServer("mq-1");
    Device::List devices(2);
    devices.front().id = 11;
    // The password is set only so that the check on the request bodies further down has something
    // to look for.
    devices.front().password = "dev#Secret";
    devices.back().id = 12;
    // The flag applies to all devices of the list; the entries keep the order of the devices.
    AlarmPush::List list = AlarmPush::List::FromDeviceList(devices, true);
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[1].deviceId, 12);
    EXPECT_TRUE(list.entries()[1].alarm);

    // The service's own codes reach the caller unchanged. Two refusals are used up by exactly two
    // calls, so the client does not repeat a refused registration by itself.
    service.RefuseRegistrations(2);
    EXPECT_EQ(list.RegistMQMsgDevice(kUser, "mq-1"), AlarmService::kRegistrationRefused);
    EXPECT_EQ(list.RegistMQMsgDevice(kUser, "mq-1"), AlarmService::kRegistrationRefused);
    EXPECT_EQ(list.RegistMQMsgDevice(kUser, "mq-1"), AlarmPush::List::Registered);
    EXPECT_EQ(list.RegistMQMsgDevice(kUser, "mq-404"), AlarmService::kUnknownServer);

    const auto registrations = service.Registrations();
    // Of the four calls only the accepted one leaves a registration.
    ASSERT_EQ(registrations.size(), 1u);
    EXPECT_EQ(registrations[0].userId, kUser);
    EXPECT_EQ(registrations[0].server, "mq-1");
    const std::vector<std::pair<int32_t, bool>> expected{{11, true}, {12, true}};
    EXPECT_EQ(registrations[0].devices, expected);
    // Registration carries no device credentials.
    for (const auto& request : service.Requests("push/register"))
        EXPECT_EQ(request.rawBody.find("dev#Secret"), std::string::npos);

    const AlarmPush::List off = AlarmPush::List::FromDeviceList(devices, false);
    EXPECT_FALSE(off.entries()[0].alarm);
}

TEST_F(AlarmPushTest, RegistrationFailuresHaveTheirOwnCodes)
{
    AlarmPush::List list;
    service.QueueReply("push/register", "{oops");
    EXPECT_EQ(list.RegistMQMsgDevice(kUser, "mq-1"), AlarmPush::List::BadReply);
    // The result has to be a number: "0" as text does not pass for success.
    service.QueueReply("push/register", R"({"result":"0"})");
    EXPECT_EQ(list.RegistMQMsgDevice(kUser, "mq-1"), AlarmPush::List::BadReply);
    // The HTTP client makes three attempts; each one is cut off.
    for (int attempt = 0; attempt < 3; ++attempt)
        service.QueueReply("push/register", Fakes::HttpResponse{200, "application/json", std::string(70 * 1024, ' ')});
    // An oversized reply has its own code, distinct from one that cannot be parsed. A reply is
    // queued for each attempt; with fewer, a later attempt would get the service's normal answer.
    EXPECT_EQ(list.RegistMQMsgDevice(kUser, "mq-1"), AlarmPush::List::TooLarge);
    // This step comes last because the override also diverts any later request of the test.
    YK::Utility::Config::Override("alarmpush.servers", "http://192.0.2.1:8090/");  // refused: loopback only
    EXPECT_EQ(list.RegistMQMsgDevice(kUser, "mq-1"), AlarmPush::List::NoReply);
}

TEST_F(AlarmPushTest, PushedAlarmsReachTheCallbackWithEveryField)
{
    Received received;
    AlarmPush::SubscribeHelper helper;
    ASSERT_NO_FATAL_FAILURE(Subscribe(helper, received));

    // Push returns how many subscriptions the alarm went to.
    EXPECT_EQ(service.Push(kUser, MakeAlarm(1)), 1);
    EXPECT_EQ(service.Push(kUser, MakeAlarm(2)), 1);
    // Delivery runs on another thread, so both alarms have to be in before the list is copied.
    ASSERT_TRUE(received.WaitFor(2));
    const auto msgs = received.Msgs();
    const Device::Alarm::Msg& msg = msgs[0];
    EXPECT_EQ(msg.deviceId, 4711);
    EXPECT_EQ(msg.alarmId, 1);
    EXPECT_EQ(msg.type, 7);
    EXPECT_TRUE(msg.isAI);
    EXPECT_EQ(msg.time, "2024-03-01 08:15:00");
    EXPECT_EQ(msg.alarmTimeMs, 1709280900123);
    EXPECT_EQ(msg.ossId, 99);
    EXPECT_EQ(msg.picIP, "oss-1");
    EXPECT_TRUE(msg.username.empty());
    EXPECT_EQ(msgs[1].alarmId, 2);
    EXPECT_NE(received.Threads()[0], std::this_thread::get_id());  // the library's own thread
}

TEST_F(AlarmPushTest, AnAlarmBeforeTheAcknowledgementArrivesWhileSubscribeWaits)
{
    const uint16_t port = service.AddPushServer("mq-1");
    // With the acknowledgement held back, Subscribe stays blocked while the alarm sent ahead of it
    // is already on its way.
    service.HoldAcknowledgements(true);
    service.SendBeforeAcknowledgement(MakeAlarm(5));
    Received received;
    AlarmPush::SubscribeHelper helper;
    helper.SetMsgCallback(received.Callback());
    // Subscribe blocks, so it needs a thread of its own; launch::async guarantees one.
    auto subscribed = std::async(std::launch::async, [&] { return helper.Subscribe(Server(port), kUser); });
    ASSERT_TRUE(received.WaitFor(1));
    // A wait of zero only asks for the state: Subscribe has not returned although the alarm has
    // been delivered.
    EXPECT_EQ(subscribed.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Has to come before get(), which would otherwise wait until Subscribe gives up.
    service.HoldAcknowledgements(false);
    EXPECT_TRUE(subscribed.get());
    EXPECT_EQ(received.Msgs()[0].alarmId, 5);
}

TEST_F(AlarmPushTest, AlarmsWithoutACallbackWaitForIt)
{
    const uint16_t port = service.AddPushServer("mq-1");
    service.SendBeforeAcknowledgement(MakeAlarm(8));
    service.SendBeforeAcknowledgement(MakeAlarm(9));
    AlarmPush::SubscribeHelper helper;
    // The two alarms come before the acknowledgement, so they are in once Subscribe returns.
    ASSERT_TRUE(helper.Subscribe(Server(port), kUser));
    Received received;
    // Setting the callback hands over the kept alarms at once, in order and on the calling thread.
    // That is why the list can be read without waiting, unlike alarms that arrive later.
    helper.SetMsgCallback(received.Callback());
    const auto msgs = received.Msgs();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].alarmId, 8);
    EXPECT_EQ(msgs[1].alarmId, 9);
    EXPECT_EQ(received.Threads()[0], std::this_thread::get_id());

    ASSERT_TRUE(service.WaitForSubscriptions(kUser, 1, 5000));
    service.Push(kUser, MakeAlarm(10));
    ASSERT_TRUE(received.WaitFor(3));
    EXPECT_EQ(received.Msgs()[2].alarmId, 10);
}

TEST_F(AlarmPushTest, RefusedUnreachableAndSilentServersAreNoSubscription)
{
    // Keeps the case of the silent server short, as it has to run into the timeout.
    YK::Utility::Config::Override("alarmpush.subscribeTimeoutSeconds", "1");
    const uint16_t port = service.AddPushServer("mq-1");
    AlarmPush::SubscribeHelper helper;

    // A non-zero code makes the service refuse; zero lets it accept again.
    service.RefuseSubscriptions(7);
    EXPECT_FALSE(helper.Subscribe(Server(port), kUser));
    service.RefuseSubscriptions(0);

    // The temporary service is destroyed when the lambda returns, which leaves a port number that
    // was valid but has no listener.
    const uint16_t closedPort = [] {
        AlarmService gone;
        return gone.AddPushServer("gone");
    }();
    EXPECT_FALSE(helper.Subscribe(Server(closedPort), kUser));
    EXPECT_FALSE(helper.Subscribe(AlarmPush::ServerArgs{"mq-1", "192.0.2.7", port}, kUser));  // loopback only
    EXPECT_FALSE(helper.Subscribe(AlarmPush::ServerArgs{"mq-1", "localhost", port}, kUser));  // no name lookup

    service.HoldAcknowledgements(true);  // the server never acknowledges
    EXPECT_FALSE(helper.Subscribe(Server(port), kUser));
    service.HoldAcknowledgements(false);
    // After five failures the same helper can still subscribe; only Stop rules that out.
    EXPECT_TRUE(helper.Subscribe(Server(port), kUser));
}

TEST_F(AlarmPushTest, LinesOfAnotherFormAreSkipped)
{
    Received received;
    AlarmPush::SubscribeHelper helper;
    ASSERT_NO_FATAL_FAILURE(Subscribe(helper, received));
    // The lines range from plain text and an empty line to alarms whose device id is missing or
    // not a number. None of them may reach the callback or end the connection.
    for (const char* line : {"not json", "[1,2]", R"({"alarm":{"deviceid":"x","alarm_id":1}})", R"({"alarm":[]})",
                             R"({"result":5})", R"({"alarm":{"alarm_id":3}})", ""})
        service.PushLine(kUser, line);
    service.Push(kUser, MakeAlarm(4));
    ASSERT_TRUE(received.WaitFor(1));
    // Lines arrive in the order sent, so a bad line taken for an alarm would stand here in place
    // of alarm 4.
    EXPECT_EQ(received.Msgs()[0].alarmId, 4);
    EXPECT_EQ(service.Greetings(), 1);  // a stray result line does not end the subscription
}

TEST_F(AlarmPushTest, ALostSubscriptionIsMadeAgain)
{
    Received received;
    AlarmPush::SubscribeHelper helper;
    ASSERT_NO_FATAL_FAILURE(Subscribe(helper, received));

    service.DropSubscriptions();
    // The second greeting is awaited first: the subscription count alone could still be met by the
    // old connection.
    ASSERT_TRUE(service.WaitForGreetings(2, 5000));
    ASSERT_TRUE(service.WaitForSubscriptions(kUser, 1, 5000));
    // A line without end breaks the stream the same way.
    service.PushLine(kUser, std::string(70 * 1024, 'x'));
    ASSERT_TRUE(service.WaitForGreetings(3, 5000));
    ASSERT_TRUE(service.WaitForSubscriptions(kUser, 1, 5000));
    // Exactly one subscription is left after two reconnections. The helper made them without
    // another Subscribe call and kept its callback.
    EXPECT_EQ(service.Push(kUser, MakeAlarm(12)), 1);
    ASSERT_TRUE(received.WaitFor(1));
    EXPECT_EQ(received.Msgs()[0].alarmId, 12);
}

TEST_F(AlarmPushTest, StopEndsAWaitingSubscribeAndEveryLaterOne)
{
    // Far longer than the ten seconds allowed below, so a return within them can only come from
    // Stop and not from the timeout.
    YK::Utility::Config::Override("alarmpush.subscribeTimeoutSeconds", "60");
    const uint16_t port = service.AddPushServer("mq-1");
    service.HoldAcknowledgements(true);
    AlarmPush::SubscribeHelper helper;
    auto subscribed = std::async(std::launch::async, [&] { return helper.Subscribe(Server(port), kUser); });
    // Makes sure that Subscribe has reached the server and is waiting for the acknowledgement when
    // Stop is called.
    ASSERT_TRUE(service.WaitForGreetings(1, 5000));
    helper.Stop();
    ASSERT_EQ(subscribed.wait_for(kWait), std::future_status::ready);  // long before its deadline
    EXPECT_FALSE(subscribed.get());
    service.HoldAcknowledgements(false);
    // The server would acknowledge now, so the refusal comes from the helper: Stop is final.
    EXPECT_FALSE(helper.Subscribe(Server(port), kUser));
}

TEST_F(AlarmPushTest, DestructionEndsAStandingSubscription)
{
    const uint16_t port = service.AddPushServer("mq-1");
    {
        // The inner block ends the helper's life while the service lives on. There is no call to
        // Stop, so the destructor alone has to close the connection.
        AlarmPush::SubscribeHelper helper;
        ASSERT_TRUE(helper.Subscribe(Server(port), kUser));
        ASSERT_TRUE(service.WaitForSubscriptions(kUser, 1, 5000));
    }
    EXPECT_TRUE(service.WaitForNoSubscription(5000));
}
