#pragma once
// The box classes the reader knows, one per box type, and their factory. Boxes of any
// other type are passed over without an object.
#include "mp4/XMp4BaseBox.h"

#include <array>
#include <memory>

namespace YK::Utility {

using XMp4ByteList = std::vector<std::vector<uint8_t>>;

// A box that holds only child boxes.
template <class Derived>
class XMp4ContainerBox : public XMp4BoxOf<Derived, XMp4BaseBox> {
public:
    bool HasChildren() const override { return true; }
};

// A box without child boxes.
template <class Derived>
class XMp4LeafBox : public XMp4BoxOf<Derived, XMp4BaseBox> {
public:
    bool HasChildren() const override { return false; }
};

// A full box without children.
template <class Derived>
class XMp4LeafFullBox : public XMp4BoxOf<Derived, XMp4FullBox> {
public:
    bool HasChildren() const override { return false; }
};

class XMp4MoovBox : public XMp4ContainerBox<XMp4MoovBox> {};
class XMp4TrakBox : public XMp4ContainerBox<XMp4TrakBox> {};
class XMp4MdiaBox : public XMp4ContainerBox<XMp4MdiaBox> {};
class XMp4MinfBox : public XMp4ContainerBox<XMp4MinfBox> {};
class XMp4DinfBox : public XMp4ContainerBox<XMp4DinfBox> {};
class XMp4StblBox : public XMp4ContainerBox<XMp4StblBox> {};
// Free space and media data: their contents are passed over.
class XMp4FreeBox : public XMp4LeafBox<XMp4FreeBox> {};
class XMp4MdatBox : public XMp4LeafBox<XMp4MdatBox> {};
class XMp4IodsBox : public XMp4LeafFullBox<XMp4IodsBox> {};

class XMp4FtypBox : public XMp4LeafBox<XMp4FtypBox> {
public:
    std::string majorBrand;
    uint32_t minorVersion = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4MvhdBox : public XMp4LeafFullBox<XMp4MvhdBox> {
public:
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    uint32_t timeScale = 0;
    uint64_t duration = 0;
    uint32_t rate = 0;     // 16.16
    uint16_t volume = 0;   // 8.8
    std::array<uint32_t, 9> matrix{};
    uint32_t nextTrackId = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4TkhdBox : public XMp4LeafFullBox<XMp4TkhdBox> {
public:
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    uint32_t trackId = 0;
    uint64_t duration = 0;
    int16_t layer = 0;
    int16_t alternateGroup = 0;
    uint16_t volume = 0;  // 8.8
    std::array<uint32_t, 9> matrix{};
    uint32_t width = 0;   // integer part of the 16.16 value
    uint32_t height = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4MdhdBox : public XMp4BoxOf<XMp4MdhdBox, XMp4FullBox> {
public:
    bool HasChildren() const override { return true; }

    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    uint32_t timeScale = 0;
    uint64_t duration = 0;
    uint16_t language = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4HdlrBox : public XMp4LeafFullBox<XMp4HdlrBox> {
public:
    uint32_t preDefined = 0;
    std::string handlerType;
    std::string name;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4VmhdBox : public XMp4LeafFullBox<XMp4VmhdBox> {
public:
    uint16_t graphicsMode = 0;
    std::array<uint16_t, 3> opColor{};

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4SmhdBox : public XMp4LeafFullBox<XMp4SmhdBox> {
public:
    int16_t balance = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

// A full box with an entry count whose entries are child boxes ("dref", "stsd").
template <class Derived>
class XMp4ListBox : public XMp4BoxOf<Derived, XMp4FullBox> {
public:
    bool HasChildren() const override { return true; }

    uint32_t entryCount = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override
    {
        entryCount = cursor.U32();
        return true;
    }
};

class XMp4DrefBox : public XMp4ListBox<XMp4DrefBox> {};
class XMp4StsdBox : public XMp4ListBox<XMp4StsdBox> {};

// A full box holding a counted table of entries; each Entry reads its kBytes bytes.
template <class Derived, class Entry>
class XMp4TableBox : public XMp4LeafFullBox<Derived> {
public:
    uint32_t entryCount = 0;
    std::vector<Entry> entries;

protected:
    bool ParseFields(XMp4Cursor& cursor) override
    {
        entryCount = cursor.U32();
        if (!cursor.Fits(entryCount, Entry::kBytes))
            return false;
        entries.resize(entryCount);
        for (Entry& entry : entries)
            entry.Read(cursor);
        return true;
    }
};

struct XMp4SttsEntry {
    static constexpr uint64_t kBytes = 8;
    void Read(XMp4Cursor& cursor);

    uint32_t sampleCount = 0;
    uint32_t sampleDelta = 0;
};

struct XMp4CttsEntry {
    static constexpr uint64_t kBytes = 8;
    void Read(XMp4Cursor& cursor);

    uint32_t sampleCount = 0;
    uint32_t sampleOffset = 0;
};

struct XMp4StscEntry {
    static constexpr uint64_t kBytes = 12;
    void Read(XMp4Cursor& cursor);

    uint32_t firstChunk = 0;
    uint32_t samplesPerChunk = 0;
    uint32_t sampleDescriptionIndex = 0;
};

// A 32-bit number of a table ("stco", "stss").
struct XMp4NumberEntry {
    static constexpr uint64_t kBytes = 4;
    void Read(XMp4Cursor& cursor) { value = cursor.U32(); }

    uint32_t value = 0;
};

// A 64-bit number of a table ("co64").
struct XMp4WideNumberEntry {
    static constexpr uint64_t kBytes = 8;
    void Read(XMp4Cursor& cursor) { value = cursor.U64(); }

    uint64_t value = 0;
};

class XMp4SttsBox : public XMp4TableBox<XMp4SttsBox, XMp4SttsEntry> {};
class XMp4CttsBox : public XMp4TableBox<XMp4CttsBox, XMp4CttsEntry> {};  // not used

class XMp4StszBox : public XMp4LeafFullBox<XMp4StszBox> {
public:
    uint32_t sampleSize = 0;  // the size of every sample; 0 when the table holds them
    uint32_t sampleCount = 0;
    std::vector<uint32_t> sizes;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

// Compact sample sizes: recognised, not used by the sample tables.
class XMp4Stz2Box : public XMp4LeafFullBox<XMp4Stz2Box> {
public:
    uint8_t fieldSize = 0;
    uint32_t sampleCount = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4StscBox : public XMp4TableBox<XMp4StscBox, XMp4StscEntry> {};
class XMp4StcoBox : public XMp4TableBox<XMp4StcoBox, XMp4NumberEntry> {};  // chunk offsets
class XMp4Co64Box : public XMp4TableBox<XMp4Co64Box, XMp4WideNumberEntry> {};  // chunk offsets of large files
class XMp4StssBox : public XMp4TableBox<XMp4StssBox, XMp4NumberEntry> {};  // sync sample numbers

// VisualSampleEntry: 78 bytes of fields, then child boxes.
class XMp4Avc1Box : public XMp4BoxOf<XMp4Avc1Box, XMp4BaseBox> {
public:
    bool HasChildren() const override { return true; }

    uint16_t dataReferenceIndex = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t horizResolution = 0;  // 16.16
    uint32_t vertResolution = 0;
    uint16_t frameCount = 0;
    std::string compressorName;
    uint16_t depth = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4Hev1Box : public XMp4BoxOf<XMp4Hev1Box, XMp4Avc1Box> {};

class XMp4AvcCBox : public XMp4BoxOf<XMp4AvcCBox, XMp4BaseBox> {
public:
    bool HasChildren() const override { return true; }

    uint8_t configurationVersion = 0;
    uint8_t profile = 0;
    uint8_t compatibility = 0;
    uint8_t level = 0;
    uint8_t nalLengthSize = 0;  // lengthSizeMinusOne + 1
    XMp4ByteList sps;
    XMp4ByteList pps;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

class XMp4HvcCBox : public XMp4BoxOf<XMp4HvcCBox, XMp4BaseBox> {
public:
    bool HasChildren() const override { return false; }

    uint8_t configurationVersion = 0;
    uint8_t profileSpaceTierIdc = 0;  // profile space (2 bits), tier (1), profile idc (5)
    uint32_t profileCompatibility = 0;
    uint64_t constraintIndicator = 0;  // 48 bits
    uint8_t levelIdc = 0;
    uint16_t minSpatialSegmentation = 0;
    uint8_t parallelismType = 0;
    uint8_t chromaFormat = 0;
    uint8_t bitDepthLumaMinus8 = 0;
    uint8_t bitDepthChromaMinus8 = 0;
    uint16_t avgFrameRate = 0;
    uint8_t lengthSizeByte = 0;  // constant frame rate, temporal layers, nesting, length size - 1
    uint8_t numOfArrays = 0;
    XMp4ByteList vps;
    XMp4ByteList sps;
    XMp4ByteList pps;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

// AudioSampleEntry, then child boxes.
class XMp4Mp4aBox : public XMp4BoxOf<XMp4Mp4aBox, XMp4BaseBox> {
public:
    bool HasChildren() const override { return true; }

    uint16_t dataReferenceIndex = 0;
    uint16_t channelCount = 0;
    uint16_t sampleSize = 0;
    uint32_t sampleRate = 0;  // integer part of the 16.16 value

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

// Elementary stream descriptor of an audio track (ISO/IEC 14496-1 and 14496-3).
class XMp4EsdsBox : public XMp4LeafFullBox<XMp4EsdsBox> {
public:
    uint16_t esId = 0;
    uint8_t objectType = 0;
    uint8_t streamType = 0;
    uint32_t bufferSize = 0;
    uint32_t maxBitrate = 0;
    uint32_t avgBitrate = 0;
    uint8_t audioObjectType = 0;
    uint32_t samplingFrequency = 0;
    uint8_t channelConfiguration = 0;

protected:
    bool ParseFields(XMp4Cursor& cursor) override;
};

// A new box object for a type the model knows, or none.
std::unique_ptr<XMp4BaseBox> XMp4MakeBox(std::string_view type);
// The box at a cursor that spans exactly one box: made by the factory from the type bytes
// at cursor + 4, then parsed. None for an unknown type or a box that does not parse; the
// cursor is left after the box's own fields.
std::unique_ptr<XMp4BaseBox> XMp4ReadBox(XMp4Cursor& cursor);

}  // namespace YK::Utility
