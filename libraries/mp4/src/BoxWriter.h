#pragma once
// Builds ISO base media boxes in memory: big-endian fields, nested boxes whose sizes
// are filled in when they end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace YK::Utility::Mp4 {

class BoxWriter {
public:
    void U8(uint32_t v) { m_bytes.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) { Big(v, 2); }
    void U24(uint32_t v) { Big(v, 3); }
    void U32(uint32_t v) { Big(v, 4); }
    void U64(uint64_t v) { Big(v, 8); }
    void Zeros(size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    void Type(const char* fourcc) { Bytes(fourcc, 4); }
    // The identity transformation of "mvhd" and "tkhd".
    void UnityMatrix()
    {
        for (uint32_t v : {0x00010000u, 0u, 0u, 0u, 0x00010000u, 0u, 0u, 0u, 0x40000000u})
            U32(v);
    }

    // Starts a box; returns its position for End.
    size_t Begin(const char* fourcc)
    {
        const size_t at = m_bytes.size();
        U32(0);
        Type(fourcc);
        return at;
    }
    size_t BeginFull(const char* fourcc, uint8_t version, uint32_t flags)
    {
        const size_t at = Begin(fourcc);
        U8(version);
        U24(flags);
        return at;
    }
    void End(size_t at) { PatchU32(at, static_cast<uint32_t>(m_bytes.size() - at)); }
    // Overwrites four bytes written earlier, such as a count known only at the end.
    void PatchU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }

    // An MPEG-4 descriptor (ISO/IEC 14496-1): tag, then its length in 7-bit groups.
    size_t BeginDescriptor(uint8_t tag)
    {
        U8(tag);
        const size_t at = m_bytes.size();
        U32(0x80808000);  // four length bytes, filled in by EndDescriptor
        return at;
    }
    void EndDescriptor(size_t at)
    {
        const size_t length = m_bytes.size() - at - 4;
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<uint8_t>(((length >> (21 - 7 * i)) & 0x7F) | (i < 3 ? 0x80 : 0));
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    void Big(uint64_t v, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    std::vector<uint8_t> m_bytes;
};

}  // namespace YK::Utility::Mp4
