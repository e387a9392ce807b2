#pragma once
// Base of the box model that reads saved recordings back (ISO/IEC 14496-12 boxes).
//
// Every number in a box is big-endian. A box is parsed through a cursor that ends at the
// box's own end, so no field, count or table of a box can reach past it. The classes hold
// plain data and are used by one thread at a time.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace YK::Utility {

// Bounded big-endian reader over [position, end) of a byte buffer. A read that does not
// fit marks the cursor failed and yields 0; later reads fail as well.
class XMp4Cursor {
public:
    XMp4Cursor(const uint8_t* data, uint64_t position, uint64_t end);

    uint64_t Position() const { return m_position; }
    uint64_t End() const { return m_end; }
    uint64_t Remaining() const { return m_end - m_position; }
    bool Failed() const { return m_failed; }

    uint8_t U8();
    uint16_t U16();
    uint32_t U24();
    uint32_t U32();
    uint64_t U64();
    // count bytes as they are.
    std::vector<uint8_t> Bytes(uint64_t count);
    // Four bytes as a box or handler type.
    std::string Type();
    void Skip(uint64_t count);
    // True when count entries of entrySize bytes fit in what is left; a table's entry
    // count is checked with it before anything is reserved.
    bool Fits(uint64_t count, uint64_t entrySize);
    // Moves the end closer; never past the position or beyond the current end.
    void Limit(uint64_t end);
    // A cursor over the next length bytes, which this cursor steps past.
    XMp4Cursor Take(uint64_t length);

private:
    bool Need(uint64_t count);

    const uint8_t* m_data;
    uint64_t m_position;
    uint64_t m_end;
    bool m_failed = false;
};

// The header every box starts with. size is the box's whole extent: the 32-bit size, the
// large size when that is 1, or everything up to the end of the enclosing range when it is 0.
struct XMp4BoxHeader {
    uint64_t size = 0;
    std::string type;
    uint64_t largeSize = 0;
    uint32_t headerLength = 0;  // 8, or 16 with a large size

    // Reads a header at the cursor, where available bytes remain for the box. False when the
    // header is cut off, or its size is below the header or above what is available.
    bool Read(XMp4Cursor& cursor, uint64_t available);
};

class XMp4BaseBox {
public:
    virtual ~XMp4BaseBox() = default;
    // Whether child boxes follow the box's own fields.
    virtual bool HasChildren() const = 0;
    // Reads the header and the box's fields at a cursor that ends where the box ends, and
    // leaves it after the fields. False when the box is cut off or inconsistent.
    virtual bool Parse(XMp4Cursor& cursor);
    // Copies all fields of a box of the same class; false for any other class.
    virtual bool CopyFrom(const XMp4BaseBox& other) = 0;

    // Takes a header read elsewhere, for a box whose contents are not loaded.
    void SetHeader(const XMp4BoxHeader& header);

    uint64_t size = 0;
    std::string type;
    uint64_t largeSize = 0;

protected:
    // Reads the header and narrows the cursor to the box's end.
    bool ParseHeader(XMp4Cursor& cursor);
    virtual bool ParseFields(XMp4Cursor& cursor) { return true; }
};

// A full box: version and 24-bit flags before its fields.
class XMp4FullBox : public XMp4BaseBox {
public:
    bool Parse(XMp4Cursor& cursor) override;

    uint8_t version = 0;
    uint32_t flags = 0;
};

// CopyFrom for a box class Derived whose base is Base.
template <class Derived, class Base>
class XMp4BoxOf : public Base {
public:
    bool CopyFrom(const XMp4BaseBox& other) override
    {
        if (typeid(other) != typeid(Derived))
            return false;
        static_cast<Derived&>(*this) = static_cast<const Derived&>(other);
        return true;
    }
};

// A box of this system's own: its payload is every byte after the header.
class XMp4CusBox : public XMp4BoxOf<XMp4CusBox, XMp4BaseBox> {
public:
    // The type bytes of the panorama box that recordings end with.
    static constexpr std::string_view kPanoramaType{"\xD9\x0E\x00\x00", 4};

    bool HasChildren() const override { return false; }

    std::vector<uint8_t> payload;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

}  // namespace YK::Utility
