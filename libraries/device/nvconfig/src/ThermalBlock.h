#pragma once
// The twelve bytes of thermal rules that the plain alarm write, the thermal write and the
// all-settings items carry in one order. AlarmPromptInfo and ThermalInfo name the fields
// alike, so both go through these.
#include "FieldReader.h"
#include "devicecommon/PacketBuffer.h"

#include <cstddef>

namespace YK::Protocol::Device::ThermalBlock {

constexpr std::size_t kSize = 12;

// Owner thread. Every switch as the byte 0 or 1.
template <typename Record>
void Put(PacketBuffer& packet, std::size_t at, const Record& r)
{
    packet.PutUInt8(at + 0, r.thermal1On ? 1 : 0);
    packet.PutUInt8(at + 1, r.thermal1Flag ? 1 : 0);
    packet.PutUInt16(at + 2, r.thermal1Value);
    packet.PutUInt8(at + 4, r.thermal1Flag2 ? 1 : 0);
    packet.PutUInt8(at + 5, r.thermal2On ? 1 : 0);
    packet.PutUInt8(at + 6, r.thermal2Flag ? 1 : 0);
    packet.PutUInt16(at + 7, r.thermal2Value);
    packet.PutUInt8(at + 9, r.thermal2Flag2 ? 1 : 0);
    packet.PutUInt8(at + 10, r.thermalFlag ? 1 : 0);
    packet.PutUInt8(at + 11, r.thermalFlag2 ? 1 : 0);
}

// Owner thread. A switch is on when its byte is 1.
template <typename Record>
void Read(const FieldReader& data, std::size_t at, Record& r)
{
    data.IsOne(at + 0, r.thermal1On);
    data.IsOne(at + 1, r.thermal1Flag);
    data.UInt16(at + 2, r.thermal1Value);
    data.IsOne(at + 4, r.thermal1Flag2);
    data.IsOne(at + 5, r.thermal2On);
    data.IsOne(at + 6, r.thermal2Flag);
    data.UInt16(at + 7, r.thermal2Value);
    data.IsOne(at + 9, r.thermal2Flag2);
    data.IsOne(at + 10, r.thermalFlag);
    data.IsOne(at + 11, r.thermalFlag2);
}

}  // namespace YK::Protocol::Device::ThermalBlock
