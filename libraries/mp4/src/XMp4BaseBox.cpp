/*
 * Reads big-endian MP4 data through a bounded cursor and parses box headers and the fields behind
 * them. A read past the end marks the cursor failed and the mark sticks, so field parsers can read
 * straight on and leave the check to Parse. Parse reads the header, narrows the cursor to that box
 * and hands it to ParseFields; a full box reads its version and flags in between, since field
 * layouts can depend on them.
 */
#include "mp4/XMp4BaseBox.h"

namespace YK::Utility {

XMp4Cursor::XMp4Cursor(const uint8_t* data, uint64_t position, uint64_t end)
    : m_data(data), m_position(position), m_end(end < position ? position : end)
{
}

bool XMp4Cursor::Need(uint64_t count)
{
    if (m_failed || count > Remaining()) {
        // Moving to the end as well leaves nothing remaining, so loops that run while bytes remain
        // stop after a failure.
        m_failed = true;
        m_position = m_end;
        return false;
    }
    return true;
}

uint8_t XMp4Cursor::U8()
{
    return Need(1) ? m_data[m_position++] : 0;
}

uint16_t XMp4Cursor::U16()
{
    if (!Need(2))
        return 0;
    const uint8_t* p = m_data + m_position;
    m_position += 2;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t XMp4Cursor::U24()
{
    if (!Need(3))
        return 0;
    const uint8_t* p = m_data + m_position;
    m_position += 3;
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

uint32_t XMp4Cursor::U32()
{
    if (!Need(4))
        return 0;
    const uint8_t* p = m_data + m_position;
    m_position += 4;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint64_t XMp4Cursor::U64()
{
    // The high half is read in its own statement, because the order of two reads within one
    // expression would not be fixed.
    const uint64_t high = U32();
    return high << 32 | U32();
}

std::vector<uint8_t> XMp4Cursor::Bytes(uint64_t count)
{
    if (!Need(count))
        return {};
    const uint8_t* p = m_data + m_position;
    m_position += count;
    return std::vector<uint8_t>(p, p + count);
}

std::string XMp4Cursor::Type()
{
    if (!Need(4))
        return std::string(4, '\0');
    const char* p = reinterpret_cast<const char*>(m_data + m_position);
    m_position += 4;
    return std::string(p, 4);
}

void XMp4Cursor::Skip(uint64_t count)
{
    if (Need(count))
        m_position += count;
}

bool XMp4Cursor::Fits(uint64_t count, uint64_t entrySize)
{
    // Dividing instead of multiplying keeps a huge count from overflowing: with 100 bytes left and
    // 4-byte entries, a count of 25 passes and 26 fails.
    if (entrySize != 0 && count > Remaining() / entrySize) {
        m_failed = true;
        m_position = m_end;
        return false;
    }
    return !m_failed;
}

void XMp4Cursor::Limit(uint64_t end)
{
    if (end < m_end)
        m_end = end < m_position ? m_position : end;
}

XMp4Cursor XMp4Cursor::Take(uint64_t length)
{
    const uint64_t start = m_position;
    Skip(length);
    // On failure the returned cursor is empty but not itself failed; the failure is recorded on
    // this one.
    return m_failed ? XMp4Cursor(m_data, m_end, m_end) : XMp4Cursor(m_data, start, start + length);
}

bool XMp4BoxHeader::Read(XMp4Cursor& cursor, uint64_t available)
{
    const uint32_t size32 = cursor.U32();
    type = cursor.Type();
    headerLength = 8;
    largeSize = 0;
    if (size32 == 1) {
        largeSize = cursor.U64();
        headerLength = 16;
        size = largeSize;
    } else if (size32 == 0) {
        size = available;  // the box runs to the end of what encloses it
    } else {
        size = size32;
    }
    // A size below the header length would make a walk over boxes stand still or land inside the
    // header; one above available would leave the enclosing box.
    return !cursor.Failed() && size >= headerLength && size <= available;
}

bool XMp4BaseBox::Parse(XMp4Cursor& cursor)
{
    return ParseHeader(cursor) && ParseFields(cursor) && !cursor.Failed();
}

bool XMp4BaseBox::ParseHeader(XMp4Cursor& cursor)
{
    const uint64_t start = cursor.Position();
    XMp4BoxHeader header;
    if (!header.Read(cursor, cursor.Remaining()))
        return false;
    SetHeader(header);
    cursor.Limit(start + header.size);
    return true;
}

void XMp4BaseBox::SetHeader(const XMp4BoxHeader& header)
{
    size = header.size;
    type = header.type;
    largeSize = header.largeSize;
}

bool XMp4FullBox::Parse(XMp4Cursor& cursor)
{
    if (!ParseHeader(cursor))
        return false;
    version = cursor.U8();
    flags = cursor.U24();
    return ParseFields(cursor) && !cursor.Failed();
}

bool XMp4CusBox::ParseFields(XMp4Cursor& cursor)
{
    payload = cursor.Bytes(cursor.Remaining());
    return true;
}

}  // namespace YK::Utility
