#pragma once
// One fixed-size device packet: zero-filled at construction, little-endian numbers, texts
// as raw bytes without terminator in fields of fixed width. Nothing is ever written or
// read past a field or the packet's end: texts are cut to their field, and numbers whose
// field does not fit in the packet are not written (and read as 0).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace YK::Protocol::Device {

class PacketBuffer {
public:
    // Owner thread.
    explicit PacketBuffer(std::size_t size);

    // Owner thread.
    std::size_t size() const { return m_bytes.size(); }
    // Owner thread.
    char* data() { return m_bytes.data(); }
    // Owner thread.
    const char* data() const { return m_bytes.data(); }

    // Owner thread.
    void PutInt32(std::size_t offset, int32_t value);
    // Owner thread.
    void PutUInt16(std::size_t offset, uint16_t value);
    // Owner thread.
    void PutUInt8(std::size_t offset, uint8_t value);
    // Owner thread. Copies the bytes of text, cut to width; the rest of the field keeps its zeros.
    void PutText(std::size_t offset, std::size_t width, const std::string& text);

    // Owner thread.
    int32_t Int32(std::size_t offset) const;
    // Owner thread.
    uint16_t UInt16(std::size_t offset) const;
    // Owner thread.
    uint8_t UInt8(std::size_t offset) const;
    // Owner thread. The field's text up to its first zero byte, never beyond width.
    std::string Text(std::size_t offset, std::size_t width) const;
    // Owner thread. size raw bytes from offset, as far as the packet goes.
    std::string Bytes(std::size_t offset, std::size_t size) const;

    // Owner thread. The command number every packet begins with.
    int32_t Command() const { return Int32(0); }

private:
    bool Fits(std::size_t offset, std::size_t width) const;

    std::vector<char> m_bytes;
};

}  // namespace YK::Protocol::Device
