/*
 * Assembles MP4 boxes as byte strings, from single big-endian numbers up to a whole trak. The
 * number writers build on U8, Box puts a size and type in front of a body, FullBox adds version
 * and flags, and the named builders pass their fields through these. Children are built first and
 * joined into the parent's body, so its size comes out right. Nothing is validated: counts and
 * values are written as given, so a caller can also make inconsistent boxes.
 */
#include "BoxBytes.h"

namespace BoxBytes {

// Keeps the low 8 bits, so the wider writers can pass a value unmasked: U16(0x0102) gives 01 and
// then 02.
Bytes U8(unsigned value)
{
    return Bytes(1, static_cast<char>(value & 0xFF));
}

Bytes U16(unsigned value)
{
    return U8(value >> 8) + U8(value);
}

Bytes U32(uint32_t value)
{
    return U16(value >> 16) + U16(value & 0xFFFF);
}

Bytes U64(uint64_t value)
{
    return U32(static_cast<uint32_t>(value >> 32)) + U32(static_cast<uint32_t>(value));
}

Bytes Zeros(size_t count)
{
    return Bytes(count, '\0');
}

Bytes Box(const std::string& type, const Bytes& body)
{
    // The size counts its own four bytes and the type's four as well. The type must have four
    // characters for this to hold.
    return BoxWithSize(static_cast<uint32_t>(8 + body.size()), type, body);
}

// Writes the size as given, so it may disagree with the body's real length.
Bytes BoxWithSize(uint32_t size, const std::string& type, const Bytes& body)
{
    return U32(size) + type + body;
}

Bytes LargeBox(const std::string& type, const Bytes& body)
{
    // A size of 1 tells the reader that a 64-bit size follows the type. That makes the header 4 +
    // 4 + 8 = 16 bytes.
    return U32(1) + type + U64(16 + body.size()) + body;
}

Bytes FullBox(const std::string& type, const Bytes& body, unsigned version, uint32_t flags)
{
    // Version takes one byte and flags three: flags of 3 become 00 00 03.
    return Box(type, U8(version) + U8(flags >> 16) + U16(flags & 0xFFFF) + body);
}

namespace {

// Writes the number of rows, not of values. Row lengths are not checked: stsc needs three numbers
// in each row and stts two.
Bytes Counted(const std::vector<std::vector<uint32_t>>& rows)
{
    Bytes body = U32(static_cast<uint32_t>(rows.size()));
    for (const auto& row : rows) {
        for (uint32_t value : row)
            body += U32(value);
    }
    return body;
}

Bytes CountedNumbers(const std::vector<uint32_t>& values)
{
    Bytes body = U32(static_cast<uint32_t>(values.size()));
    for (uint32_t value : values)
        body += U32(value);
    return body;
}

Bytes ParameterSets(const std::vector<Bytes>& units)
{
    Bytes out;
    for (const Bytes& unit : units)
        out += U16(static_cast<unsigned>(unit.size())) + unit;
    return out;
}

}  // namespace

Bytes Stco(const std::vector<uint32_t>& offsets)
{
    return FullBox("stco", CountedNumbers(offsets));
}

Bytes Co64(const std::vector<uint64_t>& offsets)
{
    Bytes body = U32(static_cast<uint32_t>(offsets.size()));
    for (uint64_t offset : offsets)
        body += U64(offset);
    return FullBox("co64", body);
}

Bytes Stss(const std::vector<uint32_t>& numbers)
{
    return FullBox("stss", CountedNumbers(numbers));
}

Bytes Stsz(uint32_t fixedSize, const std::vector<uint32_t>& sizes, uint32_t fixedCount)
{
    // With a fixed size there is no table: sizes is ignored and the count comes from fixedCount.
    // Otherwise a 0 is written and the count is that of sizes.
    if (fixedSize != 0)
        return FullBox("stsz", U32(fixedSize) + U32(fixedCount));
    return FullBox("stsz", U32(0) + CountedNumbers(sizes));
}

Bytes Stsc(const std::vector<std::vector<uint32_t>>& runs)
{
    return FullBox("stsc", Counted(runs));
}

Bytes Stts(const std::vector<std::vector<uint32_t>>& runs)
{
    return FullBox("stts", Counted(runs));
}

Bytes Tkhd(uint32_t trackId, uint32_t width, uint32_t height)
{
    // times, id, reserved, duration; reserved, layer, group, volume, reserved; matrix; size
    return FullBox("tkhd", U32(0) + U32(0) + U32(trackId) + U32(0) + U32(0) + Zeros(8) + U16(0) + U16(0)
                               + U16(0x0100) + U16(0) + Zeros(36) + U32(width << 16) + U32(height << 16),
                   0, 3);
}

Bytes Mdhd(uint32_t timeScale, uint32_t duration)
{
    return FullBox("mdhd", U32(0) + U32(0) + U32(timeScale) + U32(duration) + U16(0x55C4) + U16(0));
}

Bytes Hdlr(const std::string& handler)
{
    return FullBox("hdlr", U32(0) + handler + Zeros(12) + "Handler" + U8(0));
}

Bytes VisualEntry(const std::string& type, unsigned width, unsigned height, const Bytes& children)
{
    // The fixed fields take 78 bytes, and child boxes such as avcC start right after them.
    return Box(type, Zeros(6) + U16(1) + Zeros(16) + U16(width) + U16(height) + U32(0x480000) + U32(0x480000)
                         + U32(0) + U16(1) + Zeros(32) + U16(0x18) + U16(0xFFFF) + children);
}

Bytes AvcC(const std::vector<Bytes>& sps, const std::vector<Bytes>& pps)
{
    // The SPS count shares its byte with three reserved bits set to 1: one SPS gives 0xE1, and
    // more than 31 would spill into those bits. The PPS count has a full byte.
    return Box("avcC", U8(1) + U8(0x42) + U8(0xC0) + U8(0x1E) + U8(0xFF)
                           + U8(0xE0 | static_cast<unsigned>(sps.size())) + ParameterSets(sps)
                           + U8(static_cast<unsigned>(pps.size())) + ParameterSets(pps));
}

Bytes HvcC(const std::vector<std::pair<unsigned, std::vector<Bytes>>>& arrays)
{
    Bytes body = U8(1) + U8(0x01) + U32(0x60000000) + U32(0xB0000000) + U16(0) + U8(93) + U16(0xF000)
                 + U8(0xFC) + U8(0xFD) + U8(0xF8) + U8(0xF8) + U16(0) + U8(0x0F)
                 + U8(static_cast<unsigned>(arrays.size()));
    for (const auto& [typeByte, units] : arrays)
        body += U8(typeByte) + U16(static_cast<unsigned>(units.size())) + ParameterSets(units);
    return Box("hvcC", body);
}

Bytes Mp4a()
{
    // ES descriptor (tag 3) > decoder configuration (tag 4) > AudioSpecificConfig (tag 5):
    // object type 2, frequency index 8, one channel; then the SL configuration (tag 6).
    const Bytes specific = U8(5) + U8(2) + U8(0x14) + U8(0x08);
    // The 13 covers the fields ahead of specific: 1 + 1 + 3 + 4 + 4. With its 4 bytes the length
    // is 17.
    const Bytes config = U8(4) + U8(13 + specific.size()) + U8(0x40) + U8(0x15) + Zeros(3) + U32(64000) + U32(64000) + specific;
    const Bytes sl = U8(6) + U8(1) + U8(2);
    // Each 0x80 is a length byte that says another follows, so the value is in the fourth. It is 3
    // + 19 + 3 = 25 and must stay below 128.
    const Bytes es = U8(3) + U8(0x80) + U8(0x80) + U8(0x80) + U8(3 + config.size() + sl.size()) + U16(1) + U8(0) + config + sl;
    return Box("mp4a", Zeros(6) + U16(1) + Zeros(8) + U16(1) + U16(16) + U32(0) + U32(16000u << 16)
                           + FullBox("esds", es));
}

Bytes Trak(const Bytes& tkhd, const std::string& handler, uint32_t timeScale, const Bytes& stbl)
{
    // Any handler other than "vide" gets the sound header.
    const Bytes header = handler == "vide" ? FullBox("vmhd", U16(0) + Zeros(6), 0, 1) : FullBox("smhd", U32(0));
    return Box("trak", tkhd + Box("mdia", Mdhd(timeScale, 0) + Hdlr(handler) + Box("minf", header + Box("stbl", stbl))));
}

}  // namespace BoxBytes
