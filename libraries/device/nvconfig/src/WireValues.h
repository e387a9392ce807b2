#pragma once
// How the settings packets carry switches: int32 words rather than bytes.
#include <cstdint>

namespace YK::Protocol::Device::WireValues {

// Alarm switches (int32) and the recordAudio word (uint16).
constexpr int32_t kOn = 1000;
constexpr int32_t kOff = 1001;
// autoRecord and alarmRecord.
constexpr int32_t kRecordOn = 1100;
constexpr int32_t kRecordOff = 1200;

constexpr int32_t Switch(bool on) { return on ? kOn : kOff; }
constexpr int32_t RecordSwitch(bool on) { return on ? kRecordOn : kRecordOff; }

}  // namespace YK::Protocol::Device::WireValues
