#pragma once
// A fixed-size little-endian packet as the device sees it on the wire. Accesses outside
// the packet throw std::out_of_range, which the server treats as a malformed request.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fakes {

class PacketBytes {
public:
    explicit PacketBytes(std::size_t size) : m_bytes(size, 0) {}
    explicit PacketBytes(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    std::size_t size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

    uint8_t byte(std::size_t offset) const;
    uint16_t uint16(std::size_t offset) const;
    int32_t int32(std::size_t offset) const;
    // The bytes of a text field up to its first zero byte, never beyond the field.
    std::string text(std::size_t offset, std::size_t width) const;
    // Exactly length bytes, zeros included.
    std::string raw(std::size_t offset, std::size_t length) const;

    void setByte(std::size_t offset, uint8_t value);
    void setUInt16(std::size_t offset, uint16_t value);
    void setInt32(std::size_t offset, int32_t value);
    // Writes text into a zero-filled field, cut to the field's width.
    void setText(std::size_t offset, std::size_t width, const std::string& text);
    void setRaw(std::size_t offset, const std::string& bytes);

private:
    void check(std::size_t offset, std::size_t length) const;

    std::vector<uint8_t> m_bytes;
};

}  // namespace Fakes
