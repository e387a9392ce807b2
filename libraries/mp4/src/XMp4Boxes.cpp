/*
 * Turns the bytes of each known MP4 box type into fields. XMp4ReadBox looks at the type, has
 * XMp4MakeBox create the matching object from a table and lets it parse itself; ParseFields runs
 * inside that, with the cursor already limited to the box. The fields are read in file order, so
 * skipped bytes matter as much as kept ones. Most parsers return true even after a short read,
 * since Parse checks the cursor afterwards. A box with children must leave the cursor at the first
 * of them, because the tree walk continues from there.
 */
#include "mp4/XMp4Boxes.h"

#include "Mp4Log.h"

#include <algorithm>

namespace YK::Utility {

namespace {

// Times and duration of "mvhd", "tkhd" and "mdhd": 32-bit fields in version 0, 64-bit in 1.
uint64_t VersionedTime(XMp4Cursor& cursor, uint8_t version)
{
    return version == 1 ? cursor.U64() : cursor.U32();
}

void ReadMatrix(XMp4Cursor& cursor, std::array<uint32_t, 9>& matrix)
{
    for (uint32_t& value : matrix)
        value = cursor.U32();
}

// Parameter-set entries: a 16-bit length, then that many bytes.
void ReadParameterSets(XMp4Cursor& cursor, unsigned count, XMp4ByteList& out)
{
    // Stopping at a failed read keeps a large count in a cut-off box from appending empty sets
    // until the count is reached.
    for (unsigned i = 0; i < count && !cursor.Failed(); ++i) {
        const uint16_t length = cursor.U16();
        out.push_back(cursor.Bytes(length));
    }
}

// Length of a descriptor in the expandable form of ISO/IEC 14496-1: up to four bytes of 7 bits.
uint32_t DescriptorLength(XMp4Cursor& cursor)
{
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t byte = cursor.U8();
        // Each byte adds seven bits, and its top bit says whether another follows: 0x81 0x05 gives
        // 1 << 7 | 5 = 133.
        length = length << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            break;
    }
    return length;
}

// The body of the first descriptor with this tag among those at the cursor; a failed cursor
// when there is none or it is cut off.
XMp4Cursor FindDescriptor(XMp4Cursor& cursor, uint8_t tag)
{
    while (!cursor.Failed() && cursor.Remaining() > 0) {
        const uint8_t found = cursor.U8();
        // The length bytes are consumed before Take runs, so the body starts right behind them and
        // a mismatch continues at the next descriptor. If the body is cut off, the cursor passed
        // in is the one marked failed, so callers test that one.
        XMp4Cursor body = cursor.Take(DescriptorLength(cursor));
        if (found == tag)
            return body;
    }
    cursor.Skip(1);  // marks the cursor failed
    return cursor;
}

// Gives the box classes creators of one signature, so that the table in XMp4MakeBox can hold plain
// function pointers.
template <class Box>
std::unique_ptr<XMp4BaseBox> Make()
{
    return std::make_unique<Box>();
}

uint32_t SamplingFrequency(unsigned index)
{
    static const uint32_t kFrequencies[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                            22050, 16000, 12000, 11025, 8000,  7350};
    // Indexes 13 and 14 have no entry and give 0; the caller handles 15, the escape value, itself.
    return index < std::size(kFrequencies) ? kFrequencies[index] : 0;
}

}  // namespace

bool XMp4FtypBox::ParseFields(XMp4Cursor& cursor)
{
    majorBrand = cursor.Type();
    minorVersion = cursor.U32();
    return true;
}

bool XMp4MvhdBox::ParseFields(XMp4Cursor& cursor)
{
    creationTime = VersionedTime(cursor, version);
    modificationTime = VersionedTime(cursor, version);
    timeScale = cursor.U32();
    duration = VersionedTime(cursor, version);
    rate = cursor.U32();
    volume = cursor.U16();
    cursor.Skip(2 + 8);
    ReadMatrix(cursor, matrix);
    cursor.Skip(24);
    nextTrackId = cursor.U32();
    return true;
}

bool XMp4TkhdBox::ParseFields(XMp4Cursor& cursor)
{
    creationTime = VersionedTime(cursor, version);
    modificationTime = VersionedTime(cursor, version);
    trackId = cursor.U32();
    cursor.Skip(4);
    duration = VersionedTime(cursor, version);
    cursor.Skip(8);
    layer = static_cast<int16_t>(cursor.U16());
    alternateGroup = static_cast<int16_t>(cursor.U16());
    volume = cursor.U16();
    cursor.Skip(2);
    ReadMatrix(cursor, matrix);
    // Both are 16.16 fixed point and only the whole part is kept: 0x07800000 becomes 1920.
    width = cursor.U32() >> 16;
    height = cursor.U32() >> 16;
    return true;
}

bool XMp4MdhdBox::ParseFields(XMp4Cursor& cursor)
{
    creationTime = VersionedTime(cursor, version);
    modificationTime = VersionedTime(cursor, version);
    timeScale = cursor.U32();
    duration = VersionedTime(cursor, version);
    // Three letters of five bits each stay packed; the mask drops the padding bit above them.
    language = cursor.U16() & 0x7FFF;
    cursor.Skip(2);
    return true;
}

bool XMp4HdlrBox::ParseFields(XMp4Cursor& cursor)
{
    preDefined = cursor.U32();
    handlerType = cursor.Type();
    cursor.Skip(12);
    const std::vector<uint8_t> text = cursor.Bytes(cursor.Remaining());
    name.assign(text.begin(), text.end());
    // Cuts at the first NUL, dropping the terminator and whatever follows it; a name without one
    // is kept whole.
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    return true;
}

bool XMp4VmhdBox::ParseFields(XMp4Cursor& cursor)
{
    graphicsMode = cursor.U16();
    for (uint16_t& value : opColor)
        value = cursor.U16();
    return true;
}

bool XMp4SmhdBox::ParseFields(XMp4Cursor& cursor)
{
    // The field is signed: 0xFF00 becomes -256.
    balance = static_cast<int16_t>(cursor.U16());
    cursor.Skip(2);
    return true;
}

void XMp4SttsEntry::Read(XMp4Cursor& cursor)
{
    sampleCount = cursor.U32();
    sampleDelta = cursor.U32();
}

void XMp4CttsEntry::Read(XMp4Cursor& cursor)
{
    sampleCount = cursor.U32();
    sampleOffset = cursor.U32();
}

// Chunk numbers start at 1. An entry holds from firstChunk until the next entry's, and BuildChunks
// expands these runs into one entry per chunk.
void XMp4StscEntry::Read(XMp4Cursor& cursor)
{
    firstChunk = cursor.U32();
    samplesPerChunk = cursor.U32();
    sampleDescriptionIndex = cursor.U32();
}

bool XMp4StszBox::ParseFields(XMp4Cursor& cursor)
{
    sampleSize = cursor.U32();
    sampleCount = cursor.U32();
    // A nonzero common size means that no table is read and sizes stays empty; BuildSamples makes
    // the same distinction.
    if (sampleSize != 0)
        return true;
    // Checked before the resize, so memory is taken only for a count whose four bytes per entry
    // are really in the box.
    if (!cursor.Fits(sampleCount, 4))
        return false;
    sizes.resize(sampleCount);
    for (uint32_t& size : sizes)
        size = cursor.U32();
    return true;
}

bool XMp4Stz2Box::ParseFields(XMp4Cursor& cursor)
{
    cursor.Skip(3);
    fieldSize = cursor.U8();
    sampleCount = cursor.U32();
    return true;
}

bool XMp4Avc1Box::ParseFields(XMp4Cursor& cursor)
{
    cursor.Skip(6);
    dataReferenceIndex = cursor.U16();
    cursor.Skip(16);
    width = cursor.U16();
    height = cursor.U16();
    horizResolution = cursor.U32();
    vertResolution = cursor.U32();
    cursor.Skip(4);
    frameCount = cursor.U16();
    const std::vector<uint8_t> counted = cursor.Bytes(32);
    // The first byte is the length of the name inside the 32-byte field. It is capped at the 31
    // bytes behind it, so a stored 200 takes 31; an empty vector means the read failed.
    if (!counted.empty())
        compressorName.assign(counted.begin() + 1, counted.begin() + 1 + std::min<uint8_t>(counted[0], 31));
    depth = cursor.U16();
    // The fixed part must end exactly here, where child boxes such as "avcC" begin; a wrong total
    // would make the walk take a header from the middle of other data.
    cursor.Skip(2);
    return true;
}

bool XMp4AvcCBox::ParseFields(XMp4Cursor& cursor)
{
    configurationVersion = cursor.U8();
    profile = cursor.U8();
    compatibility = cursor.U8();
    level = cursor.U8();
    // The low two bits store the size minus one, so 0xFF gives 4.
    nalLengthSize = (cursor.U8() & 0x03) + 1;
    // The SPS count is only the low five bits of its byte, so 0xE1 means 1, while the PPS count
    // below uses the whole byte.
    ReadParameterSets(cursor, cursor.U8() & 0x1F, sps);
    ReadParameterSets(cursor, cursor.U8(), pps);
    return true;
}

bool XMp4HvcCBox::ParseFields(XMp4Cursor& cursor)
{
    configurationVersion = cursor.U8();
    profileSpaceTierIdc = cursor.U8();
    profileCompatibility = cursor.U32();
    constraintIndicator = uint64_t{cursor.U32()} << 16 | cursor.U16();
    levelIdc = cursor.U8();
    minSpatialSegmentation = cursor.U16();
    parallelismType = cursor.U8();
    chromaFormat = cursor.U8();
    bitDepthLumaMinus8 = cursor.U8();
    bitDepthChromaMinus8 = cursor.U8();
    avgFrameRate = cursor.U16();
    lengthSizeByte = cursor.U8();
    numOfArrays = cursor.U8();
    for (unsigned i = 0; i < numOfArrays && !cursor.Failed(); ++i) {
        const unsigned nalType = cursor.U8() & 0x3F;
        const uint16_t count = cursor.U16();
        XMp4ByteList dropped;
        // NAL types 32, 33 and 34 are VPS, SPS and PPS. Others go to a throwaway list, because
        // their entries must still be consumed to reach the next array.
        XMp4ByteList& list = nalType == 32 ? vps : nalType == 33 ? sps : nalType == 34 ? pps : dropped;
        ReadParameterSets(cursor, count, list);
        if (&list == &dropped)
            Mp4::Log::Line("hvcC: array of NAL type {} dropped", nalType);
    }
    return true;
}

bool XMp4Mp4aBox::ParseFields(XMp4Cursor& cursor)
{
    cursor.Skip(6);
    dataReferenceIndex = cursor.U16();
    cursor.Skip(8);
    channelCount = cursor.U16();
    sampleSize = cursor.U16();
    cursor.Skip(4);
    // The whole part of a 16.16 value: 0xAC440000 becomes 44100.
    sampleRate = cursor.U32() >> 16;
    return true;
}

bool XMp4EsdsBox::ParseFields(XMp4Cursor& cursor)
{
    // The descriptors are nested: the ES descriptor holds the decoder configuration, which holds
    // the AudioSpecificConfig. Each search therefore runs inside the body that the previous one
    // returned.
    XMp4Cursor es = FindDescriptor(cursor, 0x03);
    esId = es.U16();
    // The optional fields announced by these flags must be stepped over, or the next search would
    // take one of their bytes for a tag.
    const uint8_t esFlags = es.U8();
    if (esFlags & 0x80)
        es.Skip(2);  // depends on ES_ID
    if (esFlags & 0x40)
        es.Skip(es.U8());  // URL
    if (esFlags & 0x20)
        es.Skip(2);  // OCR ES_ID
    XMp4Cursor config = FindDescriptor(es, 0x04);
    objectType = config.U8();
    streamType = config.U8() >> 2;
    bufferSize = config.U24();
    maxBitrate = config.U32();
    avgBitrate = config.U32();
    if (es.Failed())
        return false;  // no ES or decoder configuration descriptor
    XMp4Cursor specific = FindDescriptor(config, 0x05);
    if (config.Failed())
        return true;  // no AudioSpecificConfig: nothing more to keep
    // AudioSpecificConfig: object type (5 bits, 31 escapes to 6 more), frequency index (4
    // bits, 15 escapes to 24 bits of frequency), channel configuration (4 bits).
    uint64_t bits = 0;
    unsigned available = 0;
    // Returns the next count bits, loading bytes as needed; available is the number of unread bits
    // at the low end of bits. For the bytes 0x12 0x10, take(5) gives object type 2 and leaves 3
    // bits, take(4) loads the second byte and gives index 4 (44100 Hz), and the last take(4) gives
    // 2 channels. When the data runs out the result is 0.
    auto take = [&](unsigned count) {
        while (available < count && specific.Remaining() > 0) {
            bits = bits << 8 | specific.U8();
            available += 8;
        }
        if (available < count)
            return 0u;
        available -= count;
        return static_cast<unsigned>(bits >> available) & ((1u << count) - 1);
    };
    audioObjectType = static_cast<uint8_t>(take(5));
    if (audioObjectType == 31)
        audioObjectType = static_cast<uint8_t>(32 + take(6));
    const unsigned frequencyIndex = take(4);
    samplingFrequency = frequencyIndex == 15 ? take(24) : SamplingFrequency(frequencyIndex);
    channelConfiguration = static_cast<uint8_t>(take(4));
    return true;
}

std::unique_ptr<XMp4BaseBox> XMp4MakeBox(std::string_view type)
{
    struct Entry {
        std::string_view type;
        std::unique_ptr<XMp4BaseBox> (*make)();
    };
    static const Entry kTable[] = {
        {"ftyp", &Make<XMp4FtypBox>},
        {"moov", &Make<XMp4MoovBox>},
        {"mvhd", &Make<XMp4MvhdBox>},
        {"trak", &Make<XMp4TrakBox>},
        {"tkhd", &Make<XMp4TkhdBox>},
        {"mdia", &Make<XMp4MdiaBox>},
        {"mdhd", &Make<XMp4MdhdBox>},
        {"hdlr", &Make<XMp4HdlrBox>},
        {"minf", &Make<XMp4MinfBox>},
        {"vmhd", &Make<XMp4VmhdBox>},
        {"smhd", &Make<XMp4SmhdBox>},
        {"dinf", &Make<XMp4DinfBox>},
        {"dref", &Make<XMp4DrefBox>},
        {"stbl", &Make<XMp4StblBox>},
        {"stsd", &Make<XMp4StsdBox>},
        {"stts", &Make<XMp4SttsBox>},
        {"ctts", &Make<XMp4CttsBox>},
        {"stsz", &Make<XMp4StszBox>},
        {"stz2", &Make<XMp4Stz2Box>},
        {"stsc", &Make<XMp4StscBox>},
        {"stco", &Make<XMp4StcoBox>},
        {"co64", &Make<XMp4Co64Box>},
        {"free", &Make<XMp4FreeBox>},
        {"mdat", &Make<XMp4MdatBox>},
        {"iods", &Make<XMp4IodsBox>},
        {"stss", &Make<XMp4StssBox>},
        {"avc1", &Make<XMp4Avc1Box>},
        {"avcC", &Make<XMp4AvcCBox>},
        {"mp4a", &Make<XMp4Mp4aBox>},
        {"esds", &Make<XMp4EsdsBox>},
        {"hev1", &Make<XMp4Hev1Box>},
        {"hvcC", &Make<XMp4HvcCBox>},
        {XMp4CusBox::kPanoramaType, &Make<XMp4CusBox>},
    };
    for (const Entry& entry : kTable) {
        if (entry.type == type)
            return entry.make();
    }
    return nullptr;
}

std::unique_ptr<XMp4BaseBox> XMp4ReadBox(XMp4Cursor& cursor)
{
    // The type is read from a copy, because Parse needs the cursor still at the start of the
    // header. An unknown type gives null without a log line; only a known box that fails to parse
    // is reported.
    XMp4Cursor peek = cursor;
    peek.Skip(4);
    const std::string type = peek.Type();
    std::unique_ptr<XMp4BaseBox> box = peek.Failed() ? nullptr : XMp4MakeBox(type);
    if (box && !box->Parse(cursor)) {
        Mp4::Log::Line("MP4 box \"{}\" is malformed; skipped", Mp4::Log::Printable(type));
        box.reset();
    }
    return box;
}

}  // namespace YK::Utility
