#include "LoginFixture.h"
#include "utility/Config.h"

using namespace YK::Protocol::Device;
using Fakes::Role;
using YK::Utility::Config::Override;

namespace {

constexpr int32_t kRelayList = 100;

}  // namespace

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

    std::string lastRelayHost;
};

TEST_F(RelayServers, ListIsFetchedOnceWithinTenSeconds)
{
    ASSERT_EQ(RelayLogin(), LoginHelper::LoginOk);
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
    elsewhere.SetMRServer(kDeadAddress);
    EXPECT_EQ(elsewhere.Login(), LoginHelper::NoRelayServer);
    EXPECT_EQ(sim->connectionCount(Role::Dispatch), 0);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 1);  // the login above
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
    const Case cases[] = {
        {{kRelayAddress, "127.0.0.4"}, {"127.0.0.5"}, {kRelayAddress, "127.0.0.4"}, {"127.0.0.5"}},
        {{}, {kRelayAddress, "127.0.0.4"}, {}, {kRelayAddress, "127.0.0.4"}},
        // Announced 16, but only 14 fit the 64-byte reply.
        {sixteen, {}, std::vector<std::string>(sixteen.begin(), sixteen.begin() + 14), {}},
    };
    for (const auto& c : cases) {
        sim->setRelayLists(c.normal, c.pano);
        now += 60;
        RelayLogin();
        EXPECT_EQ(LoginHelper::GetCurMRNormalIPList(), c.expectedNormal);
        EXPECT_EQ(LoginHelper::GetCurMRPanoIPList(), c.expectedPano);
    }
}

TEST_F(RelayServers, PanoramicDeviceUsesThePanoramaList)
{
    StartSimulator(19000001);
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
    EXPECT_EQ(RelayLogin(), LoginHelper::NoRelayServer);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 0);
    EXPECT_TRUE(LoginHelper::GetCurMRNormalIPList().empty());

    // The next relay connection fetches again.
    sim->setBehaviour(Role::Dispatch, Fakes::Behaviour::Answer);
    EXPECT_EQ(RelayLogin(), LoginHelper::LoginOk);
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
    const Case cases[] = {{"12", LoginHelper::LoginOk}, {"99", LoginHelper::NoRelayServer}};
    for (const auto& c : cases) {
        Override("device.regionPrefix", c.prefix);
        now += 60;
        EXPECT_EQ(RelayLogin(), c.expected) << c.prefix;
    }
    EXPECT_EQ(sim->receivedCount(Role::Dispatch, kRelayList), 1);
}

TEST_F(RelayServers, UnknownDispatchNameFailsTheFetch)
{
    // Under the loopback guard a name other than localhost is not looked up at all.
    Override("device.dispatchHost", "dispatch.invalid");
    sim->listen(Role::Relay, "127.0.0.10", relay.port);
    EXPECT_EQ(RelayLogin(), LoginHelper::NoRelayServer);
    EXPECT_EQ(sim->connectionCount(Role::Dispatch), 0);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 0);
}

// ---- device state ----

TEST_F(RelayServers, DeviceStatReportsTheService)
{
    sim->setStateReport({1, false, true, std::nullopt});
    LoginHelper helper(DeviceInfo(), true);
    const auto stat = helper.GetDeviceStat();
    EXPECT_EQ(stat.state, 1);
    EXPECT_FALSE(stat.statFlag1);
    EXPECT_TRUE(stat.statFlag2);

    const Fakes::PacketBytes request = sim->received(Role::State).at(0).packet;
    EXPECT_EQ(request.int32(4), 1022);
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
