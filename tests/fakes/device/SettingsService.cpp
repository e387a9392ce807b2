/*
 * Plays the settings side of a device: it answers reads and writes of account, alarm, recording,
 * version and clock settings, counts formats and sends all settings in one reply. The same setting
 * can arrive in up to three forms (plain, login block, relay) that differ in field offsets and in
 * how the client proves itself, so tables of offsets pick the layout. A single request runs
 * through serve: authorised, applyWrite, fillRead for non-writes, then send, which applies any
 * answer a test has set. The all-settings request has its own path in allConfig. Settings,
 * answers, script and format count are shared under m_lock.
 */
#include "SettingsService.h"

#include "DeviceCipher.h"

#include <algorithm>

namespace Fakes {

namespace {

constexpr int32_t kClientCode = 1022;
constexpr int32_t kCipherMarker = 0x645F6F7F;
constexpr uint8_t kPlainMarker = 20;
constexpr uint8_t kAllConfigMarker = 1;
constexpr std::size_t kLongSize = 412;
constexpr std::size_t kShortSize = 256;
constexpr std::size_t kPlainWriteReply = 32;
// Marks a field that a form does not have. It must be tested for before use as an offset;
// PacketBytes would throw on it.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::size_t kThermalByte = 15;  // of the login profile's capability block

// Where a request's own device id and, on the relay form, the rest of the cipher lie.
struct Placement {
    // The relay columns serve the relay form and the block columns the login-block form. kNone in
    // the last column means that the id is sent only once.
    std::size_t relayDeviceId, relayCipherRest, blockDeviceId, blockDeviceIdAgain;
};

// The kind is the row number, so a new kind needs its row at the same place as in the enum.
Placement PlacementOf(int kind)
{
    // In the order of SettingsService::Kind.
    static const Placement kTable[] = {
        {126, 130, 68, kNone},    // account read
        {194, 198, 68, kNone},    // account write
        {126, 130, 68, kNone},    // alarm read
        {170, 261, 112, kNone},   // alarm write
        {126, 130, 68, kNone},    // recording read
        {138, 146, 80, 88},       // recording write
        {126, 130, 68, kNone},    // version read
        {kNone, kNone, kNone, kNone},  // clock read (plain only)
        {126, 216, 68, kNone},    // format
    };
    return kTable[kind];
}

// The alarm write's field positions per form.
struct AlarmWrite {
    // A group offset is the start of a run of int32 words: four for groupA, two for groupB, three
    // for groupC, or four where groupCFlag2 is true. In the relay form this gives 126 + 16 = 142
    // and 142 + 8 = 150.
    std::size_t groupA, groupB, groupC, extraFlag, areaOn, periodSlots, area;
    bool groupCFlag2;
};
constexpr AlarmWrite kRelayAlarm{126, 142, 150, kNone, 174, 176, 197, false};
constexpr AlarmWrite kBlockAlarm{68, 84, 92, kNone, 116, 118, 139, false};
// Only the plain form has the fourth groupC word (49 to 52) and the extra flag bytes from 53.
constexpr AlarmWrite kPlainAlarm{13, 29, 37, 53, 57, 59, 80, true};

struct RecordWrite {
    std::size_t autoRecord, alarmRecord, param, param2, recordAudio;
};
constexpr RecordWrite kRelayRecord{126, 130, 134, 142, 144};
constexpr RecordWrite kBlockRecord{68, 72, 76, 84, 86};
constexpr RecordWrite kPlainRecord{13, 17, 21, 25, 27};

struct VersionReply {
    // Names and versions alternate, each version 10 bytes wide. In the long form 8 + 64 = 72 is
    // the first version and 72 + 10 = 82 the second name.
    std::size_t names[6];
    std::size_t nameWidth;
    std::size_t marker, word, text;
};
constexpr VersionReply kLongVersion{{8, 72, 82, 146, 156, 220}, 64, 230, 231, 235};
constexpr VersionReply kPlainVersion{{9, 41, 51, 83, 93, 125}, 32, 135, 136, 140};

// Any word other than kOn, not just zero, counts as off.
uint8_t IsOn(int32_t word)
{
    return word == SettingsService::kOn ? 1 : 0;
}

// Cuts to room so that setRaw cannot run past its field. Shorter input gives a shorter string, and
// the rest of the field keeps its zeros.
std::string Bytes(const std::vector<uint8_t>& bytes, std::size_t room)
{
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), room)));
}

}  // namespace

// Registers each kind in the table three times: login block and plain on the Device role, relay on
// the Relay role. Clock and format follow separately because the clock exists only in plain form
// and format has its own command numbers.
SettingsService::SettingsService(DeviceSimulator& simulator) : m_simulator(simulator)
{
    const struct {
        Kind kind;
        int32_t command, plainCommand;
    } kinds[] = {
        {Kind::AccountRead, 117, 317}, {Kind::AccountWrite, 118, 318}, {Kind::AlarmRead, 121, 321},
        {Kind::AlarmWrite, 122, 322},  {Kind::RecordRead, 113, 313},   {Kind::RecordWrite, 114, 314},
        {Kind::VersionRead, 119, 319},
    };
    for (const auto& k : kinds) {
        registerCommand(Role::Device, k.command, kLongSize, Form::LoginBlock, k.kind);
        registerCommand(Role::Device, k.plainCommand, kShortSize, Form::Plain, k.kind);
        // The relay alarm write needs the long packet: its cipher continues at 261, beyond the end
        // of a 256-byte one.
        registerCommand(Role::Relay, k.command, k.kind == Kind::AlarmWrite ? kLongSize : kShortSize, Form::Relay,
                        k.kind);
    }
    registerCommand(Role::Device, 315, kShortSize, Form::Plain, Kind::ClockRead);
    registerCommand(Role::Device, kFormat, kLongSize, Form::LoginBlock, Kind::Format);
    registerCommand(Role::Device, kPlainFormat, kShortSize, Form::Plain, Kind::Format);
    registerCommand(Role::Relay, kRelayFormat, kShortSize, Form::Relay, Kind::Format);
    for (const auto& [role, form] : {std::pair{Role::Device, Form::Plain}, std::pair{Role::Relay, Form::Relay}}) {
        simulator.setHandler(role, kAllConfig, kShortSize,
                             [this, form = form](const Request& request, const std::shared_ptr<Connection>& connection) {
                                 allConfig(form, request, *connection);
                             });
    }
}

// Binds form and kind to the command, so serve need not work them out from the number. The handler
// holds this, so the service must outlive the simulator's use of it.
void SettingsService::registerCommand(Role role, int32_t command, std::size_t size, Form form, Kind kind)
{
    m_simulator.setHandler(role, command, size,
                           [this, form, kind](const Request& request, const std::shared_ptr<Connection>& connection) {
                               serve(form, kind, request, *connection);
                           });
}

// Replaces everything at once, including what clients have written since the last call.
void SettingsService::setSettings(const Settings& settings)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_settings = settings;
}

// Returns a copy taken under the lock, so a caller can read it at leisure while writes go on.
SettingsService::Settings SettingsService::settings() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_settings;
}

// The key is the request's command, not the reply's. The answer stays in force for later requests
// until it is replaced or cleared.
void SettingsService::setAnswer(int32_t command, const Answer& answer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers[command] = answer;
}

void SettingsService::clearAnswers()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers.clear();
}

// An empty optional returns allConfig to the items built from the current settings.
void SettingsService::setAllConfigScript(std::optional<AllConfigScript> script)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script = std::move(script);
}

int SettingsService::formatCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_formats;
}

bool SettingsService::thermalCapable() const
{
    return m_simulator.profile().capabilities[kThermalByte] != 0;
}

// Checks the part that the relay requests share: client code, address text, user name, cipher
// marker and the second key at 98. The caller passes the cipher because its place differs from
// request to request.
bool SettingsService::relayHeadValid(const PacketBytes& in, const std::string& cipherField) const
{
    return in.int32(4) == kClientCode && in.text(8, 50) == m_simulator.relayAddressText()
        && in.text(62, 32) == m_simulator.userName() && in.int32(94) == kCipherMarker
        && m_simulator.passwordMatches(cipherField, in.raw(98, 16));
}

// Decides from the packet alone whether the sender may go on; nothing is changed here. The device
// id is checked in every form, together with the session (plain), user name and password in clear
// (login block) or password cipher (relay).
bool SettingsService::authorised(Form form, Kind kind, const PacketBytes& in) const
{
    const Placement at = PlacementOf(static_cast<int>(kind));
    switch (form) {
    case Form::Plain:
        // The plain form brings no password; the session number from the login profile stands in
        // for it.
        return in.int32(4) == m_simulator.deviceId() && in.byte(8) == kPlainMarker
            && in.int32(9) == m_simulator.profile().session;
    case Form::LoginBlock: {
        // The password field is 32 bytes wide: a longer password arrives cut.
        const bool ids = in.int32(at.blockDeviceId) == m_simulator.deviceId()
            && (at.blockDeviceIdAgain == kNone || in.int32(at.blockDeviceIdAgain) == m_simulator.deviceId());
        return ids && in.text(4, 32) == m_simulator.userName() && in.text(36, 32) == m_simulator.password().substr(0, 32);
    }
    case Form::Relay: {
        // The cipher's first 12 bytes in the head, the rest behind the request's fields.
        const std::string field = in.raw(114, 12) + in.raw(at.relayCipherRest, in.size() - at.relayCipherRest);
        // A relay format carries the device's own format command at 130. For other kinds that
        // place holds something else, so it is looked at only for a format.
        const bool innerFormat = kind != Kind::Format || in.int32(130) == kFormat;
        return innerFormat && in.int32(at.relayDeviceId) == m_simulator.deviceId() && relayHeadValid(in, field);
    }
    }
    return false;
}

// Stores what a write carries and returns false only when a new password does not decrypt. Reads
// change nothing and return true, which lets serve call this for every kind. The caller must have
// checked authorised first.
bool SettingsService::applyWrite(Form form, Kind kind, const PacketBytes& in)
{
    // Held through the calls into m_simulator below, so these must not come back into a method
    // that takes m_lock: the mutex is not recursive.
    std::lock_guard<std::mutex> guard(m_lock);
    if (kind == Kind::AccountWrite) {
        std::string user;
        std::optional<std::string> password;
        const DeviceCipher cipher(m_simulator.deviceKey());
        switch (form) {
        case Form::Relay:
            user = in.text(130, 32);
            // The new password is encrypted under the second key of the relay head at 98, the same
            // one that covers the login cipher.
            password = cipher.decryptField(in.raw(162, 32), in.raw(98, 16));
            break;
        case Form::LoginBlock:
            user = in.text(72, 32);
            // The login block carries the new password in clear, so this form cannot fail to
            // decrypt.
            password = in.text(104, 32);
            break;
        case Form::Plain:
            user = in.text(13, 32);
            // The plain form brings its own 16-byte key at 45, and the cipher takes the rest of
            // the packet from 61.
            password = cipher.decryptField(in.raw(61, in.size() - 61), in.raw(45, 16));
            break;
        }
        // Leaves before setCredentials, so the old user name and password stay in force.
        if (!password)
            return false;
        // A device keeps the pre-stepped form a client sends; it compares later logins with it.
        m_simulator.setCredentials(user, DeviceCipher::WithoutPadding(*password));
        return true;
    }
    if (kind == Kind::AlarmWrite) {
        const AlarmWrite& at = form == Form::Relay ? kRelayAlarm : form == Form::LoginBlock ? kBlockAlarm : kPlainAlarm;
        Alarm& alarm = m_settings.alarm;
        alarm.groupA = in.int32(at.groupA);
        alarm.groupAFlag = in.int32(at.groupA + 4);
        alarm.alarmSound = in.int32(at.groupA + 8);
        alarm.groupAValue = in.int32(at.groupA + 12);
        alarm.groupB = in.int32(at.groupB);
        alarm.groupBValue = in.int32(at.groupB + 4);
        alarm.groupC = in.int32(at.groupC);
        alarm.alarmOn = in.int32(at.groupC + 4);
        alarm.groupCFlag = in.int32(at.groupC + 8);
        // The other two forms do not carry this word, so its stored value stays as it was.
        if (at.groupCFlag2)
            alarm.groupCFlag2 = in.int32(at.groupC + 12);
        // Three single bytes in a row, 53 to 55 in the plain form. thermalValid must be read here,
        // before it decides below what the area bytes mean.
        if (at.extraFlag != kNone) {
            alarm.extraFlag = in.byte(at.extraFlag);
            alarm.extraFlag2 = in.byte(at.extraFlag + 1);
            alarm.thermalValid = in.byte(at.extraFlag + 2);
        }
        alarm.areaOn = in.byte(at.areaOn);
        // The count is signed: a byte of 0xFF is stored as -1.
        alarm.periodCount = static_cast<int8_t>(in.byte(at.areaOn + 1));
        const std::string slotBytes = in.raw(at.periodSlots, alarm.periodSlots.size());
        std::copy(slotBytes.begin(), slotBytes.end(), alarm.periodSlots.begin());
        // The thermal block takes the area's place at the same offset. Only one of the two is
        // stored, and the other keeps its earlier value.
        if (form == Form::Plain && thermalCapable() && alarm.thermalValid == 1) {
            const std::string block = in.raw(at.area, alarm.thermal.size());
            std::copy(block.begin(), block.end(), alarm.thermal.begin());
        } else {
            const std::string area = in.raw(at.area, 64);
            alarm.area.assign(area.begin(), area.end());
        }
        return true;
    }
    // Only these five fields can be written; sizes, days and state keep what setSettings gave
    // them.
    if (kind == Kind::RecordWrite) {
        const RecordWrite& at = form == Form::Relay ? kRelayRecord : form == Form::LoginBlock ? kBlockRecord : kPlainRecord;
        Recording& record = m_settings.record;
        record.autoRecord = in.int32(at.autoRecord);
        record.alarmRecord = in.int32(at.alarmRecord);
        record.param = in.int32(at.param);
        record.param2 = in.uint16(at.param2);
        record.recordAudio = in.uint16(at.recordAudio);
        return true;
    }
    // serve gets here only after authorised, so refused format requests are not counted.
    if (kind == Kind::Format)
        ++m_formats;
    return true;
}

// Lays the settings out after the two head words. It works on the caller's copy and so needs no
// lock; credentials and device id come from the simulator.
void SettingsService::fillRead(Form form, Kind kind, PacketBytes& reply, const Settings& settings) const
{
    // Fields start one byte later in the plain form: the first alarm word is at 9 instead of 8.
    const std::size_t base = form == Form::Plain ? 9 : 8;
    switch (kind) {
    case Kind::AccountRead:
        reply.setInt32(base, settings.accountWord);
        reply.setInt32(base + 8, m_simulator.deviceId());
        reply.setText(base + 12, 32, m_simulator.userName());
        // The plain reply leaves the password out; its bytes stay zero.
        if (form != Form::Plain)
            reply.setText(base + 44, 32, m_simulator.password());
        break;
    case Kind::AlarmRead: {
        const Alarm& a = settings.alarm;
        // The order is the wire order. Eleven words of 4 bytes fill 44 bytes, which is why the
        // next field is at base + 44.
        const int32_t words[] = {a.groupA, a.groupAFlag, a.alarmSound, a.groupAValue, a.groupB, a.groupBValue,
                                 a.groupC, a.alarmOn,    a.groupCFlag, a.groupCFlag2, a.groupCFlag3};
        for (std::size_t i = 0; i < std::size(words); ++i)
            reply.setInt32(base + 4 * i, words[i]);
        reply.setByte(base + 44, a.areaOn);
        reply.setByte(base + 45, static_cast<uint8_t>(a.periodCount));
        reply.setRaw(base + 46, std::string(a.periodSlots.begin(), a.periodSlots.end()));
        reply.setByte(base + 67, static_cast<uint8_t>(a.areaRows));
        reply.setByte(base + 68, static_cast<uint8_t>(a.areaCols));
        // The area may fill the reply's remaining room: 256 - 78 = 178 bytes in plain form, 412 -
        // 77 = 335 otherwise. Longer data is cut, where setRaw alone would throw.
        reply.setRaw(base + 69, Bytes(a.area, reply.size() - (base + 69)));
        break;
    }
    case Kind::RecordRead: {
        const Recording& r = settings.record;
        reply.setInt32(base, r.autoRecord);
        reply.setInt32(base + 4, r.alarmRecord);
        reply.setInt32(base + 8, r.param);
        reply.setInt32(base + 12, r.totalMB);
        reply.setInt32(base + 16, r.freeMB);
        reply.setRaw(base + 20, std::string(r.days.begin(), r.days.end()));
        reply.setUInt16(base + 28, r.param2);
        reply.setUInt16(base + 30, r.recordAudio);
        reply.setUInt16(base + 32, static_cast<uint16_t>(r.extraValue));
        reply.setByte(base + 34, r.state);
        break;
    }
    case Kind::VersionRead: {
        const Versions& v = settings.version;
        const VersionReply& at = form == Form::Plain ? kPlainVersion : kLongVersion;
        const std::string* texts[] = {&v.softwareName, &v.softwareVersion, &v.otherName,
                                      &v.otherVersion, &v.hardwareName,    &v.hardwareVersion};
        for (std::size_t i = 0; i < 6; ++i)
            reply.setText(at.names[i], i % 2 == 0 ? at.nameWidth : 10, *texts[i]);
        reply.setByte(at.marker, static_cast<uint8_t>(v.updateMarker));
        reply.setInt32(at.word, v.updateWord);
        // The text takes all that is left: 116 bytes in the plain reply, 177 in the long one.
        reply.setText(at.text, reply.size() - at.text, v.updateText);
        break;
    }
    case Kind::ClockRead:
        // Fixed offsets are enough, as the clock read is registered in plain form only.
        reply.setInt32(9, settings.clock.format);
        reply.setText(13, 32, settings.clock.text);
        reply.setInt32(45, settings.clock.clockValue);
        reply.setByte(49, settings.clock.clockFlag);
        break;
    // A format arrives here as well, since it does not count as a write, and its reply is just the
    // head.
    default:
        break;
    }
}

// Builds the complete reply first and hands it to send last, so an answer set by a test changes
// what the client sees but not whether a write took effect.
void SettingsService::serve(Form form, Kind kind, const Request& request, Connection& connection)
{
    const PacketBytes& in = request.packet;
    const bool write = kind == Kind::AccountWrite || kind == Kind::AlarmWrite || kind == Kind::RecordWrite;
    // The long size holds for login-block replies and for relay reads and formats. Plain writes
    // and formats get 32 bytes; plain reads and relay writes get 256.
    std::size_t replySize = kLongSize;
    if (form == Form::Plain && (write || kind == Kind::Format))
        replySize = kPlainWriteReply;
    else if (form == Form::Plain || (form == Form::Relay && write))
        replySize = kShortSize;
    // A reply's command is the request's plus 100, so 117 is answered with 217. A format in the
    // login-block or relay form is answered with 241 instead.
    int32_t replyCommand = request.command + 100;
    if (kind == Kind::Format && form != Form::Plain)
        replyCommand = 241;

    PacketBytes reply(replySize);
    reply.setInt32(0, replyCommand);
    // The order matters: an unauthorised request stops at the first test and never reaches
    // applyWrite. A password that does not decrypt is refused in the same way.
    if (!authorised(form, kind, in) || !applyWrite(form, kind, in)) {
        reply.setInt32(4, kRefused);
        reply.setInt32(8, kRefused);
    } else {
        reply.setInt32(4, kSuccess);
        // settings() locks again, which works because applyWrite has released the lock by now.
        if (!write)
            fillRead(form, kind, reply, settings());
    }
    send(request.command, std::move(reply), connection);
}

// The last step for each reply of serve. It overlays the answer set for the command, and without
// one the reply goes out as built.
void SettingsService::send(int32_t command, PacketBytes reply, Connection& connection) const
{
    Answer answer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_answers.find(command);
        // An answer for the exact command wins over the one for any command.
        if (it == m_answers.end())
            it = m_answers.find(FakeServer::kAnyCommand);
        if (it != m_answers.end())
            answer = it->second;
    }
    // Only the head words are replaced; the fields behind them stay, even under a failure result.
    if (answer.replyCommand)
        reply.setInt32(0, *answer.replyCommand);
    if (answer.result) {
        reply.setInt32(4, answer.result->first);
        reply.setInt32(8, answer.result->second);
    }
    std::vector<uint8_t> bytes = reply.bytes();
    // Cuts the reply short and closes, so the client meets the end of the connection in mid-packet
    // instead of waiting for more. A length at or above the full size has no effect, while 0 sends
    // no bytes of the reply.
    if (answer.length && *answer.length < bytes.size()) {
        bytes.resize(*answer.length);
        connection.send(std::move(bytes));
        connection.close();
        return;
    }
    connection.send(std::move(bytes));
}

// Sends a 12-byte head and then the items one after another. The reply does not pass through send,
// so answers set with setAnswer do not touch it; the script is the way to change it.
void SettingsService::allConfig(Form form, const Request& request, Connection& connection)
{
    const PacketBytes& in = request.packet;
    bool valid = false;
    if (form == Form::Plain) {
        valid = in.int32(4) == m_simulator.deviceId() && in.byte(8) == kAllConfigMarker
            && in.int32(9) == m_simulator.profile().session;
    } else {
        // The whole cipher at 114, up to the session at 222.
        valid = in.int32(222) == m_simulator.profile().session && in.int32(226) == m_simulator.deviceId()
            && relayHeadValid(in, in.raw(114, 222 - 114));
    }

    // Asked before the lock is taken, so the simulator is not called while m_lock is held.
    const bool thermal = thermalCapable();
    AllConfigScript script;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A script replaces the whole reply, thermal item included; otherwise the items show the
        // settings as they are now, with client writes.
        if (m_script) {
            script = *m_script;
        } else {
            script.layoutWord = m_settings.layoutWord;
            script.items = {RecordItem(m_settings.record), AlarmItem(m_settings.alarm),
                            VersionItem(m_settings.version), ClockItem(m_settings.clock)};
            if (thermal)
                script.items.push_back(ThermalItem(m_settings.alarm.thermal, m_settings.temperatureTenths));
        }
    }
    // Comes after the script is chosen, so a refusal also overrides a scripted reply.
    if (!valid) {
        script = AllConfigScript{};
        script.result = kRefused;
    }

    PacketBytes head(12);
    head.setInt32(0, kAllConfigReply);
    head.setInt32(4, script.result);
    head.setUInt16(8, script.layoutWord);
    // The announced count may differ from the number of items that follow, which lets a test send
    // a reply that contradicts itself. declaredLength does the same for one item.
    head.setUInt16(10, script.announced.value_or(static_cast<uint16_t>(script.items.size())));
    std::vector<uint8_t> bytes = head.bytes();
    for (const Item& item : script.items) {
        // Bytes 0 and 1 stay zero. A recording item of 26 bytes gets the head 00 00 02 1A 00.
        PacketBytes itemHead(5);
        itemHead.setByte(2, item.type);
        itemHead.setUInt16(3, item.declaredLength.value_or(static_cast<uint16_t>(item.data.size())));
        bytes.insert(bytes.end(), itemHead.bytes().begin(), itemHead.bytes().end());
        bytes.insert(bytes.end(), item.data.begin(), item.data.end());
    }
    connection.send(std::move(bytes));
    // The connection serves one such reply and ends with it.
    connection.close();
}

// Packs the recording settings tighter than the single read: on/off words shrink to one byte and
// extraValue to its low byte, so 0x0102 goes out as 02.
SettingsService::Item SettingsService::RecordItem(const Recording& record)
{
    PacketBytes data(26);
    data.setByte(0, static_cast<uint8_t>(record.extraValue & 0xFF));
    data.setByte(1, record.extraByte);
    data.setInt32(2, record.totalMB);
    data.setInt32(6, record.freeMB);
    // The two recording switches are compared with kRecordOn, but the audio switch below with kOn.
    data.setByte(10, record.autoRecord == kRecordOn ? 1 : 0);
    data.setByte(11, record.alarmRecord == kRecordOn ? 1 : 0);
    data.setInt32(12, record.param);
    data.setRaw(16, std::string(record.days.begin(), record.days.end()));
    data.setByte(24, record.recordAudio == kOn ? 1 : 0);
    data.setByte(25, record.state);
    return {2, data.bytes(), std::nullopt};
}

// Each word of the single read becomes one byte: switches as 0 or 1, the two group values cut to
// their low 8 bits.
SettingsService::Item SettingsService::AlarmItem(const Alarm& alarm)
{
    PacketBytes data(114);
    data.setByte(0, IsOn(alarm.groupA));
    data.setByte(1, IsOn(alarm.groupAFlag));
    data.setByte(2, IsOn(alarm.alarmSound));
    data.setByte(3, static_cast<uint8_t>(alarm.groupAValue & 0xFF));
    data.setByte(4, IsOn(alarm.groupB));
    data.setByte(5, static_cast<uint8_t>(alarm.groupBValue & 0xFF));
    data.setByte(6, IsOn(alarm.groupC));
    data.setByte(7, IsOn(alarm.alarmOn));
    data.setByte(8, IsOn(alarm.groupCFlag));
    data.setByte(9, IsOn(alarm.groupCFlag2));
    data.setByte(10, IsOn(alarm.groupCFlag3));
    data.setByte(11, alarm.areaOn);
    data.setByte(12, static_cast<uint8_t>(alarm.periodCount));
    data.setRaw(13, std::string(alarm.periodSlots.begin(), alarm.periodSlots.end()));
    data.setByte(34, static_cast<uint8_t>(alarm.areaRows));
    data.setByte(35, static_cast<uint8_t>(alarm.areaCols));
    // The limit of 64 keeps the area within 36 to 99; a longer one would run into the flags at
    // 100.
    data.setRaw(36, Bytes(alarm.area, 64));
    data.setByte(100, alarm.extraFlag);
    data.setByte(101, alarm.extraFlag2);
    // Area and thermal block both go out here, while a write stores just one of them.
    data.setRaw(102, std::string(alarm.thermal.begin(), alarm.thermal.end()));
    return {3, data.bytes(), std::nullopt};
}

// Three pairs of a 32-byte name and a 10-byte version fill 126 bytes; the flag and a 32-byte text
// make 159. Longer texts are cut to their fields.
SettingsService::Item SettingsService::VersionItem(const Versions& version)
{
    PacketBytes data(159);
    data.setText(0, 32, version.softwareName);
    data.setText(32, 10, version.softwareVersion);
    data.setText(42, 32, version.otherName);
    data.setText(74, 10, version.otherVersion);
    data.setText(84, 32, version.hardwareName);
    data.setText(116, 10, version.hardwareVersion);
    // The flag comes from updateWord; updateMarker goes out only in the single read.
    data.setByte(126, version.updateWord == kOn ? 1 : 0);
    data.setText(127, 32, version.updateText);
    return {4, data.bytes(), std::nullopt};
}

SettingsService::Item SettingsService::ClockItem(const Clock& clock)
{
    PacketBytes data(36);
    data.setByte(0, static_cast<uint8_t>(clock.format));
    data.setByte(1, clock.clockFlag);
    // Only the low 16 bits fit here, while the single read sends all 32.
    data.setUInt16(2, static_cast<uint16_t>(clock.clockValue));
    data.setText(4, 32, clock.text);
    return {6, data.bytes(), std::nullopt};
}

// The 12 block bytes go out unchanged, followed by the temperature in little-endian order: 365
// becomes 6D 01.
SettingsService::Item SettingsService::ThermalItem(const std::array<uint8_t, 12>& block, uint16_t temperatureTenths)
{
    PacketBytes data(14);
    data.setRaw(0, std::string(block.begin(), block.end()));
    data.setUInt16(12, temperatureTenths);
    return {8, data.bytes(), std::nullopt};
}

}  // namespace Fakes
