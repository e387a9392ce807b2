// The all-settings request against scripted replies of the device simulator.
#include "DeviceCipher.h"
#include "NVConfigFixture.h"

using namespace YK::Protocol::Device;
using Fakes::Role;
using Fakes::SettingsService;
using Item = SettingsService::Item;
using Script = SettingsService::AllConfigScript;

namespace {

// Makes an item of a chosen type filled with one repeated byte. The last member, declaredLength,
// stays unset; AnnouncedItemsThatNeverCome sets it to announce a length that differs from the
// data.
Item RawItem(uint8_t type, std::size_t size, uint8_t fill = 0)
{
    return {type, std::vector<uint8_t>(size, fill), std::nullopt};
}

// The recording shared by the tests below. Its extraValue 0x1234 has two different bytes, so a
// test can tell which of them travelled, and hasDays has no counterpart here although a day is
// set.
SettingsService::Recording SomeRecording()
{
    SettingsService::Recording record;
    record.totalMB = 64000;
    record.freeMB = 100;
    record.alarmRecord = SettingsService::kRecordOn;
    record.extraValue = 0x1234;
    record.extraByte = 7;
    record.days = {0, 0, 1, 0, 0, 0, 0};
    record.state = 2;
    return record;
}

}  // namespace

class AllConfigTest : public NVConfigFixture {
protected:
    // Installs the script before the request goes out, then runs one GetAllConfig with a fresh
    // NVConfig. The caller's info is passed through without being reset, so a test can preset
    // fields to see what a reply leaves alone, or fetch twice into the same record.
    int32_t Fetch(const Script& script, NVConfig::AllConfigInfo& info, Route route = Route::Plain,
                  bool thermalCapable = false)
    {
        settings().setAllConfigScript(script);
        auto login = Login(route);
        // Changed on the local login only, so the capability is the client's view of the device
        // and the scripted reply stays the same.
        login.thermalCapable = thermalCapable;
        NVConfig config(login);
        return config.GetAllConfig(info);
    }
};

TEST_F(AllConfigTest, NoItemsIsSuccessWithNothingReceived)
{
    NVConfig::AllConfigInfo info;
    // A marker value: with no record item in the reply, the 9 must still be there afterwards.
    info.record.totalMB = 9;
    ASSERT_EQ(Fetch(Script{}, info), NVConfig::Success);
    EXPECT_FALSE(info.hasRecord || info.hasAlarmPrompt || info.hasVersion || info.hasDateTime || info.hasThermal);
    EXPECT_EQ(info.record.totalMB, 9);
}

// Checks the bytes of the request itself. Both routes use command 365, but the direct packet holds
// little more than id and session, while the relay packet also carries the device's address and
// the credentials.
TEST_F(AllConfigTest, DirectAndRelayRequests)
{
    NVConfig::AllConfigInfo info;
    ASSERT_EQ(Fetch(Script{}, info, Route::Direct), NVConfig::Success);
    const Fakes::PacketBytes direct = Received(Role::Device, 365);
    EXPECT_EQ(direct.size(), 256u);
    EXPECT_EQ(direct.int32(4), kDeviceId);
    EXPECT_EQ(direct.byte(8), 1);
    EXPECT_EQ(direct.int32(9), kSession);
    // The session ends at byte 13 and 13 + 243 = 256, so this covers the rest of the packet.
    EXPECT_EQ(direct.raw(13, 243).find_first_not_of('\0'), std::string::npos);

    ASSERT_EQ(Fetch(Script{}, info, Route::Relay), NVConfig::Success);
    const Fakes::PacketBytes relay = Received(Role::Relay, 365);
    EXPECT_EQ(relay.int32(4), 1022);
    EXPECT_EQ(relay.text(8, 50), sim->relayAddressText());
    EXPECT_EQ(relay.int32(58), kDevicePortInRecord);
    EXPECT_EQ(relay.text(62, 32), kUser);
    // The 32 encrypted bytes at 114 follow directly on the 16 bytes at 98 that the decryption also
    // needs; both have to be read from the same packet.
    const auto password = Fakes::DeviceCipher(sim->deviceKey()).decrypt(relay.raw(114, 32), relay.raw(98, 16));
    // The result is dereferenced next, so a failed decryption must end the test here.
    ASSERT_TRUE(password.has_value());
    EXPECT_EQ(Fakes::DeviceCipher::WithoutPadding(*password), kPassword);
    EXPECT_EQ(relay.int32(222), kSession);
    EXPECT_EQ(relay.int32(226), kDeviceId);
}

// Sends stored settings through the item format and back, over a record that already holds values,
// to show which fields an item replaces, which it merges and which it does not touch.
TEST_F(AllConfigTest, StoredSettingsAsItems)
{
    SettingsService::Settings stored;
    stored.record = SomeRecording();
    stored.alarm.groupAValue = 0x1FF;
    stored.alarm.periodCount = 2;
    // Seven bytes to a slot: enabled, then hour, minute and second of the start, then of the end.
    // The second slot, 1, 20, 0, 0, 8, 0, 0, runs from 20:00:00 to 8:00:00.
    stored.alarm.periodSlots = {0, 1, 0, 0, 2, 0, 0, 1, 20, 0, 0, 8, 0, 0};
    stored.alarm.areaRows = 2;
    stored.alarm.areaCols = 2;
    stored.alarm.area = {9, 8, 7, 6};
    stored.alarm.extraFlag = 1;
    // Longer than the item's name field: 40 characters go in and 32 are expected back.
    stored.version.softwareName = std::string(40, 's');
    stored.version.hardwareVersion = "hw-1";
    stored.version.updateWord = SettingsService::kOn;
    stored.version.updateText = "update";
    stored.clock.format = 2;
    stored.clock.text = "2024-6-5 7:8:9";
    stored.clock.clockValue = 0x12345;
    settings().setSettings(stored);
    // No script at all makes the simulator build the items from the stored settings. An empty
    // Script{} is something else: a reply with no items.
    settings().setAllConfigScript(std::nullopt);

    NVConfig::AllConfigInfo info;
    // The presets hold bits above those the item carries, and these must survive: 0x7700 with the
    // low byte 0x34 gives 0x7734, and the clock's 0x70000 with 0x2345 gives 0x72345.
    info.record.extraValue = 0x7700;
    info.alarmPrompt.groupAValue = 0x100;
    info.alarmPrompt.allDay = true;
    info.dateTime.clockValue = 0x70000;
    NVConfig config(Login(Route::Plain));
    ASSERT_EQ(config.GetAllConfig(info), NVConfig::Success);
    EXPECT_TRUE(info.hasRecord && info.hasAlarmPrompt && info.hasVersion && info.hasDateTime);
    EXPECT_FALSE(info.hasThermal);

    EXPECT_EQ(info.record.totalMB, 64000);
    EXPECT_EQ(info.record.freeMB, 100);
    EXPECT_TRUE(info.record.alarmRecord);
    EXPECT_EQ(info.record.extraValue, 0x7734);  // only its low byte travels
    EXPECT_EQ(info.record.extraByte, 7);
    EXPECT_EQ(info.record.days[2], 1);
    EXPECT_FALSE(info.record.hasDays);  // not set by the item
    EXPECT_EQ(info.record.state, 2);

    EXPECT_TRUE(info.alarmPrompt.groupA);
    EXPECT_EQ(info.alarmPrompt.groupAValue, 0x1FF);
    ASSERT_EQ(info.alarmPrompt.periods.size(), 2u);
    EXPECT_EQ(info.alarmPrompt.periods.back().startHour, 20);
    EXPECT_TRUE(info.alarmPrompt.allDay);  // not computed by the item
    EXPECT_EQ(info.alarmPrompt.area, (std::vector<char>{9, 8, 7, 6}));
    EXPECT_TRUE(info.alarmPrompt.extraFlag);
    EXPECT_FALSE(info.alarmPrompt.thermalValid);

    EXPECT_EQ(info.version.softwareName, std::string(32, 's'));
    EXPECT_EQ(info.version.hardwareVersion, "hw-1");
    EXPECT_TRUE(info.version.updateAvailable);
    EXPECT_EQ(info.version.updateText, "update");

    EXPECT_EQ(info.dateTime.format, 2);
    EXPECT_EQ(info.dateTime.clockValue, 0x72345);  // the low 16 bits travel
    EXPECT_EQ(info.dateTime.year, 2024);
    EXPECT_EQ(info.dateTime.second, 9);
}

// A reply that breaks off is a failure, yet items that arrived whole before the break are already
// in the caller's record. After ReceiveFailed the has flags tell which parts were filled.
TEST_F(AllConfigTest, AnnouncedItemsThatNeverCome)
{
    Script script;
    script.items = {SettingsService::RecordItem(SomeRecording())};
    // One more than the script holds, so the client waits for a second item that is not sent.
    script.announced = 2;
    NVConfig::AllConfigInfo info;
    EXPECT_EQ(Fetch(script, info), NVConfig::ReceiveFailed);
    EXPECT_TRUE(info.hasRecord);
    EXPECT_EQ(info.record.totalMB, 64000);
    EXPECT_FALSE(info.hasAlarmPrompt);

    // An item whose data is shorter than its head says.
    Item cut = SettingsService::VersionItem({});
    cut.declaredLength = static_cast<uint16_t>(cut.data.size() + 10);
    script.items = {cut};
    // Without the reset the count of 2 would still stand, and the failure could come from the
    // missing item instead of the cut one.
    script.announced.reset();
    NVConfig::AllConfigInfo second;
    EXPECT_EQ(Fetch(script, second), NVConfig::ReceiveFailed);
    EXPECT_FALSE(second.hasVersion);
}

TEST_F(AllConfigTest, SkippedAndOversizedItemsKeepTheStreamInStep)
{
    Script script;
    // Type 5 and 7 items and a version item longer than any settings packet: each is
    // received whole, so the items after them are read where they start.
    Item longVersion = SettingsService::VersionItem({});
    // The added bytes lie behind the version fields, so the item still counts as a version and
    // hasVersion is set.
    longVersion.data.resize(1000, 'x');
    // The recording stands last on purpose: if one of the items before it were consumed with a
    // wrong length, its head would be read from the wrong place and totalMB would not be 64000.
    // Type 99 has no data, so only its head is there to step over.
    script.items = {RawItem(5, 40, 0xAA), RawItem(7, 300, 0xBB), longVersion, RawItem(99, 0),
                    SettingsService::RecordItem(SomeRecording())};
    NVConfig::AllConfigInfo info;
    ASSERT_EQ(Fetch(script, info), NVConfig::Success);
    EXPECT_TRUE(info.hasVersion);
    EXPECT_TRUE(info.hasRecord);
    EXPECT_EQ(info.record.totalMB, 64000);
    EXPECT_FALSE(info.hasAlarmPrompt || info.hasDateTime || info.hasThermal);
}

// A short item is no error: fields that lie whole within the data are taken, and the others keep
// the caller's values.
TEST_F(AllConfigTest, ShortItemsFillOnlyWhatTheyCarry)
{
    Item record = SettingsService::RecordItem(SomeRecording());
    record.data.resize(8);  // extraValue, extraByte and totalMB; freeMB is cut
    Item alarm = SettingsService::AlarmItem([] {
        SettingsService::Alarm a;
        a.periodCount = 3;
        a.periodSlots = {1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 4, 0, 0, 1, 5, 0, 0, 6, 0, 0};
        a.areaRows = 8;
        a.areaCols = 8;
        return a;
    }());
    // The slots start at byte 13, so two of them end at 27. The 28th byte is the first of the
    // third slot, which is dropped because it is not whole.
    alarm.data.resize(28);  // two whole period slots, no dimensions, no area
    Script script;
    script.items = {record, alarm};
    NVConfig::AllConfigInfo info;
    info.record.freeMB = 55;
    info.alarmPrompt.area = {1, 2};
    info.alarmPrompt.areaRows = 1;
    info.alarmPrompt.areaCols = 2;
    ASSERT_EQ(Fetch(script, info), NVConfig::Success);
    EXPECT_EQ(info.record.totalMB, 64000);
    EXPECT_EQ(info.record.freeMB, 55);
    // The count is kept as announced, so it can be larger than the number of periods in the list;
    // loops should go by periods.size().
    EXPECT_EQ(info.alarmPrompt.periodCount, 3);
    EXPECT_EQ(info.alarmPrompt.periods.size(), 2u);
    // The dimensions were cut off, so the area and its rows and columns stay the caller's.
    EXPECT_EQ(info.alarmPrompt.area, (std::vector<char>{1, 2}));
    EXPECT_EQ(info.alarmPrompt.areaRows, 1);
}

// Three fetches into one record, so each starts from what the one before left. Within the item,
// byte 11 switches the schedule, 12 is the period count, 13 to 33 are three slots, and 34 and 35
// are rows and columns.
TEST_F(AllConfigTest, AlarmItemSchedule)
{
    SettingsService::Alarm alarm;
    alarm.periodCount = 2;
    alarm.periodSlots = {0, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 4, 0, 0};
    alarm.areaRows = 1;
    alarm.areaCols = 3;
    alarm.area = {5, 6, 7};

    // Byte 11 not 1: the schedule stays as it was.
    Item off = SettingsService::AlarmItem(alarm);
    off.data[11] = 2;
    Script script;
    script.items = {off};
    NVConfig::AllConfigInfo info;
    info.alarmPrompt.periods.resize(1);
    info.alarmPrompt.area = {1};
    ASSERT_EQ(Fetch(script, info), NVConfig::Success);
    EXPECT_EQ(info.alarmPrompt.areaOn, 0);
    EXPECT_EQ(info.alarmPrompt.periods.size(), 1u);
    EXPECT_EQ(info.alarmPrompt.area, std::vector<char>{1});

    // With the area part: two periods, allDay as it was.
    script.items = {SettingsService::AlarmItem(alarm)};
    // Set against the data, as the second period is enabled. AlarmPromptCodec::Read would work out
    // false from such periods, but the item path leaves allDay alone.
    info.alarmPrompt.allDay = true;
    ASSERT_EQ(Fetch(script, info), NVConfig::Success);
    EXPECT_EQ(info.alarmPrompt.areaOn, 1);
    ASSERT_EQ(info.alarmPrompt.periods.size(), 2u);
    EXPECT_FALSE(info.alarmPrompt.periods.front().enabled);
    EXPECT_TRUE(info.alarmPrompt.periods.back().enabled);
    EXPECT_TRUE(info.alarmPrompt.allDay);
    EXPECT_EQ(info.alarmPrompt.area, (std::vector<char>{5, 6, 7}));

    // Four announced: three slots; an area beyond the item's data: none.
    Item many = SettingsService::AlarmItem(alarm);
    many.data[12] = 4;
    // 10 x 10 asks for 100 cells. Unlike dimensions that are missing, dimensions that cannot be
    // met empty the area, so the 5, 6, 7 of the fetch before must be gone.
    many.data[34] = 10;
    many.data[35] = 10;
    script.items = {many};
    ASSERT_EQ(Fetch(script, info), NVConfig::Success);
    EXPECT_EQ(info.alarmPrompt.periodCount, 4);
    EXPECT_EQ(info.alarmPrompt.periods.size(), 3u);
    EXPECT_TRUE(info.alarmPrompt.area.empty());
}

// The block is read only when the login is thermal capable and the layout word is 0 or 1. With
// layout 2 or an incapable login its fields stay at their defaults, although the item carries the
// same bytes.
TEST_F(AllConfigTest, ThermalBlockOfTheAlarmItem)
{
    SettingsService::Alarm alarm;
    // Values are two bytes, low byte first: 0x2C, 0x01 is 0x012C = 300, and 0x10, 0x00 is 16.
    alarm.thermal = {1, 0, 0x2C, 0x01, 1, 1, 1, 0x10, 0x00, 0, 1, 0};
    struct Case {
        bool capable;
        uint16_t layoutWord;
        bool read;
    };
    const Case cases[] = {{true, 1, true}, {true, 0, true}, {true, 2, false}, {false, 1, false}, {false, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.capable) + " layout " + std::to_string(c.layoutWord));
        Script script;
        script.layoutWord = c.layoutWord;
        script.items = {SettingsService::AlarmItem(alarm)};
        NVConfig::AllConfigInfo info;
        ASSERT_EQ(Fetch(script, info, Route::Plain, c.capable), NVConfig::Success);
        const auto& a = info.alarmPrompt;
        EXPECT_EQ(a.thermalValid, c.read);
        EXPECT_EQ(a.thermal1On, c.read);
        EXPECT_EQ(a.thermal1Value, c.read ? 300 : 0);
        EXPECT_EQ(a.thermal2Flag, c.read);
        EXPECT_EQ(a.thermal2Value, c.read ? 16 : 0);
        EXPECT_EQ(a.thermalFlag, c.read);
        EXPECT_FALSE(a.thermalFlag2);
    }
}

TEST_F(AllConfigTest, ThermalItem)
{
    Script script;
    // The same twelve-byte block as in the alarm item, followed by the temperature in tenths: 367
    // becomes 36.7. It is read here although Fetch leaves thermalCapable false.
    script.items = {SettingsService::ThermalItem({0, 1, 0x64, 0, 1, 0, 0, 0, 0, 1, 1, 1}, 367)};
    NVConfig::AllConfigInfo info;
    ASSERT_EQ(Fetch(script, info), NVConfig::Success);
    EXPECT_TRUE(info.hasThermal);
    EXPECT_FLOAT_EQ(info.thermal.temperature, 36.7f);
    EXPECT_FALSE(info.thermal.thermal1On);
    EXPECT_TRUE(info.thermal.thermal1Flag);
    EXPECT_EQ(info.thermal.thermal1Value, 100);
    EXPECT_TRUE(info.thermal.thermal1Flag2);
    EXPECT_TRUE(info.thermal.thermal2Flag2);
    EXPECT_TRUE(info.thermal.thermalFlag2);
}

TEST_F(AllConfigTest, HeadResults)
{
    Script refused;
    // A result in the reply's head that is not success comes back from GetAllConfig as the number
    // itself, not mapped to an error of the client.
    refused.result = 1013;
    NVConfig::AllConfigInfo info;
    EXPECT_EQ(Fetch(refused, info), 1013);

    // A request with another session is refused by the device.
    settings().setAllConfigScript(Script{});
    auto login = Login(Route::Plain);
    login.session = 1;
    NVConfig config(login);
    EXPECT_EQ(config.GetAllConfig(info), SettingsService::kRefused);

    // Another loopback address, where the simulator does not answer. The wrong session is still
    // set but plays no part, because the connection already fails.
    login.ip = "127.0.0.9";
    NVConfig unreachable(login);
    EXPECT_EQ(unreachable.GetAllConfig(info), NVConfig::ConnectFailed);
}
