#pragma once
// The HEVCDecoderConfigurationRecord of an "hvcC" box (ISO/IEC 14496-15), derived from
// the stream's parameter sets.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace YK::Utility::Mp4 {

class BitReader;

// The record's header fields up to numOfArrays, under the names the "hvcC" box gives
// them. The defaults are those of a new H.265 track: Main profile, level 3.1, 4:2:0,
// 8 bits, one nested temporal layer, 4-byte lengths, three arrays.
struct HvcCHeader {
    uint8_t configurationVersion = 1;
    uint8_t AVCProfileIndication = 1;                       // profile space, tier, profile idc
    uint32_t profile_compatibility = 0x60000000;
    uint32_t AVCLevelIndication = 0xB0000000;               // constraint flags, first 32 bits
    uint16_t m_constraint_indicator_flags_2B = 0;           // constraint flags, last 16 bits
    uint8_t m_hvcC_level_idc_1B = 93;
    uint16_t m_hvcC_min_spatial_segmentation_idc_2B = 0xF000;
    uint8_t m_hvcC_parallelismType_1B = 0xFC;
    uint8_t m_hvcC_chromaFormat_1B = 0xFD;
    uint8_t m_hvcC_bitDepthLumaMinus8_1B = 0xF8;
    uint8_t m_hvcC_bitDepthChromaMinus8_1B = 0xF8;
    uint16_t m_hvcC_avgFrameRate_2B = 0;
    uint8_t lengthSizeMinusOne = 0x0F;                      // frame rate, layers, nesting, length size
    uint8_t m_hvcC_numOfArrays_1B = 3;
};

// Gathers parameter sets and SEI units and derives the record from them.
// Any one thread at a time.
class HevcConfigBuilder {
public:
    HevcConfigBuilder();

    // Forgets every unit and starts the record afresh.
    void Reset();
    // Keeps a copy of a VPS, SPS, PPS or SEI unit (NAL header first, emulation
    // prevention bytes as in the stream) and folds its fields into the record.
    // False, and nothing kept, for any other unit or one that does not parse.
    bool AddNalUnit(const uint8_t* nal, size_t size);
    // The record's header once 1-16 VPS, 1-32 SPS and 1-256 PPS were added; the
    // builder then starts empty again. False, and header untouched, otherwise.
    bool Compute(HvcCHeader& header);

private:
    struct ProfileTierLevel {
        uint8_t profileSpace = 0;
        uint8_t tierFlag = 0;
        uint8_t profileIdc = 0;
        uint32_t compatibilityFlags = 0;
        uint64_t constraintFlags = 0;
        uint8_t levelIdc = 0;
    };

    static bool ReadProfileTierLevel(BitReader& r, uint32_t maxSubLayersMinus1, ProfileTierLevel& ptl);
    bool ParseVps(const uint8_t* nal, size_t size);
    bool ParseSps(const uint8_t* nal, size_t size);
    bool ParsePps(const uint8_t* nal, size_t size);
    void Merge(const ProfileTierLevel& ptl);

    ProfileTierLevel m_general;
    uint16_t m_minSpatialSegmentationIdc = 0;
    uint8_t m_parallelismType = 0;
    uint8_t m_chromaFormat = 0;
    uint8_t m_bitDepthLumaMinus8 = 0;
    uint8_t m_bitDepthChromaMinus8 = 0;
    uint8_t m_numTemporalLayers = 0;
    uint8_t m_temporalIdNested = 0;
    // Units by NAL type: VPS 32, SPS 33, PPS 34, prefix SEI 39, suffix SEI 40.
    std::vector<std::vector<uint8_t>> m_units[5];
};

}  // namespace YK::Utility::Mp4
