/*
 * Reads and writes fields at byte offsets in a packet whose size is fixed at construction. Numbers
 * are put together byte by byte, so the result does not depend on the host's byte order. The field
 * accessors pass their offset and width through check before they touch the vector, so a field
 * that runs past the end throws and leaves the packet unchanged.
 */
#include "PacketBytes.h"

#include <algorithm>
#include <stdexcept>

namespace Fakes {

void PacketBytes::check(std::size_t offset, std::size_t length) const
{
    // Comparing with the remaining room avoids the sum offset + length, which could wrap for a
    // huge length. In a 16-byte packet, offset 14 with length 4 fails because 4 > 2.
    if (offset > m_bytes.size() || length > m_bytes.size() - offset)
        throw std::out_of_range("packet field outside the packet");
}

uint8_t PacketBytes::byte(std::size_t offset) const
{
    check(offset, 1);
    return m_bytes[offset];
}

uint16_t PacketBytes::uint16(std::size_t offset) const
{
    check(offset, 2);
    return static_cast<uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
}

int32_t PacketBytes::int32(std::size_t offset) const
{
    check(offset, 4);
    uint32_t value = 0;
    // Starts at the highest byte: 01 02 00 00 gives 513.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | m_bytes[offset + i];
    return static_cast<int32_t>(value);
}

std::string PacketBytes::text(std::size_t offset, std::size_t width) const
{
    check(offset, width);
    const auto begin = m_bytes.begin() + offset;
    const auto end = std::find(begin, begin + width, 0);
    return std::string(begin, end);
}

std::string PacketBytes::raw(std::size_t offset, std::size_t length) const
{
    check(offset, length);
    return std::string(m_bytes.begin() + offset, m_bytes.begin() + offset + length);
}

void PacketBytes::setByte(std::size_t offset, uint8_t value)
{
    check(offset, 1);
    m_bytes[offset] = value;
}

void PacketBytes::setUInt16(std::size_t offset, uint16_t value)
{
    check(offset, 2);
    m_bytes[offset] = value & 0xff;
    m_bytes[offset + 1] = value >> 8;
}

void PacketBytes::setInt32(std::size_t offset, int32_t value)
{
    check(offset, 4);
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + i] = (bits >> (8 * i)) & 0xff;
}

void PacketBytes::setText(std::size_t offset, std::size_t width, const std::string& text)
{
    check(offset, width);
    std::fill_n(m_bytes.begin() + offset, width, 0);
    std::copy_n(text.begin(), std::min(width, text.size()), m_bytes.begin() + offset);
}

void PacketBytes::setRaw(std::size_t offset, const std::string& bytes)
{
    check(offset, bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + offset);
}

}  // namespace Fakes
