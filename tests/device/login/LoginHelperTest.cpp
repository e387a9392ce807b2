/*
 * Runs LoginHelper against the simulator and checks the result code, the routes tried, the bytes
 * sent and the record left behind. A table drives one parameterised test over the result codes;
 * the tests after it look at single routes, the local network check, stopping from another thread
 * and logging. The usual order is to arrange the simulator, call Login, then read the simulator's
 * counters and the helper's info. A device address that does not answer is what steers a login to
 * the relay.
 */
#include "LoginFixture.h"
#include "login/LoginHelperEx.h"
#include "login/LoginSeams.h"
#include "utility/Config.h"

#include <QTest>

#include <chrono>
#include <future>
#include <mutex>
#include <regex>
#include <thread>

using namespace YK::Protocol::Device;
using Fakes::LoginAnswer;
using Fakes::LoginRoute;
using Fakes::Role;

namespace {

// A profile whose every field differs from the record's constructed values.
Fakes::DeviceProfile DistinctProfile()
{
    Fakes::DeviceProfile p;
    p.value = 34;  // bits 1 and 5
    p.protocolVersion = 3;
    p.session = 0x01020304;
    p.sessionExtra = -5;
    p.auxByte1 = 7;
    p.installMode = 2;
    p.auxByte2 = 9;
    p.auxByte3 = 10;
    p.auxByte4 = 1;
    p.auxByte5 = 1;
    p.auxByte6 = 12;
    p.capabilities[7] = 0xfe;   // low two bits: 2
    p.capabilities[9] = 0xfb;   // -5
    p.capabilities[12] = 1;
    p.capabilities[15] = 1;
    p.panoX = 0x9000;           // above the signed 16-bit range
    p.panoY = 1080;
    p.panoR = 540;
    p.auxByte8 = 200;
    return p;
}

// Checks the fields that the newer and the relay login both take from DistinctProfile. The
// addresses, thermalCapable and the lan and relay flags depend on the route and are left to the
// callers.
void ExpectDescription(const LoginInfo& info)
{
    EXPECT_EQ(info.protocolVersion, 3);
    EXPECT_EQ(info.session, 0x01020304);
    EXPECT_EQ(info.sessionExtra, -5);
    EXPECT_EQ(info.auxByte1, 7);
    EXPECT_EQ(info.panoramaType(), 2);
    EXPECT_EQ(info.auxByte2, 9);
    EXPECT_EQ(info.auxByte3, 10);
    EXPECT_TRUE(info.ptzSupported());
    EXPECT_TRUE(info.flipSupported());
    EXPECT_EQ(info.auxByte6, 12);
    // Both modes are offset by 1000: 0xfe keeps its low two bits, 2, which gives 1002, and 0xfb
    // read as a signed byte is -5, which gives 995.
    EXPECT_EQ(info.lightMode(), 1002);
    EXPECT_EQ(info.colorMode(), 995);
    EXPECT_TRUE(info.playbackTimeLabel());
    // 0x9000 is 36864; read as a signed 16-bit number it would come back as -28672.
    EXPECT_EQ(info.panoX, 0x9000);
    EXPECT_EQ(info.panoY, 1080);
    EXPECT_EQ(info.panoR, 540);
    EXPECT_EQ(info.auxByte8, 200);
    // The value 34 has both bits set, yet bit 5 is expected false: while bit 1 is set, bit 5 is
    // not updated, and in a new helper it starts out false.
    EXPECT_TRUE(info.auxBit1);
    EXPECT_FALSE(info.auxBit5);
}

}  // namespace

// ---- the routes, case by case ----

struct RouteCase {
    // Becomes part of the generated test name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    bool useRelay;
    // Runs before the helper is built and may change the simulator's answers as well as the Info
    // that the login starts from.
    std::function<void(Fakes::DeviceSimulator&, Info&)> arrange;
    int32_t expected;
    // True when the device must have received command 167, the older login. relayTried counts mere
    // connections instead, so a relay that refuses the login still counts as tried.
    bool olderTried;
    bool relayTried;
};

// gtest finds this overload through the argument's type and prints the case by name in a failure
// message instead of dumping its bytes.
void PrintTo(const RouteCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each row of the table becomes a test of its own, with a new fixture and so a new simulator whose
// counters start at zero.
class LoginRoutes : public LoginFixture, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(LoginRoutes, ResultAndRoutesTried)
{
    const RouteCase& c = GetParam();
    Info info = DeviceInfo();
    c.arrange(*sim, info);
    LoginHelper helper(info, c.useRelay);
    EXPECT_EQ(helper.Login(), c.expected);
    // Only whether a route was tried is compared, not how often.
    EXPECT_EQ(sim->receivedCount(Role::Device, 167) > 0, c.olderTried);
    EXPECT_EQ(sim->connectionCount(Role::Relay) > 0, c.relayTried);
}

namespace {

auto Nothing = [](Fakes::DeviceSimulator&, Info&) {};
// Answering the newer login with command -100 sends the helper on to the older one, whose reply
// command 168 then carries the value under test.
auto OlderDevice(int32_t value)
{
    return [value](Fakes::DeviceSimulator& s, Info&) {
        s.forceLoginAnswer(LoginRoute::Newer, {-100, 0, 0});
        s.forceLoginAnswer(LoginRoute::Older, {168, 0, value});
    };
}
auto NewerAnswer(LoginAnswer answer)
{
    // The answer is captured by copy because the lambda runs long after this function has
    // returned.
    return [answer](Fakes::DeviceSimulator& s, Info&) { s.forceLoginAnswer(LoginRoute::Newer, answer); };
}
auto Unreachable = [](Fakes::DeviceSimulator&, Info& info) { info.ip = "127.0.0.9"; };
// The dead device address rules out the direct routes, so the relay's answer decides the result.
// With result 1400, value 0 gives 1011, while value 7 has no meaning of its own and lets 1400
// through.
auto RelayAnswer(int32_t result, int32_t value)
{
    return [result, value](Fakes::DeviceSimulator& s, Info& info) {
        info.ip = "127.0.0.9";
        s.forceLoginAnswer(LoginRoute::Relay, {31168, result, value});
    };
}

// The rows fix how an answer becomes a result. On the older route the value decides: 0 gives 1011,
// 1 and 101 both give 1012, -2 gives 1018 and -1 gives -5, while a reply command of 169 instead of
// 168 gives -4. On the newer route a refusal with 1012 ends the login even when the relay is
// allowed, whereas 1011 goes on to the relay, whose own answer then counts.
const RouteCase kRouteCases[] = {
    {"NewerLogin", true, Nothing, 1001, false, false},
    {"UnknownNewerLoginFallsBackToOlder", false,
     [](Fakes::DeviceSimulator& s, Info&) { s.forceLoginAnswer(LoginRoute::Newer, {-100, 0, 0}); }, 1001, true,
     false},
    {"Result2002WithMinus257FallsBackToOlder", false, NewerAnswer({31168, 2002, -257}), 1001, true, false},
    {"OlderValue0Is1011", false, OlderDevice(0), 1011, true, false},
    {"OlderValue1Is1012", false, OlderDevice(1), 1012, true, false},
    {"OlderValue101Is1012", false, OlderDevice(101), 1012, true, false},
    {"OlderValueMinus2Is1018", false, OlderDevice(-2), 1018, true, false},
    {"OlderValueMinus1IsMinus5", false, OlderDevice(-1), -5, true, false},
    {"OlderOtherCommandIsMinus4", false,
     [](Fakes::DeviceSimulator& s, Info&) {
         s.forceLoginAnswer(LoginRoute::Newer, {-100, 0, 0});
         s.forceLoginAnswer(LoginRoute::Older, {169, 0, 4});
     },
     -4, true, false},
    {"Refused1012StopsEveryRoute", true, [](Fakes::DeviceSimulator& s, Info&) { s.refuse(1012); }, 1012, false,
     false},
    {"Refused1011TriesTheRelay", true, NewerAnswer({31168, 1011, 0}), 1001, false, true},
    {"WrongPasswordIs1011", false, [](Fakes::DeviceSimulator& s, Info&) { s.setCredentials("admin", "other"); },
     1011, false, false},
    {"WrongPasswordRefusedByTheRelayToo", true,
     [](Fakes::DeviceSimulator& s, Info&) { s.setCredentials("admin", "other"); }, 1011, false, true},
    {"WrongUserIs1011", false, [](Fakes::DeviceSimulator& s, Info& i) { i.userName = "guest"; }, 1011, false, false},
    {"UnreachableWithoutRelayIsMinus1", false, Unreachable, -1, false, false},
    {"UnreachableGoesThroughTheRelay", true, Unreachable, 1001, false, true},
    {"DroppedConnectionIsMinus3", false,
     [](Fakes::DeviceSimulator& s, Info&) { s.setBehaviour(Role::Device, Fakes::Behaviour::Drop); }, -3, false,
     false},
    {"OtherReplyCommandIsMinus4", false, NewerAnswer({4242, 1001, 0}), -4, false, false},
    {"OtherResultPassedThrough", false, NewerAnswer({31168, 1500, 0}), 1500, false, false},
    {"RelayValue0Is1011", true, RelayAnswer(1400, 0), 1011, false, true},
    {"RelayValue1Is1012", true, RelayAnswer(1400, 1), 1012, false, true},
    {"RelayValue2Is1013", true, RelayAnswer(1400, 2), 1013, false, true},
    {"RelayValueMinus11IsMinus257", true, RelayAnswer(1400, -11), -257, false, true},
    {"RelayOtherValuePassesResult", true, RelayAnswer(1400, 7), 1400, false, true},
    {"NoRelayServerIsMinus7", true,
     [](Fakes::DeviceSimulator& s, Info& info) {
         // The listed servers are dead and the fixture's fallbacks point where nothing listens, so
         // the search runs out without one relay connection. That is why relayTried is false
         // although the relay is allowed.
         info.ip = "127.0.0.9";
         s.setRelayLists({"127.0.0.9"}, {"127.0.0.9"});
     },
     -7, false, false},
};

}  // namespace

// The row's name replaces the numeric suffix, giving names such as
// Table/LoginRoutes.ResultAndRoutesTried/NewerLogin.
INSTANTIATE_TEST_SUITE_P(Table, LoginRoutes, ::testing::ValuesIn(kRouteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the routes write into the record ----

TEST_F(LoginFixture, NewerLoginFillsTheRecord)
{
    sim->setProfile(DistinctProfile());
    LoginHelper helper(DeviceInfo(), false);
    ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);
    const LoginInfo info = helper.info();
    ExpectDescription(info);
    // Taken on this direct route only; the relay login test expects false from the same profile.
    EXPECT_TRUE(info.thermalCapable);
    EXPECT_TRUE(info.lan);
    EXPECT_FALSE(info.relay);
    EXPECT_EQ(info.ip, kDeviceAddress);
    EXPECT_TRUE(info.relayHost.empty());
}

TEST_F(LoginFixture, ConstructorReplacesCredentials)
{
    Info info = DeviceInfo();
    // The simulator would refuse these credentials, so a successful login shows that the
    // constructor's separate arguments took their place.
    info.userName = "nobody";
    info.password = "wrong";
    LoginHelper helper(info, kUser, kPassword, false);
    EXPECT_EQ(helper.Login(), LoginHelper::LoginOk);
    EXPECT_EQ(helper.info().userName, kUser);
}

TEST_F(LoginFixture, LongPasswordIsSentPreStepped)
{
    // The pre-step keeps a password of 28 characters and replaces one of 29 by text made from its
    // MD5 digest. 40 characters are past that limit, so success needs the helper and the device to
    // arrive at the same replacement.
    const std::string longPassword(40, 'x');
    sim->setCredentials(kUser, longPassword);
    LoginHelper helper(DeviceInfo(), kUser, longPassword, false);
    EXPECT_EQ(helper.Login(), LoginHelper::LoginOk);
}

TEST_F(LoginFixture, OlderLoginSendsPlainCredentialsAndTakesItsBytes)
{
    Fakes::DeviceProfile profile = DistinctProfile();
    // The bits are read after the hundreds are taken off: 102 counts as 2, which has bit 1 but not
    // bit 5.
    profile.value = 102;  // 2: bit 1
    sim->setProfile(profile);
    sim->forceLoginAnswer(LoginRoute::Newer, {-100, 0, 0});
    LoginHelper helper(DeviceInfo(), false);
    ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);

    const LoginInfo info = helper.info();
    EXPECT_TRUE(info.lan);
    EXPECT_FALSE(info.relay);
    EXPECT_EQ(info.auxByte3, 10);
    EXPECT_TRUE(info.ptzSupported());
    EXPECT_TRUE(info.flipSupported());
    EXPECT_EQ(info.auxByte6, 12);
    EXPECT_TRUE(info.auxBit1);
    EXPECT_EQ(info.session, 0);  // the older reply carries no session

    // Request 0 is the newer login that was answered with -100, request 1 the older login that
    // followed it.
    const auto requests = sim->received(Role::Device);
    ASSERT_EQ(requests.size(), 2u);
    const Fakes::PacketBytes& older = requests[1].packet;
    EXPECT_EQ(older.int32(0), 167);
    EXPECT_EQ(older.int32(4), 100);
    // User name and password are fixed 50-byte fields, so 8 + 50 puts the password at 58 and 58 +
    // 50 puts the device id at 108.
    EXPECT_EQ(older.text(8, 50), kUser);
    EXPECT_EQ(older.text(58, 50), kPassword);
    EXPECT_EQ(older.int32(108), kDeviceId);
    // Only the shape of the 19-character time is compared, so the test does not depend on the
    // moment it runs.
    EXPECT_TRUE(std::regex_match(older.raw(112, 19), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

TEST_F(LoginFixture, NewerLoginRequestLayout)
{
    LoginHelper helper(DeviceInfo(), false);
    ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);
    const Fakes::PacketBytes request = sim->received(Role::Device).at(0).packet;
    EXPECT_EQ(request.size(), 256u);
    EXPECT_EQ(request.int32(4), 1022);
    EXPECT_EQ(request.byte(8), 31);
    EXPECT_EQ(request.int32(9), 1);
    EXPECT_EQ(request.int32(13), kDeviceId);
    // The user name fills its field; a 32-byte cipher text of a short password, then zeros.
    EXPECT_EQ(request.text(49, 32), kUser);
    // The password field starts at 97 and is 159 bytes long, which ends it exactly at 256, the
    // packet size. The 11-character password is padded to 16 bytes by the first cipher pass and
    // the second adds a whole block, hence 32 bytes of cipher text and 127 zeros.
    EXPECT_EQ(request.raw(97 + 32, 159 - 32), std::string(127, '\0'));
}

TEST_F(LoginFixture, ValueBitsKeepBit5WhenBit1IsSet)
{
    struct Step {
        int32_t value;
        bool bit1;
        bool bit5;
    };
    // 34 has bits 1 and 5, 2 only bit 1: with bit 1 set, bit 5 keeps its last value.
    const Step steps[] = {{32, false, true}, {2, true, true}, {4, false, false}, {34, true, false},
                          {132, false, true}, {-98, true, true}};
    // One helper serves all the steps because bit 5 has to carry over from one login to the next;
    // a new helper for each step would lose it.
    LoginHelper helper(DeviceInfo(), false);
    Fakes::DeviceProfile profile;
    // Step by step: 32 sets bit 5; 2 has bit 1, so bit 5 stays true; 4 clears both; 34 has bit 1,
    // so its own bit 5 is ignored and false stays; 132 counts as 32 and sets bit 5 again; -98 has
    // bit 1, so true stays.
    for (const auto& step : steps) {
        profile.value = step.value;
        sim->setProfile(profile);
        ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);
        EXPECT_EQ(helper.info().auxBit1, step.bit1) << step.value;
        EXPECT_EQ(helper.info().auxBit5, step.bit5) << step.value;
    }
}

TEST_F(LoginFixture, RelayLoginFillsTheRecordFromTheAnsweringRelay)
{
    sim->setProfile(DistinctProfile());
    sim->setRelayReport({false, "relay says hi", "10.1.2.3", 3456});
    Info info = DeviceInfo();
    info.ip = kDeadAddress;
    LoginHelper helper(info, true);
    ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);

    const LoginInfo result = helper.info();
    ExpectDescription(result);
    EXPECT_FALSE(result.thermalCapable);  // not taken on this route
    EXPECT_TRUE(result.relay);
    EXPECT_FALSE(result.lan);
    EXPECT_EQ(result.relayHost, kRelayAddress);
    EXPECT_EQ(result.relayPort, relay.port);
    EXPECT_EQ(result.relayReplyText, "relay says hi");
    // The record now names the device as the relay reported it, in place of the dead address the
    // login started with.
    EXPECT_EQ(result.ip, "10.1.2.3");
    EXPECT_EQ(result.port, 3456);

    const Fakes::PacketBytes request = sim->received(Role::Relay).at(0).packet;
    EXPECT_EQ(request.size(), 520u);
    // The address text is a 50-byte field from offset 17, so the port follows at 67.
    EXPECT_EQ(request.text(17, 50), sim->relayAddressText());
    EXPECT_EQ(request.int32(67), relay.port);
}

TEST_F(LoginFixture, RelayReplyTextsStopAtTheirFields)
{
    // Both texts are longer than their fields. 40 and 50 characters must come back as 32 and 36,
    // the full widths, without running on into the bytes that follow.
    sim->setRelayReport({false, std::string(40, 't'), std::string(50, '9'), 1});
    Info info = DeviceInfo();
    info.ip = kDeadAddress;
    LoginHelper helper(info, true);
    ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);
    EXPECT_EQ(helper.info().relayReplyText, std::string(32, 't'));
    EXPECT_EQ(helper.info().ip, std::string(36, '9'));
}

TEST_F(LoginFixture, RelayOnTheSystemPortsReportsPort8800)
{
    // The relay and state services on their own ports, found through the relay list.
    const char* kOwnAddress = "127.0.88.1";
    // A second simulator on an address of its own can hold fixed ports beside the fixture's one.
    Fakes::DeviceSimulator own(kDeviceId, kUser, kPassword);
    own.listen(Role::Relay, kOwnAddress, 8800);
    own.listen(Role::State, kOwnAddress, 8900);
    own.listen(Role::Dispatch, kOwnAddress, 8000);
    // With the port overrides gone the library uses its own ports, which are the ones listened on
    // above. The dispatch host and the fallbacks have to be set again, because clearing removes
    // them too.
    YK::Utility::Config::ClearOverrides();
    YK::Utility::Config::Override("device.dispatchHost", kOwnAddress);
    PointFallbacksNowhere();

    Info info = DeviceInfo();
    info.ip = kDeadAddress;
    LoginHelper helper(info, true);
    ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);
    EXPECT_EQ(helper.info().relayHost, kOwnAddress);
    EXPECT_EQ(helper.info().relayPort, 8800);
    EXPECT_EQ(helper.GetDeviceStat().state, 1);
}

// deviceIp and lanByte are what the relay reports; expectedLan is what is left of that claim once
// the helper has compared deviceIp with the local address.
struct NetworkCase {
    const char* local;
    const char* deviceIp;
    bool lanByte;
    bool expectedLan;
};

TEST_F(LoginFixture, LocalNetworkCheckAfterRelayLogin)
{
    const NetworkCase cases[] = {
        {"192.168.1.7", "192.168.1.20", true, true},
        {"192.168.2.7", "192.168.1.20", true, false},
        {"", "192.168.1.20", true, true},               // no local address: the relay's word stands
        {"192.168.1.7", "192.168.1.20", false, false},  // the relay's word alone clears it
        {"192.168.2.7", "127.0.0.1", true, true},       // a device on this computer
    };
    for (const auto& c : cases) {
        localAddress = c.local;
        sim->setRelayReport({c.lanByte, "", c.deviceIp, 80});
        Info info = DeviceInfo();
        info.ip = kDeadAddress;
        LoginHelper helper(info, true);
        ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);
        EXPECT_EQ(helper.info().lan, c.expectedLan) << c.local << " " << c.deviceIp;
        EXPECT_TRUE(helper.info().relay);
    }
}

// ---- construction, stopping, logging ----

TEST_F(LoginFixture, DefaultHelperNamesNoDeviceAndNeverUsesTheRelay)
{
    LoginHelper helper;
    const LoginInfo info = helper.info();
    EXPECT_EQ(info.id, 0);
    EXPECT_TRUE(info.ip.empty());
    EXPECT_EQ(helper.Login(), LoginHelper::ConnectFailed);
    // Not even the relay list is asked for, so the relay is switched off here and not merely out
    // of reach.
    EXPECT_EQ(sim->connectionCount(Role::Dispatch), 0);
    EXPECT_EQ(sim->connectionCount(Role::Relay), 0);
}

TEST_F(LoginFixture, StopEndsALoginBlockedOnASilentDevice)
{
    sim->setBehaviour(Role::Device, Fakes::Behaviour::Silent);
    LoginHelper helper(DeviceInfo(), false);
    auto login = std::async(std::launch::async, [&helper] { return helper.Login(); });
    // Waits until the silent device holds the request, so that Stop meets a login blocked on the
    // reply. A stop before the login starts gives ConnectFailed instead.
    while (sim->receivedCount(Role::Device, 31167) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    helper.Stop();
    ASSERT_EQ(login.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(login.get(), LoginHelper::ReceiveFailed);
}

TEST_F(LoginFixture, StopEndsTheLoginAndEveryLaterRoute)
{
    // Unstopped, each of these logins would go on to log in through the answering relay.
    const struct {
        const char* name;
        Role silent;
        int32_t command;
        // True keeps the device's real address, so the login hangs on the direct route; false
        // sends it past the dead address to the relay routes.
        bool directRoute;
    } cases[] = {
        {"newer login", Role::Device, 31167, true},
        {"relay list", Role::Dispatch, 100, false},
        {"relay login", Role::Relay, 31167, false},
    };
    for (const auto& c : cases) {
        // Each case gets a new simulator, so the counts start at zero, and no remembered relay
        // list, which under the fixed clock would still be fresh and keep the dispatch service
        // from being asked.
        StartSimulator(kDeviceId);
        YK::Protocol::Device::LoginSeams::ForgetRelayLists();
        sim->setBehaviour(c.silent, Fakes::Behaviour::Silent);
        Info info = DeviceInfo();
        if (!c.directRoute)
            info.ip = kDeadAddress;
        LoginHelper helper(info, true);
        auto login = std::async(std::launch::async, [&helper] { return helper.Login(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim->receivedCount(c.silent, c.command) == 1; }, 5000)) << c.name;

        helper.Stop();
        EXPECT_EQ(login.wait_for(std::chrono::milliseconds(200)), std::future_status::ready) << c.name;
        EXPECT_NE(login.get(), LoginHelper::LoginOk) << c.name;
        // Only the case that hangs in the relay login has sent the relay its one request; in the
        // other two the stop must keep the login from getting there.
        EXPECT_EQ(sim->receivedCount(Role::Relay, 31167), c.silent == Role::Relay ? 1 : 0) << c.name;
        EXPECT_EQ(helper.GetDeviceStat().state, 0) << c.name << ": the helper stays stopped";
        // No connection was made, so the state 0 above comes from the stop and not from an answer
        // of the service.
        EXPECT_EQ(sim->connectionCount(Role::State), 0) << c.name;
    }
}

TEST_F(LoginFixture, StopBeforeLoginTriesNothing)
{
    // The relay is allowed here, so zero connections on all three roles show that the stop takes
    // effect before the first route.
    LoginHelper helper(DeviceInfo(), true);
    helper.Stop();
    EXPECT_EQ(helper.Login(), LoginHelper::ConnectFailed);
    for (Role role : {Role::Device, Role::Dispatch, Role::Relay})
        EXPECT_EQ(sim->connectionCount(role), 0);
}

TEST_F(LoginFixture, LogLinesNameTheDeviceButNeverThePassword)
{
    std::mutex linesLock;
    std::vector<std::string> lines;
    LoginHelper::SetLogoutFunc([&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesLock);
        lines.push_back(line);
    });
    sim->setCredentials(kUser, "other");
    Info info = DeviceInfo();
    // Refused directly and then by the relay, this login gives the lan and the mr line checked
    // below; the next one adds a failed connection without a relay.
    LoginHelper(info, true).Login();
    info.ip = kDeadAddress;
    LoginHelper(info, false).Login();
    // The callback refers to the two locals above, so it is removed before they go out of scope;
    // TearDown would do so only afterwards.
    LoginHelper::SetLogoutFunc({});

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Device:1234567 lan login result:1011");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Device:1234567 mr login result:1011"), lines.end());
    for (const auto& line : lines)
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

TEST_F(LoginFixture, LoginHelperExForwards)
{
    sim->setProfile(DistinctProfile());
    LoginHelperEx helper(DeviceInfo(), false);
    ASSERT_EQ(helper.Login(), LoginHelper::LoginOk);
    // The session comes from the simulator's profile, so finding it here shows that Login and info
    // work on the same record.
    EXPECT_EQ(helper.info().session, 0x01020304);
    EXPECT_EQ(helper.GetDeviceStat().state, 1);
}
