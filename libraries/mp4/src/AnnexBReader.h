#pragma once
// Walks the NAL units of one Annex B frame: each starts after a 00 00 01 or 00 00 00 01
// start code and ends where the next start code begins, or at the end of the frame.
#include <cstddef>
#include <cstdint>

namespace YK::Utility {

struct NalUnit {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

class AnnexBReader {
public:
    AnnexBReader(const uint8_t* frame, size_t size)
        : m_end(frame + size)
    {
        const uint8_t* code = FindStartCode(frame, m_end);
        m_next = code == m_end ? m_end : code + 3;
    }

    // Length of the start code at the front of a frame: 4, 3, or 0 when there is none.
    static int StartCodeLength(const uint8_t* frame, size_t size)
    {
        if (size >= 4 && frame[0] == 0 && frame[1] == 0 && frame[2] == 0 && frame[3] == 1)
            return 4;
        if (size >= 3 && frame[0] == 0 && frame[1] == 0 && frame[2] == 1)
            return 3;
        return 0;
    }

    // The next unit (possibly empty); false after the last one.
    bool Next(NalUnit& unit)
    {
        if (m_next >= m_end)
            return false;
        const uint8_t* code = FindStartCode(m_next, m_end);
        const uint8_t* unitEnd = code;
        if (code != m_end && code > m_next && code[-1] == 0)
            --unitEnd;  // the first zero of a four-byte start code
        unit.data = m_next;
        unit.size = static_cast<size_t>(unitEnd - m_next);
        m_next = code == m_end ? m_end : code + 3;
        return true;
    }

private:
    // The first 00 00 01 at or after p, or end.
    static const uint8_t* FindStartCode(const uint8_t* p, const uint8_t* end)
    {
        while (end - p >= 3) {
            if (p[2] > 1)
                p += 3;
            else if (p[1] != 0)
                p += 2;
            else if (p[0] != 0 || p[2] != 1)
                ++p;
            else
                return p;
        }
        return end;
    }

    const uint8_t* m_end;
    const uint8_t* m_next;
};

}  // namespace YK::Utility
