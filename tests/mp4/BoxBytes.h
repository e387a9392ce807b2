#pragma once
// Hand-made boxes for reader fixtures, laid out as ISO/IEC 14496-12 and 14496-15 describe
// them: big-endian numbers, a 32-bit size (or size 1 and a 64-bit large size) and the type.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace BoxBytes {

using Bytes = std::string;  // raw bytes

Bytes U8(unsigned value);
Bytes U16(unsigned value);
Bytes U32(uint32_t value);
Bytes U64(uint64_t value);
Bytes Zeros(size_t count);

Bytes Box(const std::string& type, const Bytes& body);
Bytes LargeBox(const std::string& type, const Bytes& body);
Bytes FullBox(const std::string& type, const Bytes& body, unsigned version = 0, uint32_t flags = 0);
// A box whose size field is the given number, whatever the body is.
Bytes BoxWithSize(uint32_t size, const std::string& type, const Bytes& body);

// Counted tables of the sample table boxes.
Bytes Stco(const std::vector<uint32_t>& offsets);
Bytes Co64(const std::vector<uint64_t>& offsets);
Bytes Stss(const std::vector<uint32_t>& numbers);
Bytes Stsz(uint32_t fixedSize, const std::vector<uint32_t>& sizes, uint32_t fixedCount = 0);
Bytes Stsc(const std::vector<std::vector<uint32_t>>& runs);  // {first chunk, samples per chunk, description}
Bytes Stts(const std::vector<std::vector<uint32_t>>& runs);  // {sample count, delta}

Bytes Tkhd(uint32_t trackId, uint32_t width, uint32_t height);
Bytes Mdhd(uint32_t timeScale, uint32_t duration);
Bytes Hdlr(const std::string& handler);
// VisualSampleEntry ("avc1", "hev1") with its child boxes.
Bytes VisualEntry(const std::string& type, unsigned width, unsigned height, const Bytes& children);
Bytes AvcC(const std::vector<Bytes>& sps, const std::vector<Bytes>& pps);
// HEVCDecoderConfigurationRecord with one array per {type byte, units}.
Bytes HvcC(const std::vector<std::pair<unsigned, std::vector<Bytes>>>& arrays);
// AudioSampleEntry "mp4a" with an "esds" for AAC-LC at 16 kHz, mono.
Bytes Mp4a();
Bytes Trak(const Bytes& tkhd, const std::string& handler, uint32_t timeScale, const Bytes& stbl);

}  // namespace BoxBytes
