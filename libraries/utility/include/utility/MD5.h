#pragma once
// MD5 digest (RFC 1321) of a byte string, computed at construction.
#include <cstdint>
#include <string>

namespace YK::Utility {

class MD5 {
public:
    // Owner thread.
    explicit MD5(const std::string& data);

    // Owner thread. The digest as 32 hex digits, high nibble first; empty while not final.
    std::string ToString(bool upperCase) const;

private:
    void Update(const unsigned char* data, std::size_t length);
    void Final();
    void Transform(const unsigned char block[64]);

    bool m_finished = false;
    uint32_t m_count[2] = {0, 0};  // bit count, low word first
    uint32_t m_state[4];
    unsigned char m_buffer[64] = {};
    unsigned char m_digest[16] = {};
};

}  // namespace YK::Utility
