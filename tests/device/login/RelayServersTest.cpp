/*
 * Checks where a relay login finds its server: in a list fetched from the dispatch service, in a
 * fixed server set by the caller, or among the configured fallbacks. RelayLogin starts from a
 * device address that does not answer, and the simulator's counters then show which services were
 * asked. The fetched lists are shared between helpers and stay fresh for ten seconds of the
 * fixture's clock, so tests add to now to force a new fetch. Device state requests and the
 * panoramic id ranges come last.
 */
#include "LoginFixture.h"
#include "login/LoginSeams.h"
#include "utility/Config.h"

#include <QTest>

#include <chrono>
#include <mutex>
#include <system_error>
#include <future>

using namespace YK::Protocol::Device;
using Fakes::Role;
using YK::Utility::Config::Override;

namespace {

constexpr int32_t kRelayList = 100;

}  // namespace

// RelayLogin builds a new helper at each call, so whatever carries over from one call to the next
// lives in the shared relay lists and not in a helper.
class RelayServers : public LoginFixture {
protected:
    // A relay login to the fixture's device, which is not reachable directly.
    LoginHelper::LoginResult RelayLogin()
    {
        Info info = DeviceInfo();
        info.ip = kDeadAddress;
        LoginHelper helper(info, true);
        const auto result = helper.Login();
        lastRelayHost = helper.info().relayHost;
        return result;
    }

    // The relay used by the last RelayLogin, copied out because the helper that knew it is gone by
    // then.
    std::string lastRelayHost;
};

TEST_F(RelayServers, ListIsFetchedOnceWithinTenSeconds)
{
    ASSERT_EQ(RelayLogin(), LoginHelper::LoginOk);
    // At exactly 10 s the list still counts as fresh; the limit is passed only at 11 s.
    now += 10;
    ASSERT_EQ(RelayLogin(), LoginHelper::LoginOk);
    EXPECT_EQ(sim->receivedCount(Role::Dispatch, kRelayList), 1);
    now += 1;  // 11 s after the fetch
    ASSERT_EQ(RelayLogin(), LoginHelper::LoginOk);
    EXPECT_EQ(sim->receivedCount(Role::Dispatch, kRelayList), 2);
    EXPECT_EQ(LoginHelper::GetCurMRNormalIPList(), std::vector<std::string>{kRelayAddress});
}

TEST_F(RelayServers, FixedServerFetchesNothingAndTriesNothingElse)
{
    Info info = DeviceInfo();
    info.ip = kDeadAddress;
    LoginHelper helper(info, true);
    helper.SetMRServer(kRelayAddress);
    ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);
    EXPECT_EQ(helper.info().relayHost, kRelayAddress);
    EXPECT_EQ(helper.GetDeviceStat().state, 1);
    EXPECT_EQ(sim->connectionCount(Role::Dispatch), 0);

    LoginHelper elsewhere(info, true);
    // A dead fixed server ends the login with NoRelayServer; it does not fall back to the dispatch
    // service.
    elsewhere.SetMRServer(kDeadAddress);
    EXPECT_EQ(elsewhere.Login(), LoginHelper::NoRelayServer);
    EXPECT_EQ(sim->connectionCount(Role::Dispatch), 0);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 1);  // the login above
    // This is the GetDeviceStat call above. The dispatch service was not asked, so the state
    // request found its host through the fixed server too.
    EXPECT_EQ(sim->connectionCount(Role::State), 1);
}

TEST_F(RelayServers, ReplySplitsNormalAndPanoramaServers)
{
    struct Case {
        std::vector<std::string> normal;
        std::vector<std::string> pano;
        std::vector<std::string> expectedNormal;
        std::vector<std::string> expectedPano;
    };
    std::vector<std::string> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back("127.0.1." + std::to_string(i));
    // The second case has no normal servers, so the panorama addresses must not slip into the
    // normal list.
    const Case cases[] = {
        {{kRelayAddress, "127.0.0.4"}, {"127.0.0.5"}, {kRelayAddress, "127.0.0.4"}, {"127.0.0.5"}},
        {{}, {kRelayAddress, "127.0.0.4"}, {}, {kRelayAddress, "127.0.0.4"}},
        // Announced 16, but only 14 fit the 64-byte reply.
        {sixteen, {}, std::vector<std::string>(sixteen.begin(), sixteen.begin() + 14), {}},
    };
    for (const auto& c : cases) {
        sim->setRelayLists(c.normal, c.pano);
        // 60 s is past the lists' ten seconds, so each case reads its own reply and not the one
        // before.
        now += 60;
        // Only the fetch matters here, so the login's own result is not looked at.
        RelayLogin();
        EXPECT_EQ(LoginHelper::GetCurMRNormalIPList(), c.expectedNormal);
        EXPECT_EQ(LoginHelper::GetCurMRPanoIPList(), c.expectedPano);
    }
}

TEST_F(RelayServers, PanoramicDeviceUsesThePanoramaList)
{
    // 19000001 is in a range that IsPanoDevice accepts, so the server must come from the second
    // list.
    StartSimulator(19000001);
    // The restarted simulator has set a new relay port. The second relay listens on the same one,
    // because a single override holds the port for whichever relay is chosen.
    sim->listen(Role::Relay, "127.0.0.4", relay.port);
    sim->setRelayLists({kRelayAddress}, {"127.0.0.4"});
    ASSERT_EQ(RelayLogin(), LoginHelper::LoginOk);
    EXPECT_EQ(lastRelayHost, "127.0.0.4");
}

TEST_F(RelayServers, FallbackStopsAtTheFirstRelayTableServerThatConnects)
{
    sim->setRelayLists({kDeadAddress}, {kDeadAddress});
    sim->listen(Role::Relay, "127.0.0.12", relay.port);
    sim->listen(Role::Relay, "127.0.0.13", relay.port);
    sim->listen(Role::Relay, "127.0.0.14", relay.port);
    ASSERT_EQ(RelayLogin(), LoginHelper::LoginOk);
    EXPECT_EQ(lastRelayHost, "127.0.0.12");

    for (const auto& request : sim->received(Role::Relay))
        EXPECT_EQ(request.localAddress, "127.0.0.12");
}

TEST_F(RelayServers, BuiltInRelayComesBeforeTheTables)
{
    sim->setRelayLists({kDeadAddress}, {});
    sim->listen(Role::Relay, "127.0.0.10", relay.port);
    sim->listen(Role::Relay, "127.0.0.11", relay.port);
    ASSERT_EQ(RelayLogin(), LoginHelper::LoginOk);
    EXPECT_EQ(lastRelayHost, "127.0.0.10");
}

TEST_F(RelayServers, FailedFetchFailsAtOnceAndLeavesTheListsEmpty)
{
    sim->listen(Role::Relay, "127.0.0.10", relay.port);  // the built-in relay would answer
    now += 60;
    sim->setBehaviour(Role::Dispatch, Fakes::Behaviour::Drop);
    // A failed fetch ends the login without trying the fallbacks; they serve only a list that was
    // fetched but whose servers do not connect.
    EXPECT_EQ(RelayLogin(), LoginHelper::NoRelayServer);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 0);
    EXPECT_TRUE(LoginHelper::GetCurMRNormalIPList().empty());

    // The next relay connection fetches again.
    sim->setBehaviour(Role::Dispatch, Fakes::Behaviour::Answer);
    // The clock has not moved since the failure, so the second fetch shows that a failed one is
    // not remembered for ten seconds.
    EXPECT_EQ(RelayLogin(), LoginHelper::LoginOk);
    // The dropped request counts as received, hence two.
    EXPECT_EQ(sim->receivedCount(Role::Dispatch, kRelayList), 2);
}

TEST_F(RelayServers, DispatchTablesByRegionWhenTheResolvedAddressDoesNotAnswer)
{
    struct Case {
        const char* prefix;
        LoginHelper::LoginResult expected;
    };
    // The dispatch host resolves to 127.0.0.1, where no dispatch service listens. Table 2
    // serves the region "12" and lists the resolved address first, which is skipped.
    Override("device.dispatchHost", "127.0.0.1");
    Override("device.dispatchTable1", "127.0.0.17,127.0.0.18,127.0.0.19");
    Override("device.dispatchTable2", std::string("127.0.0.1,") + kDispatchAddress + ",127.0.0.19");
    // With the prefix 12 the search reaches the dispatch service through table 2; with 99 it stays
    // among addresses where nothing listens.
    const Case cases[] = {{"12", LoginHelper::LoginOk}, {"99", LoginHelper::NoRelayServer}};
    for (const auto& c : cases) {
        Override("device.regionPrefix", c.prefix);
        now += 60;
        EXPECT_EQ(RelayLogin(), c.expected) << c.prefix;
    }
    // The one fetch belongs to the prefix 12.
    EXPECT_EQ(sim->receivedCount(Role::Dispatch, kRelayList), 1);
}

TEST_F(RelayServers, UnknownDispatchNameFailsTheFetch)
{
    // Under the loopback guard a name other than localhost is not looked up at all.
    Override("device.dispatchHost", "dispatch.invalid");
    // A working built-in relay is at hand, so the failure comes from the name and not from a lack
    // of fallbacks.
    sim->listen(Role::Relay, "127.0.0.10", relay.port);
    EXPECT_EQ(RelayLogin(), LoginHelper::NoRelayServer);
    EXPECT_EQ(sim->connectionCount(Role::Dispatch), 0);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 0);
}

TEST_F(RelayServers, ConcurrentRelayLoginsAndStateRequests)
{
    Info info = DeviceInfo();
    info.ip = kDeadAddress;
    std::vector<std::future<bool>> runs;
    for (int i = 0; i < 6; ++i) {
        // Even runs log in and odd ones only ask for the state, so both paths compete for the
        // shared lists. i is captured by copy because the loop goes on changing it while the
        // threads start.
        runs.push_back(std::async(std::launch::async, [info, i] {
            LoginHelper helper(info, true);
            if (i % 2 == 0)
                return helper.Login() == LoginHelper::LoginOk && helper.info().relayHost == kRelayAddress;
            return helper.GetDeviceStat().state == 1;
        }));
    }
    for (auto& run : runs)
        EXPECT_TRUE(run.get());
    EXPECT_EQ(LoginHelper::GetCurMRNormalIPList(), std::vector<std::string>{kRelayAddress});
}

TEST_F(RelayServers, ListReadersDoNotWaitOnASilentDispatchService)
{
    sim->setBehaviour(Role::Dispatch, Fakes::Behaviour::Silent);
    Info info = DeviceInfo();
    info.ip = kDeadAddress;
    LoginHelper first(info, true);
    LoginHelper second(info, true);
    auto firstRun = std::async(std::launch::async, [&first] { return first.Login(); });
    auto secondRun = std::async(std::launch::async, [&second] { return second.Login(); });
    // Both logins have asked the silent service and wait for its answer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return sim->receivedCount(Role::Dispatch, kRelayList) == 2; }, 5000));

    // Were a lock held across the network wait, this read would block until both fetches had
    // ended. The time is taken inside the thread, so starting it does not count.
    auto reader = std::async(std::launch::async, [] {
        const auto start = std::chrono::steady_clock::now();
        const auto list = LoginHelper::GetCurMRNormalIPList();
        return std::make_pair(list, std::chrono::steady_clock::now() - start);
    });
    const auto [list, took] = reader.get();
    EXPECT_TRUE(list.empty());
    EXPECT_LT(took, std::chrono::milliseconds(100));

    first.Stop();
    second.Stop();
    EXPECT_EQ(firstRun.get(), LoginHelper::NoRelayServer);
    EXPECT_EQ(secondRun.get(), LoginHelper::NoRelayServer);
}

TEST_F(RelayServers, DispatchLookupHasADeadline)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The look-up blocks until release is set, which happens after the login has returned, so the
    // 8 s limit below measures the login's own deadline. The callback holds its own copy of the
    // future, as it may still be waiting by then.
    LoginSeams::SetHostLookup([released](const std::string&) {
        released.wait();  // a name server that never answers
        return std::vector<std::string>{};
    });
    // localhost passes the loopback guard, so the replaced look-up really is called.
    Override("device.dispatchHost", "localhost");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RelayLogin(), LoginHelper::NoRelayServer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(sim->connectionCount(Role::Dispatch), 0);
    release.set_value();
    LoginSeams::SetHostLookup({});
}

TEST_F(RelayServers, DefaultDispatchHostIsANameNobodyCanRegister)
{
    // The look-up is replaced, so even with the loopback guard off no name leaves the process.
    std::mutex askedLock;
    std::vector<std::string> asked;
    LoginSeams::SetHostLookup([&](const std::string& host) -> std::vector<std::string> {
        std::lock_guard<std::mutex> lock(askedLock);
        asked.push_back(host);
        throw std::system_error(std::make_error_code(std::errc::address_not_available));
    });
    // Without overrides the library uses its default dispatch host, the name this test wants to
    // see. Clearing also removed the fallback addresses, so they are pointed away again.
    YK::Utility::Config::ClearOverrides();
    PointFallbacksNowhere();
    ASSERT_EQ(setenv("VYR_LOOPBACK_ONLY", "0", 1), 0);
    const auto result = RelayLogin();
    // The guard and the look-up are restored before the checks below, because a failing ASSERT
    // leaves the test at once.
    setenv("VYR_LOOPBACK_ONLY", "1", 1);
    LoginSeams::SetHostLookup({});

    EXPECT_EQ(result, LoginHelper::NoRelayServer);
    ASSERT_EQ(asked.size(), 1u);
    const std::string suffix = ".invalid";
    // The size comparison keeps the subtraction from wrapping around and asks for at least one
    // character before .invalid, a top-level name reserved so that it is never registered.
    EXPECT_TRUE(asked[0].size() > suffix.size() && asked[0].compare(asked[0].size() - suffix.size(), suffix.size(), suffix) == 0)
        << asked[0];
}

// ---- device state ----

TEST_F(RelayServers, DeviceStatReportsTheService)
{
    // These flags are the reverse of those in the failure record, so a failed request could not
    // pass for this answer.
    sim->setStateReport({1, false, true, std::nullopt});
    LoginHelper helper(DeviceInfo(), true);
    const auto stat = helper.GetDeviceStat();
    EXPECT_EQ(stat.state, 1);
    EXPECT_FALSE(stat.statFlag1);
    EXPECT_TRUE(stat.statFlag2);

    const Fakes::PacketBytes request = sim->received(Role::State).at(0).packet;
    EXPECT_EQ(request.int32(4), 1022);
    // The address text takes 32 bytes from offset 8, so the device's port and id follow at 40 and
    // 44.
    EXPECT_EQ(request.text(8, 32), sim->relayAddressText());
    EXPECT_EQ(request.int32(40), device.port);
    EXPECT_EQ(request.int32(44), kDeviceId);
}

TEST_F(RelayServers, DeviceStatFailuresGiveTheFailureRecord)
{
    struct Case {
        const char* name;
        std::function<void(Fakes::DeviceSimulator&)> arrange;
    };
    const Case cases[] = {
        {"reply for another device", [](Fakes::DeviceSimulator& s) { s.setStateReport({1, false, true, 7654321}); }},
        {"dropped", [](Fakes::DeviceSimulator& s) { s.setBehaviour(Role::State, Fakes::Behaviour::Drop); }},
        {"no state service", [](Fakes::DeviceSimulator& s) { s.closeListeners(Role::State); }},
    };
    // The cases share one simulator and their settings pile up: a case added after these would
    // start with the state service already closed.
    for (const auto& c : cases) {
        c.arrange(*sim);
        LoginHelper helper(DeviceInfo(), true);
        const auto stat = helper.GetDeviceStat();
        EXPECT_EQ(stat.state, 0) << c.name;
        EXPECT_TRUE(stat.statFlag1) << c.name;
        EXPECT_FALSE(stat.statFlag2) << c.name;
    }
}

// ---- which devices are panoramic ----

TEST(PanoDevice, IdTable)
{
    struct Case {
        int id;
        bool pano;
    };
    // The ids sit on the edges of the ranges: 24600000 to 24699999 and 26200000 to 26799999 are
    // panoramic, and their direct neighbours are not. 19000000 and 19999999 are in while 18999999
    // is out, and -19000000 shows that the sign is not ignored.
    const Case cases[] = {
        {19000000, true},  {19999999, true},  {22123456, true},  {23000001, true},  {25000000, true},
        {27000000, true},  {28000000, true},  {29999999, true},  {39000000, true},  {24600000, true},
        {24699999, true},  {26200000, true},  {26799999, true},  {24599999, false}, {24700000, false},
        {26199999, false}, {26800000, false}, {30000000, false}, {18999999, false}, {1234567, false},
        {0, false},        {-19000000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoginHelper::IsPanoDevice(c.id), c.pano) << c.id;
}
