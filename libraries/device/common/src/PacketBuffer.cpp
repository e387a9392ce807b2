/*
 * Fixed block of bytes in which packets are built and read back as little-endian integers and
 * zero-padded text. Nothing here resizes it after construction. The integer accessors test the
 * whole field first, so one that does not fit is left unwritten or read as 0, whereas text and
 * byte ranges are cut to the bytes that exist.
 */
#include "devicecommon/PacketBuffer.h"

#include <algorithm>
#include <cstring>

namespace YK::Protocol::Device {

PacketBuffer::PacketBuffer(std::size_t size)
    : m_bytes(size, 0)
{
}

bool PacketBuffer::Fits(std::size_t offset, std::size_t width) const
{
    // Subtracting after the first test cannot wrap, while offset + width could. In 8 bytes, width
    // 4 fits at offset 4 but not at 5.
    return offset <= m_bytes.size() && width <= m_bytes.size() - offset;
}

void PacketBuffer::PutInt32(std::size_t offset, int32_t value)
{
    if (!Fits(offset, 4))
        return;
    const auto v = static_cast<uint32_t>(value);
    // Lowest byte first whatever the host's order: 377 (0x179) is stored as 79 01 00 00.
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PacketBuffer::PutUInt16(std::size_t offset, uint16_t value)
{
    if (!Fits(offset, 2))
        return;
    m_bytes[offset] = static_cast<char>(value & 0xFF);
    m_bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PacketBuffer::PutUInt8(std::size_t offset, uint8_t value)
{
    if (Fits(offset, 1))
        m_bytes[offset] = static_cast<char>(value);
}

void PacketBuffer::PutText(std::size_t offset, std::size_t width, const std::string& text)
{
    if (offset >= m_bytes.size())
        return;
    const std::size_t room = std::min(width, m_bytes.size() - offset);
    // Neither adds a terminator nor clears the rest of the field, so after a shorter text the
    // earlier bytes remain.
    std::memcpy(m_bytes.data() + offset, text.data(), std::min(room, text.size()));
}

int32_t PacketBuffer::Int32(std::size_t offset) const
{
    if (!Fits(offset, 4))
        return 0;
    uint32_t v = 0;
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // others.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(m_bytes[offset + i]);
    return static_cast<int32_t>(v);
}

uint16_t PacketBuffer::UInt16(std::size_t offset) const
{
    if (!Fits(offset, 2))
        return 0;
    return static_cast<uint16_t>(static_cast<unsigned char>(m_bytes[offset])
                                 | (static_cast<unsigned char>(m_bytes[offset + 1]) << 8));
}

uint8_t PacketBuffer::UInt8(std::size_t offset) const
{
    return Fits(offset, 1) ? static_cast<uint8_t>(m_bytes[offset]) : 0;
}

std::string PacketBuffer::Text(std::size_t offset, std::size_t width) const
{
    const std::string field = Bytes(offset, width);
    // Without a zero byte find gives npos, and substr then returns the entire field.
    return field.substr(0, field.find('\0'));
}

std::string PacketBuffer::Bytes(std::size_t offset, std::size_t size) const
{
    if (offset >= m_bytes.size())
        return {};
    return std::string(m_bytes.data() + offset, std::min(size, m_bytes.size() - offset));
}

}  // namespace YK::Protocol::Device
