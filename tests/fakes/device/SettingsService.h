#pragma once
// The camera's settings: the account, the alarm prompt, the recording plan, the version
// texts and the clock, the memory-card format and the all-settings request, in the three
// request forms a client uses:
//   login block (Device role, 412 bytes): 0 command, 4 user name (32), 36 password in
//       plain text (32), then the request's own fields;
//   plain (Device role, 256 bytes): 0 command, 4 device id, 8 marker 20, 9 login session,
//       fields from 13;
//   relay (Relay role, 256 bytes; the alarm write 412): 0 command, 4 client code 1022,
//       8 relay address text (50), 58 port, 62 user name (32), 94 cipher marker 7F 6F 5F 64,
//       98 second key (16), 114 the first 12 bytes of the password cipher, 126 the
//       request's fields, then the rest of the cipher (reads from 130).
// Commands (reply = command + 100):
//   login block and relay: 117/118 account, 121/122 alarm, 113/114 recording, 119 versions;
//   plain: 317/318, 321/322, 313/314, 319, 315 clock read;
//   format: 141 (login block), 341 (plain), 881 with 141 at 130 (relay); replies 241/441;
//   all settings 365 (plain form with marker 1, or the relay form with the whole cipher at
//   114, session at 222 and device id at 226): a 12-byte head 465 (4 result, 8 layout
//   word, 10 item count), then items of a 5-byte head (2 type, 3 data length) and data.
// Reads answer with 412 bytes (plain 256), writes with 256 (relay), 412 (login block) or
// 32 (plain). The device keeps what it is told: a write changes the stored settings, an
// account write the simulator's credentials.
//
// A request whose credentials, device id, session or relay address text do not check out
// is answered with its reply command and 1011 at 4 and 8.
//
// Test controls: the stored settings, a scripted all-settings reply, and per command (or
// kAnyCommand) an answer with another result pair, another reply command or only the
// first bytes of the reply (the connection closes after them). To stay silent, use
// setBehaviour(role, Behaviour::Silent, command) of the server.
#include "DeviceSimulator.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Fakes {

class SettingsService {
public:
    static constexpr int32_t kOn = 1000;
    static constexpr int32_t kOff = 1001;
    static constexpr int32_t kRecordOn = 1100;
    static constexpr int32_t kRecordOff = 1200;
    static constexpr int32_t kSuccess = 1001;
    static constexpr int32_t kRefused = 1011;

    static constexpr int32_t kAllConfig = 365;
    static constexpr int32_t kAllConfigReply = 465;
    static constexpr int32_t kRelayFormat = 881;
    static constexpr int32_t kFormat = 141;
    static constexpr int32_t kPlainFormat = 341;

    // Switches are kept as the words the wire carries (kOn / kOff).
    struct Alarm {
        int32_t groupA = kOn;
        int32_t groupAFlag = kOff;
        int32_t alarmSound = kOn;
        int32_t groupAValue = 0;
        int32_t groupB = kOff;
        int32_t groupBValue = 0;
        int32_t groupC = kOn;
        int32_t alarmOn = kOn;
        int32_t groupCFlag = kOff;
        int32_t groupCFlag2 = kOff;
        int32_t groupCFlag3 = kOff;
        uint8_t areaOn = 1;
        int8_t periodCount = 0;
        std::array<uint8_t, 21> periodSlots{};  // three periods: enabled, start h m s, end h m s
        int8_t areaRows = 0;
        int8_t areaCols = 0;
        std::vector<uint8_t> area;  // sent as far as the reply has room
        uint8_t extraFlag = 0;
        uint8_t extraFlag2 = 0;
        uint8_t thermalValid = 0;
        std::array<uint8_t, 12> thermal{};  // the thermal block as the plain write carries it
    };

    struct Recording {
        int32_t autoRecord = kRecordOn;
        int32_t alarmRecord = kRecordOff;
        int32_t param = 0;
        int32_t totalMB = 0;
        int32_t freeMB = 0;
        std::array<uint8_t, 7> days{};
        uint16_t param2 = 0;
        uint16_t recordAudio = static_cast<uint16_t>(kOff);
        int16_t extraValue = 0;
        uint8_t state = 0;
        uint8_t extraByte = 0;  // all-settings item only
    };

    struct Versions {
        std::string softwareName;
        std::string softwareVersion;
        std::string otherName;
        std::string otherVersion;
        std::string hardwareName;
        std::string hardwareVersion;
        int8_t updateMarker = 0;
        int32_t updateWord = kOff;
        std::string updateText;
    };

    struct Clock {
        int32_t format = 2;
        std::string text;  // as the device writes it
        int32_t clockValue = 0;
        uint8_t clockFlag = 0;
    };

    struct Settings {
        int32_t accountWord = 1;  // the account read fills a client's record only for 1..5
        Alarm alarm;
        Recording record;
        Versions version;
        Clock clock;
        uint16_t temperatureTenths = 0;  // thermal item
        uint16_t layoutWord = 2;         // all-settings head: below 2 the alarm item has the thermal block
    };

    // How to answer one command instead of the usual reply.
    struct Answer {
        std::optional<int32_t> replyCommand;
        std::optional<std::pair<int32_t, int32_t>> result;  // words at 4 and 8
        std::optional<std::size_t> length;                  // bytes sent before the connection closes
    };

    struct Item {
        uint8_t type = 0;
        std::vector<uint8_t> data;
        std::optional<uint16_t> declaredLength;  // head's length word when it should lie
    };

    // A scripted all-settings reply. The connection closes after it, so a reply that
    // announces more than it carries ends at once.
    struct AllConfigScript {
        int32_t result = kSuccess;
        uint16_t layoutWord = 2;
        std::optional<uint16_t> announced;  // item count in the head; default: items.size()
        std::vector<Item> items;
    };

    explicit SettingsService(DeviceSimulator& simulator);

    // Any thread.
    void setSettings(const Settings& settings);
    // Any thread.
    Settings settings() const;
    // Any thread. command may be FakeServer::kAnyCommand; a specific entry wins.
    void setAnswer(int32_t command, const Answer& answer);
    // Any thread.
    void clearAnswers();
    // Any thread. Without a script the reply carries the stored settings as items 2, 3, 4,
    // 6 and, on a thermal device, 8.
    void setAllConfigScript(std::optional<AllConfigScript> script);
    // Any thread. Formats accepted so far.
    int formatCount() const;

    // Any thread. Item data made from settings, the way the device sends them.
    static Item RecordItem(const Recording& record);
    static Item AlarmItem(const Alarm& alarm);
    static Item VersionItem(const Versions& version);
    static Item ClockItem(const Clock& clock);
    static Item ThermalItem(const std::array<uint8_t, 12>& block, uint16_t temperatureTenths);

private:
    enum class Form { LoginBlock, Plain, Relay };
    enum class Kind { AccountRead, AccountWrite, AlarmRead, AlarmWrite, RecordRead, RecordWrite, VersionRead,
                      ClockRead, Format };

    void registerCommand(Role role, int32_t command, std::size_t size, Form form, Kind kind);
    void serve(Form form, Kind kind, const Request& request, Connection& connection);
    void allConfig(Form form, const Request& request, Connection& connection);
    // Whether the request's credentials, ids and session are the device's.
    bool authorised(Form form, Kind kind, const PacketBytes& in) const;
    bool relayHeadValid(const PacketBytes& in, const std::string& cipherField) const;
    bool thermalCapable() const;
    // Applies a write to the stored settings; false when its fields do not decode.
    bool applyWrite(Form form, Kind kind, const PacketBytes& in);
    void fillRead(Form form, Kind kind, PacketBytes& reply, const Settings& settings) const;
    void send(int32_t command, PacketBytes reply, Connection& connection) const;

    DeviceSimulator& m_simulator;

    mutable std::mutex m_lock;  // guards every field below
    Settings m_settings;
    std::map<int32_t, Answer> m_answers;
    std::optional<AllConfigScript> m_script;
    int m_formats = 0;
};

}  // namespace Fakes
