#pragma once
// Reads the bits of one parameter-set NAL unit (ISO/IEC 14496-10 and 23008-2 syntax):
// emulation prevention bytes are removed first, and every read past the end sets the
// failed flag instead of touching memory beyond the unit.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace YK::Utility::Mp4 {

class BitReader {
public:
    // skipBytes leading bytes (the NAL header) are dropped after unescaping.
    BitReader(const uint8_t* nal, size_t size, size_t skipBytes)
    {
        m_bytes.reserve(size);
        int zeros = 0;
        for (size_t i = 0; i < size; ++i) {
            if (zeros >= 2 && nal[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = nal[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(nal[i]);
        }
        m_bit = skipBytes * 8;
    }

    uint32_t Bits(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 1) | Bit();
        return value;
    }
    uint64_t Bits64(int count)
    {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 1) | Bit();
        return value;
    }
    uint32_t Bit()
    {
        if (m_bit >= m_bytes.size() * 8) {
            m_failed = true;
            return 0;
        }
        const uint32_t bit = (m_bytes[m_bit / 8] >> (7 - m_bit % 8)) & 1;
        ++m_bit;
        return bit;
    }
    void Skip(size_t count)
    {
        m_bit += count;
        if (m_bit > m_bytes.size() * 8)
            m_failed = true;
    }
    // Unsigned Exp-Golomb; values beyond 32 bits fail.
    uint32_t Ue()
    {
        int zeros = 0;
        while (Bit() == 0) {
            if (m_failed || ++zeros > 31) {
                m_failed = true;
                return 0;
            }
        }
        return static_cast<uint32_t>((uint64_t{1} << zeros) - 1 + Bits(zeros));
    }
    int32_t Se()
    {
        const uint32_t code = Ue();
        return (code & 1) ? static_cast<int32_t>((code + 1) / 2) : -static_cast<int32_t>(code / 2);
    }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_bit = 0;
    bool m_failed = false;
};

}  // namespace YK::Utility::Mp4
