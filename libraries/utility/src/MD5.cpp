/*
 * Computes the MD5 digest of a string entirely in the constructor, which leaves ToString to format
 * the stored bytes. Update cuts the input into 64-byte blocks for Transform and keeps the
 * remainder in m_buffer, while m_count holds the number of bits seen. Final pads through the same
 * Update path, then writes the state out as the digest.
 */
#include "utility/MD5.h"

#include <cstring>

namespace YK::Utility {
namespace {

constexpr uint32_t Rotl(uint32_t x, int n)
{
    // n must be 1 to 31, as a shift by 32 is undefined; the table below stays within 4 to 23.
    return (x << n) | (x >> (32 - n));
}

uint32_t LoadLe(const unsigned char* p)
{
    // Assembling by bytes gives the same value on any host byte order and needs no alignment,
    // which blocks taken straight from the input may lack.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLe(uint32_t v, unsigned char* p)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Per-step shift amounts and the sine-derived constants of the four rounds.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

}  // namespace

MD5::MD5(const std::string& data)
    : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}
{
    Update(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    Final();
}

void MD5::Update(const unsigned char* data, std::size_t length)
{
    // Bits to bytes, modulo the block size: after 100 bytes the count is 800 bits and 36 bytes
    // wait in the buffer.
    std::size_t index = (m_count[0] >> 3) & 63;
    const uint64_t bits = (uint64_t(m_count[1]) << 32 | m_count[0]) + uint64_t(length) * 8;
    m_count[0] = static_cast<uint32_t>(bits);
    m_count[1] = static_cast<uint32_t>(bits >> 32);

    std::size_t used = 0;
    // With 60 bytes waiting and 10 arriving, 4 complete the block and the other 6 start the next
    // one.
    if (index + length >= 64) {
        used = 64 - index;
        std::memcpy(m_buffer + index, data, used);
        Transform(m_buffer);
        for (; used + 64 <= length; used += 64)
            Transform(data + used);
        index = 0;
    }
    if (length > used)
        std::memcpy(m_buffer + index, data + used, length - used);
}

void MD5::Final()
{
    if (m_finished)
        return;
    // Saved before padding, because Update adds the padding to m_count as well.
    unsigned char length[8];
    StoreLe(m_count[0], length);
    StoreLe(m_count[1], length + 4);

    static const unsigned char kPadding[64] = {0x80};
    const std::size_t index = (m_count[0] >> 3) & 63;
    // Fills up to 56 modulo 64, leaving room for the 8 length bytes. Three input bytes get 53 of
    // padding and make one block; 60 get 60 and make two.
    Update(kPadding, index < 56 ? 56 - index : 120 - index);
    Update(length, 8);

    for (int i = 0; i < 4; ++i)
        StoreLe(m_state[i], m_digest + 4 * i);
    std::memset(m_buffer, 0, sizeof(m_buffer));
    m_count[0] = m_count[1] = 0;
    m_finished = true;
}

void MD5::Transform(const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = LoadLe(block + 4 * i);

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        // g picks the message word of this step, in a different order per round: step 17 uses (5 *
        // 17 + 1) % 16 = 6.
        int g;
        switch (i / 16) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        const uint32_t next = b + Rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the old state, not stored over it, which chains the blocks
    // together.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::string MD5::ToString(bool upperCase) const
{
    if (!m_finished)
        return {};
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (unsigned char byte : m_digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

}  // namespace YK::Utility
