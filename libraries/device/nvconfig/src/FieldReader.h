#pragma once
// Reads the fields of a received reply or item. A field that does not lie wholly inside
// the data is not read: its record field keeps the value it had.
#include "devicecommon/PacketBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace YK::Protocol::Device {

class FieldReader {
public:
    // Owner thread. data must outlive the reader.
    explicit FieldReader(const PacketBuffer& data) : m_data(data) {}

    // Owner thread.
    std::size_t size() const { return m_data.size(); }
    // Owner thread.
    const PacketBuffer& packet() const { return m_data; }
    // Owner thread.
    bool Fits(std::size_t offset, std::size_t width) const
    {
        return offset <= m_data.size() && width <= m_data.size() - offset;
    }

    // Owner thread. Each returns false and leaves field alone when the bytes are not there.
    bool Int32(std::size_t offset, int32_t& field) const;
    bool Int16(std::size_t offset, int32_t& field) const;  // sign-extended
    bool UInt16(std::size_t offset, uint16_t& field) const;
    bool Byte(std::size_t offset, uint8_t& field) const;
    bool SignedByte(std::size_t offset, int8_t& field) const;
    // A byte that is not 0.
    bool NonZero(std::size_t offset, bool& field) const;
    // A byte that is exactly 1.
    bool IsOne(std::size_t offset, bool& field) const;
    // An int32 switch: on when it is onValue.
    bool Switch(std::size_t offset, bool& field, int32_t onValue = 1000) const;
    // A uint16 switch: on when it is onValue.
    bool Switch16(std::size_t offset, bool& field, uint16_t onValue = 1000) const;
    // Text up to its first zero byte, cut to width and to the data's end.
    bool Text(std::size_t offset, std::size_t width, std::string& field) const;
    // Owner thread. size raw bytes from offset; empty unless they all lie inside the data.
    std::string Bytes(std::size_t offset, std::size_t size) const;

private:
    const PacketBuffer& m_data;
};

}  // namespace YK::Protocol::Device
