#pragma once
// Device settings: reads and changes a logged-in device's user account, alarm prompt,
// recording plan, version texts, clock and thermal settings, formats its memory card,
// and fetches several settings at once. An object works with the session and
// credentials of the LoginInfo it was made from; every request opens its own TCP
// connection to the device (direct routes) or to the relay server the login used,
// exchanges one fixed-size request and reply, and returns a ConfigResult. Calls block
// their caller; making and destroying an object touches no network.
#include "deviceinfo/DeviceInfo.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace YK::Utility::AsyncIO {
class TCP;
}

namespace YK::Protocol::Device {

class NVConfig {
public:
    // The device's user account.
    struct AccountInfo {
        int32_t deviceID = 0;  // read: what the device reports; write: what the caller puts in
        std::string username;
        std::string password;  // plain text; enciphered where a route needs it
    };

    // One alarm time period; an end before the start runs over midnight.
    struct AlarmPeriod {
        bool enabled = false;
        int32_t startHour = 0;
        int32_t startMinute = 0;
        int32_t startSecond = 0;
        int32_t endHour = 0;
        int32_t endMinute = 0;
        int32_t endSecond = 0;
    };

    // Alarm prompt, schedule and area settings. Most switches sit in three groups, each
    // with a master switch.
    struct AlarmPromptInfo {
        bool allDay = false;  // read: no period enabled; write: every period goes out disabled
        bool groupA = false;
        bool groupAFlag = false;
        bool alarmSound = false;
        int32_t groupAValue = 0;
        bool groupB = false;
        int32_t groupBValue = 0;
        bool groupC = false;
        bool alarmOn = false;
        bool groupCFlag = false;
        bool groupCFlag2 = false;  // written on the plain route only
        bool groupCFlag3 = false;  // read only
        uint8_t areaOn = 0;        // the schedule and area part is present
        int8_t areaRows = 0;
        int8_t areaCols = 0;
        std::vector<char> area;    // areaRows x areaCols bytes; at most 64 go back to the device
        int8_t periodCount = 0;    // as the device reports it; on a write, sent as it is
        std::list<AlarmPeriod> periods;  // at most three travel on the wire
        bool extraFlag = false;    // written on the plain route only
        bool extraFlag2 = false;
        bool thermalValid = false;  // the thermal block is in force (thermal devices only)
        bool thermal1On = false;
        bool thermal1Flag = false;
        bool thermal1Flag2 = false;
        uint16_t thermal1Value = 0;
        bool thermal2On = false;
        bool thermal2Flag = false;
        bool thermal2Flag2 = false;
        uint16_t thermal2Value = 0;
        bool thermalFlag = false;
        bool thermalFlag2 = false;
    };

    // Recording plan and memory-card space.
    struct RecordInfo {
        uint8_t state = 0;  // read only
        bool autoRecord = false;
        bool alarmRecord = false;
        bool hasDays = false;  // read: one of days is not 0
        uint8_t days[7] = {};  // read only
        bool recordAudio = false;
        int32_t param = 0;
        int32_t totalMB = 0;  // 0: no card
        int32_t freeMB = 0;
        uint16_t param2 = 0;
        uint8_t extraByte = 0;   // filled by GetAllConfig only
        int32_t extraValue = 0;  // a signed 16-bit device value, widened; read only
    };

    // Version texts (read only).
    struct VersionInfo {
        bool updateAvailable = false;
        std::string updateText;
        std::string softwareName;
        std::string softwareVersion;
        std::string otherName;
        std::string otherVersion;
        std::string hardwareName;
        std::string hardwareVersion;
    };

    // The device clock.
    struct DateTimeInfo {
        uint8_t clockFlag = 0;
        int32_t clockValue = 0;  // goes out increased by 13
        int32_t year = 0;
        int32_t month = 0;
        int32_t day = 0;
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t second = 0;
        int32_t format = 0;  // 1 day/month/year, 2 year-month-day, else no text
    };

    // Settings of thermal devices.
    struct ThermalInfo {
        bool thermal1On = false;
        bool thermal1Flag = false;
        bool thermal1Flag2 = false;
        uint16_t thermal1Value = 0;
        bool thermal2On = false;
        bool thermal2Flag = false;
        bool thermal2Flag2 = false;
        uint16_t thermal2Value = 0;
        bool thermalFlag = false;
        bool thermalFlag2 = false;
        float temperature = 0;  // tenths on the wire
    };

    // What GetAllConfig received: a flag is set when an item of its kind arrived.
    struct AllConfigInfo {
        bool hasRecord = false;
        RecordInfo record;
        bool hasAlarmPrompt = false;
        AlarmPromptInfo alarmPrompt;
        bool hasVersion = false;
        VersionInfo version;
        bool hasDateTime = false;
        DateTimeInfo dateTime;
        bool hasThermal = false;
        ThermalInfo thermal;
    };

    // Every request's result: a value below, or the device's own code (the word at reply
    // offset 8) when the reply's result word is not success.
    enum ConfigResult : int32_t {
        Success = 1001,
        ConnectFailed = -1,
        SendFailed = -2,
        ReceiveFailed = -3,    // nothing, or less than the reply's fixed size, came back
        UnexpectedReply = -4,  // the reply carries another command
        NotSupported = -5,
        NothingSent = 0,       // clock requests on the routes that have none
    };

    // Any thread. Copies the login; no network.
    explicit NVConfig(const LoginInfo& login);
    // Owner thread. Stops a stored connection, waits for a running read or format.
    virtual ~NVConfig();

    NVConfig(const NVConfig&) = delete;
    NVConfig& operator=(const NVConfig&) = delete;

    // Reads: any thread; reads and the format run one after another.
    ConfigResult GetConfig(AccountInfo& info);
    ConfigResult GetConfig(AlarmPromptInfo& info);
    ConfigResult GetConfig(DateTimeInfo& info);
    ConfigResult GetConfig(RecordInfo& info);
    ConfigResult GetConfig(VersionInfo& info);
    ConfigResult GetConfig(ThermalInfo& info);
    ConfigResult operator>>(AccountInfo& info) { return GetConfig(info); }
    ConfigResult operator>>(AlarmPromptInfo& info) { return GetConfig(info); }
    ConfigResult operator>>(DateTimeInfo& info) { return GetConfig(info); }
    ConfigResult operator>>(RecordInfo& info) { return GetConfig(info); }
    ConfigResult operator>>(VersionInfo& info) { return GetConfig(info); }
    ConfigResult operator>>(ThermalInfo& info) { return GetConfig(info); }

    // Writes: owner thread, never alongside another request on this object.
    ConfigResult SetConfig(const AccountInfo& info);
    ConfigResult SetConfig(const AlarmPromptInfo& info);
    ConfigResult SetConfig(const DateTimeInfo& info);
    ConfigResult SetConfig(const RecordInfo& info);
    ConfigResult SetConfig(const ThermalInfo& info);
    ConfigResult operator<<(const AccountInfo& info) { return SetConfig(info); }
    ConfigResult operator<<(const AlarmPromptInfo& info) { return SetConfig(info); }
    ConfigResult operator<<(const DateTimeInfo& info) { return SetConfig(info); }
    ConfigResult operator<<(const RecordInfo& info) { return SetConfig(info); }

    // Any thread, as the reads. Success means the device accepted the order.
    ConfigResult FormatSDCard();
    // Owner thread, never alongside another request on this object.
    ConfigResult GetAllConfig(AllConfigInfo& info);
    // Any thread. Stops the stored connection so that a running request fails at once.
    void StopRequest();

private:
    struct Exchange;

    // Caller's thread. One request and its fixed-size reply on a fresh stored connection;
    // a successful reply goes to the exchange's reader.
    ConfigResult Run(const Exchange& exchange);
    // Caller's thread. A fresh connection to the device (direct) or to the login's relay
    // server, stored for StopRequest and the destructor, not yet connected.
    std::shared_ptr<Utility::AsyncIO::TCP> NewConnection(bool direct);

    const LoginInfo m_login;
    mutable std::mutex m_connectionLock;  // guards m_connection (the pointer)
    std::shared_ptr<Utility::AsyncIO::TCP> m_connection;
    std::mutex m_requestLock;  // held by every read and the format for their whole exchange
};

}  // namespace YK::Protocol::Device
