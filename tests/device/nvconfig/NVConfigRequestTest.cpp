// Settings requests against the device simulator on each route: the bytes that go out,
// what comes back, the results of failed exchanges, the stubs and StopRequest.
#include "DeviceCipher.h"
#include "NVConfigFixture.h"

#include <chrono>
#include <future>
#include <thread>

using namespace YK::Protocol::Device;
using Fakes::Behaviour;
using Fakes::Role;
using Fakes::SettingsService;

namespace {

// Flags such as the alarm's groupB travel as these words, not as 1 and 0. The record modes use
// another pair, 1100 for on and 1200 for off.
constexpr int32_t kOn = 1000;
constexpr int32_t kOff = 1001;

bool AllZero(const Fakes::PacketBytes& packet, std::size_t offset, std::size_t size)
{
    // An empty range also counts as all zero, because nothing is found in it.
    return packet.raw(offset, size).find_first_not_of('\0') == std::string::npos;
}

// The relay head's password cipher: its first 12 bytes at 114, the rest of restSize at rest.
std::string RelayCipher(const Fakes::PacketBytes& in, std::size_t rest, std::size_t restSize)
{
    // Only 12 cipher bytes fit between the 16-byte key at 98 and the body at 126, so the two
    // pieces have to be joined before they can be decrypted.
    return in.raw(114, 12) + in.raw(rest, restSize);
}

}  // namespace

// Adds the relay head check that the relay tests share. It decrypts the password with the
// simulator's key, so the cipher is judged by its content and not by its bytes.
class NVConfigRequestTest : public NVConfigFixture {
protected:
    // Checks the relay head a request carries, and that its cipher of cipherSize bytes
    // (first 12 in the head, the rest at rest) is the password's, after the pre-step.
    void ExpectRelayHead(const Fakes::PacketBytes& in, int32_t command, std::size_t rest, std::size_t cipherSize,
                         const std::string& password)
    {
        EXPECT_EQ(in.int32(0), command);
        EXPECT_EQ(in.int32(4), 1022);
        EXPECT_EQ(in.text(8, 50), sim->relayAddressText());
        // The address text must not be longer than its 50-byte field, since the subtraction is
        // unsigned and would wrap.
        EXPECT_TRUE(AllZero(in, 8 + sim->relayAddressText().size(), 50 - sim->relayAddressText().size()));
        EXPECT_EQ(in.int32(58), kDevicePortInRecord);
        EXPECT_EQ(in.text(62, 32), kUser);
        EXPECT_EQ(in.raw(94, 4), std::string("\x7F\x6F\x5F\x64", 4));
        // The key for this packet travels in the head itself, in the 16 bytes right before the
        // first cipher piece.
        const std::string key = in.raw(98, 16);
        const auto plain = Fakes::DeviceCipher(sim->deviceKey()).decrypt(RelayCipher(in, rest, cipherSize - 12), key);
        // A fatal check inside a helper leaves only the helper. The calling test goes on with its
        // next line.
        ASSERT_TRUE(plain.has_value());
        EXPECT_EQ(Fakes::DeviceCipher::WithoutPadding(*plain), Fakes::DeviceCipher::StoredPassword(password));
        // The cipher rest must be the last thing in the packet. For a rest at 130 and a cipher of
        // 32 bytes, 20 bytes follow there and zeros have to run from 150 to the end.
        EXPECT_TRUE(AllZero(in, rest + cipherSize - 12, in.size() - (rest + cipherSize - 12)));
    }
};

// Reads and then writes the recording settings with one client. Both packets are 412 bytes and
// carry name and password as plain text at 4 and 36.
TEST_F(NVConfigRequestTest, DirectRouteCarriesTheLoginBlock)
{
    SettingsService::Settings stored;
    stored.record.totalMB = 30000;
    stored.record.freeMB = 1200;
    stored.record.days = {1, 0, 0, 0, 0, 0, 0};
    settings().setSettings(stored);

    NVConfig config(Login(Route::Direct));
    NVConfig::RecordInfo record;
    ASSERT_EQ(config.GetConfig(record), NVConfig::Success);
    EXPECT_EQ(record.totalMB, 30000);
    EXPECT_EQ(record.freeMB, 1200);
    EXPECT_TRUE(record.hasDays);
    EXPECT_TRUE(record.autoRecord);

    const Fakes::PacketBytes read = Received(Role::Device, 113);
    EXPECT_EQ(read.size(), 412u);
    EXPECT_EQ(read.text(4, 32), kUser);
    EXPECT_EQ(read.text(36, 32), kPassword);
    EXPECT_EQ(read.int32(68), kDeviceId);
    // The read has no body: after the device id at 68, which ends at 72, only zeros may follow.
    EXPECT_TRUE(AllZero(read, 72, 412 - 72));

    // The record filled by the read is changed and sent back, so each value set here can be found
    // again at its own offset below.
    record.autoRecord = false;
    record.alarmRecord = true;
    record.param = 7;
    record.param2 = 9;
    record.recordAudio = true;
    ASSERT_EQ(config.SetConfig(record), NVConfig::Success);
    const Fakes::PacketBytes write = Received(Role::Device, 114);
    EXPECT_EQ(write.size(), 412u);
    EXPECT_EQ(write.text(4, 32), kUser);
    EXPECT_EQ(write.text(36, 32), kPassword);
    // In a write the body starts at 68, where the read had the device id. Off goes out as 1200 and
    // on as 1100.
    EXPECT_EQ(write.int32(68), 1200);
    EXPECT_EQ(write.int32(72), 1100);
    EXPECT_EQ(write.int32(76), 7);
    // The id comes twice, inside the body at 80 and again behind it at 88. The two 16-bit values
    // at 84 and 86 fill the gap.
    EXPECT_EQ(write.int32(80), kDeviceId);
    EXPECT_EQ(write.uint16(84), 9);
    EXPECT_EQ(write.uint16(86), 1000);
    EXPECT_EQ(write.int32(88), kDeviceId);
    EXPECT_TRUE(AllZero(write, 92, 412 - 92));

    // Checks the other end as well: the simulator must have understood the offsets and kept the
    // values.
    const SettingsService::Recording kept = settings().settings().record;
    EXPECT_EQ(kept.autoRecord, 1200);
    EXPECT_EQ(kept.alarmRecord, 1100);
    EXPECT_EQ(kept.recordAudio, 1000);
}

// Plain packets are 256 bytes and identify the client by device id and session, without name or
// password. Their body starts at 13, right after the session at 9.
TEST_F(NVConfigRequestTest, PlainRouteCarriesTheSession)
{
    SettingsService::Settings stored;
    stored.alarm.periodCount = 1;
    // The first byte of a slot says whether the period is enabled and the second is its start
    // hour, here 20.
    stored.alarm.periodSlots = {1, 20, 0, 0, 8, 0, 0};
    stored.alarm.areaRows = 2;
    stored.alarm.areaCols = 3;
    stored.alarm.area = {1, 2, 3, 4, 5, 6};
    settings().setSettings(stored);

    NVConfig config(Login(Route::Plain));
    NVConfig::AlarmPromptInfo alarm;
    ASSERT_EQ(config.GetConfig(alarm), NVConfig::Success);
    EXPECT_TRUE(alarm.groupA);
    EXPECT_TRUE(alarm.alarmSound);
    // One enabled period is enough for the alarm not to count as all day.
    EXPECT_FALSE(alarm.allDay);
    ASSERT_EQ(alarm.periods.size(), 1u);
    EXPECT_EQ(alarm.periods.front().startHour, 20);
    EXPECT_EQ(alarm.area, (std::vector<char>{1, 2, 3, 4, 5, 6}));

    const Fakes::PacketBytes read = Received(Role::Device, 321);
    EXPECT_EQ(read.size(), 256u);
    EXPECT_EQ(read.int32(4), kDeviceId);
    EXPECT_EQ(read.byte(8), 20);
    EXPECT_EQ(read.int32(9), kSession);
    EXPECT_TRUE(AllZero(read, 13, 256 - 13));

    alarm.groupB = true;
    alarm.groupBValue = 3;
    alarm.groupCFlag2 = true;
    alarm.extraFlag2 = true;
    alarm.allDay = true;
    ASSERT_EQ(config.SetConfig(alarm), NVConfig::Success);
    const Fakes::PacketBytes write = Received(Role::Device, 322);
    EXPECT_EQ(write.size(), 256u);
    EXPECT_EQ(write.int32(4), kDeviceId);
    EXPECT_EQ(write.byte(8), 20);
    EXPECT_EQ(write.int32(9), kSession);
    EXPECT_EQ(write.int32(13), kOn);
    EXPECT_EQ(write.int32(29), kOn);
    EXPECT_EQ(write.int32(33), 3);
    EXPECT_EQ(write.int32(37), kOn);
    EXPECT_EQ(write.int32(49), kOn);
    EXPECT_EQ(write.byte(53), 0);
    EXPECT_EQ(write.byte(54), 1);
    EXPECT_EQ(write.byte(57), 1);
    EXPECT_EQ(write.byte(58), 1);
    // Only the enabled byte changes from 1 to 0; the stored times are still sent. The explicit
    // length is needed because the literal contains zero bytes.
    EXPECT_EQ(write.raw(59, 7), std::string("\0\x14\0\0\x08\0\0", 7));  // all day: sent disabled
    // The area starts 21 bytes after the first slot, which is room for three slots of seven bytes,
    // although only one is used here.
    EXPECT_EQ(write.raw(80, 6), std::string("\1\2\3\4\5\6", 6));
    EXPECT_TRUE(AllZero(write, 86, 256 - 86));
}

// Runs the same relay read with two password lengths, because the length of the cipher decides how
// much of it lands behind the device id.
TEST_F(NVConfigRequestTest, RelayReadCarriesTheCipherAroundTheDeviceId)
{
    struct Case {
        const char* name;
        std::string password;
        std::size_t cipherSize;
    };
    // Of a 32-byte cipher 20 bytes are left for offset 130, of a 48-byte one 36, so the zeros
    // begin at 150 or at 166.
    const Case cases[] = {
        {"10 characters", kPassword, 32},
        {"40 characters: the pre-step's 24", std::string(40, 'p'), 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Received expects exactly one request of a command, so the packets of the previous case
        // have to go first.
        sim->clearRecords();
        // The simulator's password has to follow the case, or it would refuse the login.
        sim->setCredentials(kUser, c.password);
        SettingsService::Settings stored;
        stored.version.softwareName = "cam";
        stored.version.softwareVersion = "2.1";
        settings().setSettings(stored);

        NVConfig config(Login(Route::Relay, c.password));
        NVConfig::VersionInfo version;
        ASSERT_EQ(config.GetConfig(version), NVConfig::Success);
        EXPECT_EQ(version.softwareName, "cam");
        EXPECT_EQ(version.softwareVersion, "2.1");

        const Fakes::PacketBytes read = Received(Role::Relay, 119);
        EXPECT_EQ(read.size(), 256u);
        EXPECT_EQ(read.int32(126), kDeviceId);
        ExpectRelayHead(read, 119, 130, c.cipherSize, c.password);
        // The login also names a device address, but on this route the client must talk to the
        // relay alone.
        EXPECT_EQ(sim->connectionCount(Role::Device), 0);
    }
}

// Sends three writes whose bodies differ in length. The cipher rest has no fixed place: it moves
// to 146, 261 and 198, each time directly behind the body.
TEST_F(NVConfigRequestTest, RelayWritesPutTheCipherRestBehindTheirBody)
{
    NVConfig config(Login(Route::Relay));

    NVConfig::RecordInfo record;
    record.autoRecord = true;
    ASSERT_EQ(config.SetConfig(record), NVConfig::Success);
    const Fakes::PacketBytes recordWrite = Received(Role::Relay, 114);
    EXPECT_EQ(recordWrite.size(), 256u);
    EXPECT_EQ(recordWrite.int32(126), 1100);
    // Behind the head the record body keeps the order of the direct write: modes at 126 and up,
    // the id 12 bytes later, the audio flag 6 bytes after that.
    EXPECT_EQ(recordWrite.int32(138), kDeviceId);
    EXPECT_EQ(recordWrite.uint16(144), kOff);
    ExpectRelayHead(recordWrite, 114, 146, 32, kPassword);

    // The body runs to byte 260, so the whole 412-byte buffer goes out and the cipher
    // rest follows at 261.
    NVConfig::AlarmPromptInfo alarm;
    alarm.area.assign(64, 0x33);
    ASSERT_EQ(config.SetConfig(alarm), NVConfig::Success);
    const Fakes::PacketBytes alarmWrite = Received(Role::Relay, 122);
    EXPECT_EQ(alarmWrite.size(), 412u);
    EXPECT_EQ(alarmWrite.int32(170), kDeviceId);
    EXPECT_EQ(alarmWrite.raw(197, 64), std::string(64, 0x33));
    ExpectRelayHead(alarmWrite, 122, 261, 32, kPassword);
    // The simulator must also have put the area together correctly from the larger packet.
    EXPECT_EQ(settings().settings().alarm.area, std::vector<uint8_t>(64, 0x33));

    // The new password shares the head's second key; the current one's rest follows at 198.
    NVConfig::AccountInfo account;
    account.deviceID = 42;
    account.username = "operator";
    account.password = "new-pass-15char";
    ASSERT_EQ(config.SetConfig(account), NVConfig::Success);
    const Fakes::PacketBytes accountWrite = Received(Role::Relay, 118);
    EXPECT_EQ(accountWrite.size(), 256u);
    EXPECT_EQ(accountWrite.int32(126), 42);
    EXPECT_EQ(accountWrite.text(130, 32), "operator");
    // The slot for the new password is exactly 32 bytes, from 162 up to the device id at 194.
    const auto newPassword =
        Fakes::DeviceCipher(sim->deviceKey()).decrypt(accountWrite.raw(162, 32), accountWrite.raw(98, 16));
    ASSERT_TRUE(newPassword.has_value());
    // The new password is compared as typed, while the current one in the head is compared in its
    // StoredPassword form.
    EXPECT_EQ(Fakes::DeviceCipher::WithoutPadding(*newPassword), "new-pass-15char");
    EXPECT_EQ(accountWrite.int32(194), kDeviceId);
    ExpectRelayHead(accountWrite, 118, 198, 32, kPassword);
    // From here on the simulator expects the new credentials while config still holds a login with
    // the old ones, so the account write has to be the last of the three.
    EXPECT_EQ(sim->userName(), "operator");
    EXPECT_EQ(sim->password(), "new-pass-15char");
}

// A new password of 15 characters fits the 32-byte slot of the relay write, as the test above
// shows. 16 is the first length that must be refused, and 29 is refused in the same way.
TEST_F(NVConfigRequestTest, RelayAccountWriteRefusesAPasswordItWouldCut)
{
    NVConfig config(Login(Route::Relay));
    for (const std::string& password : {std::string(16, 'x'), std::string(29, 'y')}) {
        NVConfig::AccountInfo account;
        account.deviceID = kDeviceId;
        account.username = kUser;
        account.password = password;
        EXPECT_EQ(config.SetConfig(account), NVConfig::NotSupported) << password.size();
    }
    // The refusal has to come before connecting, so that no shortened password can ever reach the
    // device.
    EXPECT_TRUE(NoConnection());
    EXPECT_EQ(sim->password(), kPassword);
}

// Neither write to the device itself has the relay's length limit, so the same 30-character
// password goes through both, once as plain text and once encrypted.
TEST_F(NVConfigRequestTest, AccountWriteOnTheDirectRoutes)
{
    NVConfig::AccountInfo account;
    account.deviceID = 77;
    account.username = "operator";
    account.password = "new-password-with-30-chars-xyz";

    NVConfig direct(Login(Route::Direct));
    ASSERT_EQ(direct.SetConfig(account), NVConfig::Success);
    const Fakes::PacketBytes block = Received(Role::Device, 118);
    // Two ids are in play: the one at 68 belongs to the login, the one at 136 to the account being
    // written.
    EXPECT_EQ(block.int32(68), kDeviceId);
    EXPECT_EQ(block.text(72, 32), "operator");
    EXPECT_EQ(block.text(104, 32), account.password);
    EXPECT_EQ(block.int32(136), 77);
    EXPECT_TRUE(AllZero(block, 140, 412 - 140));
    EXPECT_EQ(sim->userName(), "operator");

    // The plain write carries the whole cipher of the pre-stepped password.
    sim->setCredentials(kUser, kPassword);
    // The direct write replaced the simulator's user name and password, so they are put back
    // before the second client starts.
    NVConfig plain(Login(Route::Plain));
    ASSERT_EQ(plain.SetConfig(account), NVConfig::Success);
    const Fakes::PacketBytes write = Received(Role::Device, 318);
    EXPECT_EQ(write.text(13, 32), "operator");
    // The key sits at 45, right behind the 32-byte user name, and the cipher at 61. Its 48 bytes
    // end at 109, where the zeros begin.
    const auto decrypted = Fakes::DeviceCipher(sim->deviceKey()).decrypt(write.raw(61, 48), write.raw(45, 16));
    ASSERT_TRUE(decrypted.has_value());
    EXPECT_EQ(Fakes::DeviceCipher::WithoutPadding(*decrypted), Fakes::DeviceCipher::StoredPassword(account.password));
    EXPECT_TRUE(AllZero(write, 109, 256 - 109));
    // The device is left with the StoredPassword form here, not with the text as it was typed.
    EXPECT_EQ(sim->password(), Fakes::DeviceCipher::StoredPassword(account.password));
}

// An account word outside 1 to 5 is no error: the read succeeds but leaves the caller's account as
// it was.
TEST_F(NVConfigRequestTest, AccountReadFillsOnlyForAccountsOneToFive)
{
    struct Case {
        Route route;
        int32_t accountWord;
        bool filled;
        bool password;
    };
    // 1 and 5 are the ends of the accepted range, 0 and 6 the nearest values outside it. The plain
    // route fills id and name but not the password.
    const Case cases[] = {
        {Route::Direct, 1, true, true}, {Route::Relay, 5, true, true}, {Route::Plain, 3, true, false},
        {Route::Direct, 0, false, false}, {Route::Plain, 6, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.route)) + " " + std::to_string(c.accountWord));
        SettingsService::Settings stored;
        stored.accountWord = c.accountWord;
        settings().setSettings(stored);
        NVConfig config(Login(c.route));
        NVConfig::AccountInfo account;
        // These starting values cannot come from the simulator, so a field that still holds them
        // was not written.
        account.deviceID = -1;
        account.username = "before";
        account.password = "before";
        ASSERT_EQ(config.GetConfig(account), NVConfig::Success);
        EXPECT_EQ(account.deviceID, c.filled ? kDeviceId : -1);
        EXPECT_EQ(account.username, c.filled ? kUser : "before");
        EXPECT_EQ(account.password, c.password ? kPassword : "before");
    }
}

// Formats once on each route with the three different commands, then checks that a wrong reply
// command is noticed.
TEST_F(NVConfigRequestTest, FormatOnEachRoute)
{
    NVConfig relayConfig(Login(Route::Relay));
    ASSERT_EQ(relayConfig.FormatSDCard(), NVConfig::Success);
    const Fakes::PacketBytes relayFormat = Received(Role::Relay, 881);
    EXPECT_EQ(relayFormat.size(), 256u);
    EXPECT_EQ(relayFormat.int32(126), kDeviceId);
    // The relay has its own format command and carries the direct route's command, 141, in the
    // body behind the device id.
    EXPECT_EQ(relayFormat.int32(130), 141);
    EXPECT_TRUE(AllZero(relayFormat, 134, 216 - 134));
    // The cipher rest stays at 216 here, with zeros in between, although the body already ends at
    // 134.
    ExpectRelayHead(relayFormat, 881, 216, 32, kPassword);

    NVConfig direct(Login(Route::Direct));
    ASSERT_EQ(direct.FormatSDCard(), NVConfig::Success);
    const Fakes::PacketBytes directFormat = Received(Role::Device, 141);
    EXPECT_EQ(directFormat.size(), 412u);
    EXPECT_EQ(directFormat.int32(68), kDeviceId);

    NVConfig plain(Login(Route::Plain));
    ASSERT_EQ(plain.FormatSDCard(), NVConfig::Success);
    // The plain command is the direct one plus 200: 141 becomes 341, just as 113 becomes 313 and
    // 118 becomes 318.
    const Fakes::PacketBytes plainFormat = Received(Role::Device, 341);
    EXPECT_EQ(plainFormat.int32(9), kSession);
    EXPECT_TRUE(AllZero(plainFormat, 13, 256 - 13));
    // One format for each route must have been counted. This has to be checked before the relay
    // format is sent again below.
    EXPECT_EQ(settings().formatCount(), 3);

    // The relay format's reply is 241, not 981.
    settings().setAnswer(881, {981, {}, {}});
    EXPECT_EQ(relayConfig.FormatSDCard(), NVConfig::UnexpectedReply);
}

// Each case spoils one part of the reply and names the result the caller must see.
TEST_F(NVConfigRequestTest, FailedExchanges)
{
    struct Case {
        const char* name;
        Route route;
        int32_t command;
        SettingsService::Answer answer;
        int32_t expected;
    };
    // An answer can replace the reply's command, its result with the device code, and the number
    // of bytes sent. A device code such as 77 wins over the result 1012, but the code 1001 does
    // not, so the result itself is returned.
    const Case cases[] = {
        {"device code", Route::Relay, 113, {{}, std::pair{1012, 77}, {}}, 77},
        {"device code 1001 under a failed result", Route::Direct, 113, {{}, std::pair{1012, 1001}, {}}, 1012},
        {"another command", Route::Direct, 113, {999, {}, {}}, NVConfig::UnexpectedReply},
        {"200 of 256 bytes", Route::Plain, 313, {{}, {}, 200}, NVConfig::ReceiveFailed},
        {"nothing", Route::Relay, 113, {{}, {}, 0}, NVConfig::ReceiveFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers stay set until cleared, so one case would otherwise leak into the next.
        settings().clearAnswers();
        settings().setAnswer(c.command, c.answer);
        NVConfig config(Login(c.route));
        NVConfig::RecordInfo record;
        record.totalMB = 5;
        EXPECT_EQ(config.GetConfig(record), c.expected);
        EXPECT_EQ(record.totalMB, 5);  // a failed read leaves the record
    }
    settings().clearAnswers();

    // A write's device code as well.
    settings().setAnswer(Fakes::FakeServer::kAnyCommand, {{}, std::pair{1011, 88}, {}});
    NVConfig plain(Login(Route::Plain));
    // The answer is set for any command, so it also meets this write. As with a read, the device
    // code 88 wins over the result 1011.
    EXPECT_EQ(plain.SetConfig(NVConfig::RecordInfo{}), 88);

    // Wrong credentials: the simulator refuses with 1011 at 4 and 8.
    settings().clearAnswers();
    NVConfig wrong(Login(Route::Direct, "wrong"));
    NVConfig::VersionInfo version;
    EXPECT_EQ(wrong.GetConfig(version), 1011);

    // Nobody listens.
    auto login = Login(Route::Relay);
    login.relayHost = "127.0.0.9";
    NVConfig unreachable(login);
    EXPECT_EQ(unreachable.GetConfig(version), NVConfig::ConnectFailed);
    login.relayHost.clear();
    NVConfig noHost(login);
    EXPECT_EQ(noHost.GetConfig(version), NVConfig::ConnectFailed);
}

// These calls must be settled from the login alone, before any socket is opened. NothingSent and
// NotSupported are kept apart as two different answers.
TEST_F(NVConfigRequestTest, ClockAndThermalRequestsThatOpenNoConnection)
{
    for (const Route route : {Route::Relay, Route::Direct, Route::Plain}) {
        SCOPED_TRACE(static_cast<int>(route));
        NVConfig config(Login(route));
        NVConfig::ThermalInfo thermal;
        EXPECT_EQ(config.GetConfig(thermal), NVConfig::NotSupported);
        // The stream operators have to give the same results as GetConfig and SetConfig.
        EXPECT_EQ(config >> thermal, NVConfig::NotSupported);
        EXPECT_EQ(config.SetConfig(thermal), NVConfig::NotSupported);
        NVConfig::DateTimeInfo clock;
        if (route != Route::Plain) {
            // The year is a marker: it must survive, since no reply exists that could fill the
            // clock.
            clock.year = 1999;
            EXPECT_EQ(config.GetConfig(clock), NVConfig::NothingSent);
            EXPECT_EQ(clock.year, 1999);
            EXPECT_EQ(config.SetConfig(clock), NVConfig::NothingSent);
        } else {
            // The plain clock write's command is not known: nothing goes out.
            EXPECT_EQ(config << clock, NVConfig::NotSupported);
        }
    }
    EXPECT_TRUE(NoConnection());
}

TEST_F(NVConfigRequestTest, PlainClockRead)
{
    SettingsService::Settings stored;
    stored.clock.format = 1;
    // With format 1 the day comes first. Both 5 and 6 could be a month, so swapped fields would
    // not fail to read, only show up as wrong values below.
    stored.clock.text = "5/6/2024 7:08:09";
    stored.clock.clockValue = 480;
    stored.clock.clockFlag = 1;
    settings().setSettings(stored);
    NVConfig config(Login(Route::Plain));
    NVConfig::DateTimeInfo clock;
    ASSERT_EQ(config >> clock, NVConfig::Success);
    EXPECT_EQ(Received(Role::Device, 315).int32(9), kSession);
    EXPECT_EQ(clock.day, 5);
    EXPECT_EQ(clock.month, 6);
    EXPECT_EQ(clock.year, 2024);
    EXPECT_EQ(clock.hour, 7);
    EXPECT_EQ(clock.minute, 8);
    EXPECT_EQ(clock.second, 9);
    EXPECT_EQ(clock.clockValue, 480);
    EXPECT_EQ(clock.clockFlag, 1);
}

TEST_F(NVConfigRequestTest, StopRequestEndsABlockedReadAtOnce)
{
    // The device takes the request but never answers, so the read blocks until it is stopped or
    // times out.
    sim->setBehaviour(Role::Device, Behaviour::Silent, 313);
    NVConfig config(Login(Route::Plain));
    config.StopRequest();  // nothing stored yet: nothing to stop

    // One deadline, four seconds from here, covers both waiting for the request to arrive and
    // waiting for the read to end.
    const auto started = std::chrono::steady_clock::now();
    // The task uses config by reference. The future is declared after config and its destructor
    // waits for the task, so config outlives the read even if a check below leaves the test early.
    auto read = std::async(std::launch::async, [&config] {
        NVConfig::RecordInfo record;
        return config.GetConfig(record);
    });
    // The request is in the device's hands before the stop.
    const auto deadline = started + std::chrono::seconds(4);
    while (sim->receivedCount(Role::Device, 313) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Without this check a stop could come before there is anything to stop, and the test would
    // prove nothing.
    ASSERT_EQ(sim->receivedCount(Role::Device, 313), 1);
    config.StopRequest();
    ASSERT_EQ(read.wait_until(deadline), std::future_status::ready) << "the read waited for its own deadline";
    // A stopped read has no result of its own: the caller sees the same one as for a broken
    // connection.
    EXPECT_EQ(read.get(), NVConfig::ReceiveFailed);
}

// Building a client and stopping it unused must not connect; only a request may do so.
TEST_F(NVConfigRequestTest, MakeAndDestroyOpensNoConnection)
{
    for (const Route route : {Route::Relay, Route::Direct, Route::Plain}) {
        NVConfig config(Login(route));
        config.StopRequest();
    }
    EXPECT_TRUE(NoConnection());
}
