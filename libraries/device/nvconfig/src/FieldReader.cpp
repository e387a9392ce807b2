/*
 * Copies single fields out of a packet, with a range test ahead of each access. Since a failed
 * test leaves the field alone, callers can preset a record and ignore the results. Text is the
 * exception to the rule that a field must lie wholly inside the data.
 */
#include "FieldReader.h"

namespace YK::Protocol::Device {

bool FieldReader::Int32(std::size_t offset, int32_t& field) const
{
    if (!Fits(offset, 4))
        return false;
    field = m_data.Int32(offset);
    return true;
}

bool FieldReader::Int16(std::size_t offset, int32_t& field) const
{
    if (!Fits(offset, 2))
        return false;
    // The cast to int16_t comes before the widening, so 0xFFFF gives -1 and not 65535.
    field = static_cast<int16_t>(m_data.UInt16(offset));
    return true;
}

bool FieldReader::UInt16(std::size_t offset, uint16_t& field) const
{
    if (!Fits(offset, 2))
        return false;
    field = m_data.UInt16(offset);
    return true;
}

bool FieldReader::Byte(std::size_t offset, uint8_t& field) const
{
    if (!Fits(offset, 1))
        return false;
    field = m_data.UInt8(offset);
    return true;
}

bool FieldReader::SignedByte(std::size_t offset, int8_t& field) const
{
    if (!Fits(offset, 1))
        return false;
    field = static_cast<int8_t>(m_data.UInt8(offset));
    return true;
}

bool FieldReader::NonZero(std::size_t offset, bool& field) const
{
    if (!Fits(offset, 1))
        return false;
    field = m_data.UInt8(offset) != 0;
    return true;
}

bool FieldReader::IsOne(std::size_t offset, bool& field) const
{
    if (!Fits(offset, 1))
        return false;
    field = m_data.UInt8(offset) == 1;
    return true;
}

bool FieldReader::Switch(std::size_t offset, bool& field, int32_t onValue) const
{
    if (!Fits(offset, 4))
        return false;
    // Any word other than onValue turns the switch off; it need not be the matching off value.
    field = m_data.Int32(offset) == onValue;
    return true;
}

bool FieldReader::Switch16(std::size_t offset, bool& field, uint16_t onValue) const
{
    if (!Fits(offset, 2))
        return false;
    field = m_data.UInt16(offset) == onValue;
    return true;
}

bool FieldReader::Text(std::size_t offset, std::size_t width, std::string& field) const
{
    // Only the first byte has to exist, so a text cut short by the data's end is still taken.
    if (offset >= m_data.size())
        return false;
    field = m_data.Text(offset, width);
    return true;
}

std::string FieldReader::Bytes(std::size_t offset, std::size_t size) const
{
    // A size of 0 gives the same empty string as a range outside the data.
    return Fits(offset, size) ? m_data.Bytes(offset, size) : std::string();
}

}  // namespace YK::Protocol::Device
