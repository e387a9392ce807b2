/*
 * Gathers the parameter sets and SEI units of an H.265 stream and condenses them into the fixed
 * fields of an "hvcC" record. AddNalUnit sorts a unit by type, parses it if it is a parameter set,
 * and stores a copy only when parsing succeeded. The parsers walk the bit syntax in order, mostly
 * to discard it, and fold the few values that matter into the running profile, layer and format
 * state. Compute turns that state into the header and then resets the builder, so each
 * configuration starts with a fresh round of AddNalUnit calls.
 */
#include "mp4/HevcConfig.h"

#include "BitReader.h"

#include <algorithm>

namespace YK::Utility::Mp4 {
namespace {

constexpr int kVps = 32;
constexpr int kSps = 33;
constexpr int kPps = 34;
constexpr int kSeiPrefix = 39;
constexpr int kSeiSuffix = 40;
constexpr uint16_t kMaxSpatialSegmentation = 4096;
// Bounds from ISO/IEC 23008-2 that keep the loops below finite on hostile input.
constexpr uint32_t kMaxShortTermRefPicSets = 64;
constexpr uint32_t kMaxDeltaPocs = 16;
constexpr uint32_t kMaxLongTermRefPics = 32;
constexpr uint32_t kMaxCpbCount = 32;

// The type sits in bits 1 to 6 of the first header byte: 0x40 gives 32 (VPS), 0x42 gives 33 (SPS)
// and 0x44 gives 34 (PPS).
int NalType(const uint8_t* nal) { return (nal[0] >> 1) & 0x3F; }

// The result indexes m_units, and Compute relies on slots 0, 1 and 2 being VPS, SPS and PPS. -1
// marks a unit type that the builder refuses.
int ArrayIndex(int nalType)
{
    switch (nalType) {
    case kVps: return 0;
    case kSps: return 1;
    case kPps: return 2;
    case kSeiPrefix: return 3;
    case kSeiSuffix: return 4;
    default: return -1;
    }
}

void ParseSubLayerHrd(BitReader& r, uint32_t cpbCount, bool subPicParams)
{
    // cpbCount is a count minus one, hence the inclusive bound: 0 still reads one entry.
    for (uint32_t i = 0; i <= cpbCount && !r.Failed(); ++i) {
        r.Ue();  // bit_rate_value_minus1
        r.Ue();  // cpb_size_value_minus1
        if (subPicParams) {
            r.Ue();  // cpb_size_du_value_minus1
            r.Ue();  // bit_rate_du_value_minus1
        }
        r.Bit();  // cbr_flag
    }
}

// Nothing is kept from the HRD data; it is read only to land on the bit after it, where the SPS
// parser goes on. Every conditional field must therefore be consumed exactly as coded, or all
// later values shift.
void ParseHrd(BitReader& r, bool commonInfo, uint32_t maxSubLayersMinus1)
{
    bool nalHrd = false;
    bool vclHrd = false;
    bool subPicParams = false;
    if (commonInfo) {
        nalHrd = r.Bit();
        vclHrd = r.Bit();
        if (nalHrd || vclHrd) {
            subPicParams = r.Bit();
            if (subPicParams)
                r.Skip(8 + 5 + 1 + 5);  // tick divisor, du delay length, sei flag, du output delay length
            r.Skip(4 + 4);             // bit rate scale, cpb size scale
            if (subPicParams)
                r.Skip(4);             // cpb size du scale
            r.Skip(5 + 5 + 5);         // initial, au removal and output delay lengths
        }
    }
    for (uint32_t i = 0; i <= maxSubLayersMinus1 && !r.Failed(); ++i) {
        const bool fixedGeneral = r.Bit();
        // The second flag is in the stream only when the first is 0; otherwise it is implied to be
        // 1 and no bit may be read.
        const bool fixedWithinCvs = fixedGeneral ? true : r.Bit();
        bool lowDelay = false;
        if (fixedWithinCvs)
            r.Ue();  // elemental_duration_in_tc_minus1
        else
            lowDelay = r.Bit();
        uint32_t cpbCount = 0;
        if (!lowDelay) {
            cpbCount = r.Ue();
            // After Fail the loops in ParseSubLayerHrd do not run, so an oversized count costs no
            // iterations.
            if (cpbCount >= kMaxCpbCount)
                r.Fail();
        }
        if (nalHrd)
            ParseSubLayerHrd(r, cpbCount, subPicParams);
        if (vclHrd)
            ParseSubLayerHrd(r, cpbCount, subPicParams);
    }
}

void SkipScalingListData(BitReader& r)
{
    for (int sizeId = 0; sizeId < 4; ++sizeId) {
        // The largest size has just two matrices, 0 and 3, while the smaller sizes have six each.
        for (int matrixId = 0; matrixId < 6; matrixId += sizeId == 3 ? 3 : 1) {
            if (!r.Bit()) {
                r.Ue();  // scaling_list_pred_matrix_id_delta
                continue;
            }
            // Coefficients are capped at 64: sizeId 0 gives 16, sizeId 1 gives 64, and sizeId 2
            // would give 256 but is cut to 64. The two larger sizes carry a separate DC value
            // instead.
            const int coefficients = std::min(64, 1 << (4 + (sizeId << 1)));
            if (sizeId > 1)
                r.Se();  // scaling_list_dc_coef_minus8
            for (int i = 0; i < coefficients; ++i)
                r.Se();  // scaling_list_delta_coef
        }
    }
}

// Reads the short-term reference picture sets of an SPS (ISO/IEC 23008-2 7.3.7).
void SkipShortTermRefPicSets(BitReader& r, uint32_t count)
{
    // Holds the entry count of each set, since a predicted set is coded relative to the one before
    // it. The caller must have limited count to 64, the size of this array.
    uint32_t deltaPocs[kMaxShortTermRefPicSets] = {};
    for (uint32_t idx = 0; idx < count && !r.Failed(); ++idx) {
        const bool predicted = idx != 0 && r.Bit();
        if (predicted) {
            r.Bit();  // delta_rps_sign
            r.Ue();   // abs_delta_rps_minus1
            uint32_t used = 0;
            // One round for each entry of the previous set plus one for that set itself: a
            // previous set with 2 entries gives 3 rounds. A flag pair of 0, 0 drops the candidate,
            // so only the others are counted.
            for (uint32_t j = 0; j <= deltaPocs[idx - 1]; ++j) {
                const bool usedByCurrent = r.Bit();
                const bool useDelta = usedByCurrent ? true : r.Bit();
                if (usedByCurrent || useDelta)
                    ++used;
            }
            deltaPocs[idx] = used;
        } else {
            const uint32_t negative = r.Ue();
            const uint32_t positive = r.Ue();
            if (negative > kMaxDeltaPocs || positive > kMaxDeltaPocs) {
                r.Fail();
                return;
            }
            for (uint32_t i = 0; i < negative + positive; ++i) {
                r.Ue();   // delta_poc_minus1
                r.Bit();  // used_by_curr_pic_flag
            }
            deltaPocs[idx] = negative + positive;
        }
        // Failing here ends the outer loop, so the next set never takes its loop bound from an
        // oversized count.
        if (deltaPocs[idx] > kMaxDeltaPocs)
            r.Fail();
    }
}

}  // namespace

HevcConfigBuilder::HevcConfigBuilder()
{
    Reset();
}

void HevcConfigBuilder::Reset()
{
    m_general = ProfileTierLevel{};
    // The masks start with all bits set because Merge combines them with AND; the first parameter
    // set then passes through unchanged, and later ones can only clear bits.
    m_general.compatibilityFlags = 0xFFFFFFFF;
    m_general.constraintFlags = 0xFFFFFFFFFFFF;
    // 4097 is one above the largest accepted value and means that no SPS has given one yet;
    // Compute writes it as 0.
    m_minSpatialSegmentationIdc = kMaxSpatialSegmentation + 1;
    m_parallelismType = 0;
    m_chromaFormat = 0;
    m_bitDepthLumaMinus8 = 0;
    m_bitDepthChromaMinus8 = 0;
    m_numTemporalLayers = 0;
    m_temporalIdNested = 0;
    for (auto& units : m_units)
        units.clear();
}

// Expects a unit without its start code, beginning at the two-byte NAL header. SEI units are
// stored unparsed. A repeated parameter set is stored again and counts towards the limits in
// Compute.
bool HevcConfigBuilder::AddNalUnit(const uint8_t* nal, size_t size)
{
    if (!nal || size < 2)
        return false;
    const int type = NalType(nal);
    const int index = ArrayIndex(type);
    if (index < 0)
        return false;
    bool parsed = true;
    if (type == kVps)
        parsed = ParseVps(nal, size);
    else if (type == kSps)
        parsed = ParseSps(nal, size);
    else if (type == kPps)
        parsed = ParsePps(nal, size);
    if (!parsed)
        return false;
    m_units[index].emplace_back(nal, nal + size);
    return true;
}

bool HevcConfigBuilder::Compute(HvcCHeader& header)
{
    const size_t vps = m_units[0].size();
    const size_t sps = m_units[1].size();
    const size_t pps = m_units[2].size();
    // At least one VPS, SPS and PPS is required; SEI units are optional. On this failure the
    // collected state stays, so missing units can still be added.
    if (vps < 1 || vps > 16 || sps < 1 || sps > 32 || pps < 1 || pps > 256)
        return false;
    uint16_t minSpatial = m_minSpatialSegmentationIdc;
    uint8_t parallelism = m_parallelismType;
    if (minSpatial > kMaxSpatialSegmentation)
        minSpatial = 0;
    // Without a segmentation value the parallelism type carries no information, so it is written
    // as 0 (unknown).
    if (minSpatial == 0)
        parallelism = 0;
    const uint8_t avgFrameRate = 0;
    const uint8_t constantFrameRate = 0;
    const uint8_t lengthSizeMinusOne = 3;

    header.configurationVersion = 1;
    // Several header members carry other data than their names say. This byte packs profile space
    // (2 bits), tier (1) and profile (5); AVCLevelIndication below takes the upper 32 of the 48
    // constraint bits, and the 2-byte member after it the lower 16.
    header.AVCProfileIndication = static_cast<uint8_t>((m_general.profileSpace << 6) | (m_general.tierFlag << 5)
                                                       | m_general.profileIdc);
    header.profile_compatibility = m_general.compatibilityFlags;
    header.AVCLevelIndication = static_cast<uint32_t>(m_general.constraintFlags >> 16);
    header.m_constraint_indicator_flags_2B = static_cast<uint16_t>(m_general.constraintFlags & 0xFFFF);
    header.m_hvcC_level_idc_1B = m_general.levelIdc;
    // The constants 0xF000, 0xFC and 0xF8 set the reserved upper bits of these fields to ones, as
    // the record format requires.
    header.m_hvcC_min_spatial_segmentation_idc_2B = static_cast<uint16_t>(0xF000 | minSpatial);
    header.m_hvcC_parallelismType_1B = static_cast<uint8_t>(0xFC | parallelism);
    header.m_hvcC_chromaFormat_1B = static_cast<uint8_t>(0xFC | m_chromaFormat);
    header.m_hvcC_bitDepthLumaMinus8_1B = static_cast<uint8_t>(0xF8 | m_bitDepthLumaMinus8);
    header.m_hvcC_bitDepthChromaMinus8_1B = static_cast<uint8_t>(0xF8 | m_bitDepthChromaMinus8);
    header.m_hvcC_avgFrameRate_2B = avgFrameRate;
    // One byte holds four values: with one temporal layer, nesting set and 4-byte NAL lengths it
    // is 8 + 4 + 3 = 15.
    header.lengthSizeMinusOne = static_cast<uint8_t>((constantFrameRate << 6) | (m_numTemporalLayers << 3)
                                                     | (m_temporalIdNested << 2) | lengthSizeMinusOne);
    // Counts the kinds of unit present, not the units: two SPS with one VPS and one PPS give 3. It
    // has to run before Reset, which empties the lists.
    header.m_hvcC_numOfArrays_1B = static_cast<uint8_t>(
        std::count_if(std::begin(m_units), std::end(m_units), [](const auto& units) { return !units.empty(); }));
    Reset();
    return true;
}

void HevcConfigBuilder::Merge(const ProfileTierLevel& ptl)
{
    m_general.profileSpace = ptl.profileSpace;
    // Levels are comparable only within a tier. When the tier rises, the new level replaces the
    // old one even if lower: main tier level 120 followed by high tier level 93 gives 93. The test
    // must come before tierFlag is updated.
    if (m_general.tierFlag < ptl.tierFlag)
        m_general.levelIdc = ptl.levelIdc;
    else
        m_general.levelIdc = std::max(m_general.levelIdc, ptl.levelIdc);
    m_general.tierFlag = std::max(m_general.tierFlag, ptl.tierFlag);
    m_general.profileIdc = std::max(m_general.profileIdc, ptl.profileIdc);
    m_general.compatibilityFlags &= ptl.compatibilityFlags;
    m_general.constraintFlags &= ptl.constraintFlags;
}

// profile_tier_level(1, maxSubLayersMinus1): the general part, sub-layers skipped.
bool HevcConfigBuilder::ReadProfileTierLevel(BitReader& r, uint32_t maxSubLayersMinus1, ProfileTierLevel& ptl)
{
    ptl.profileSpace = static_cast<uint8_t>(r.Bits(2));
    ptl.tierFlag = static_cast<uint8_t>(r.Bit());
    ptl.profileIdc = static_cast<uint8_t>(r.Bits(5));
    ptl.compatibilityFlags = r.Bits(32);
    ptl.constraintFlags = r.Bits64(48);
    ptl.levelIdc = static_cast<uint8_t>(r.Bits(8));
    bool profilePresent[8] = {};
    bool levelPresent[8] = {};
    for (uint32_t i = 0; i < maxSubLayersMinus1; ++i) {
        profilePresent[i] = r.Bit();
        levelPresent[i] = r.Bit();
    }
    if (maxSubLayersMinus1 > 0) {
        // The flag pairs are padded to eight whenever there are sub-layers: with 2 of them, 2
        // pairs are read and 6 skipped, 16 bits in all.
        for (uint32_t i = maxSubLayersMinus1; i < 8; ++i)
            r.Skip(2);  // reserved_zero_2bits
    }
    for (uint32_t i = 0; i < maxSubLayersMinus1; ++i) {
        if (profilePresent[i])
            r.Skip(2 + 1 + 5 + 32 + 48);
        if (levelPresent[i])
            r.Skip(8);
    }
    return !r.Failed();
}

bool HevcConfigBuilder::ParseVps(const uint8_t* nal, size_t size)
{
    BitReader r(nal, size, 2);
    r.Skip(4 + 1 + 1 + 6);  // vps id, base layer flags, max layers
    const uint32_t maxSubLayersMinus1 = r.Bits(3);
    r.Skip(1 + 16);          // temporal id nesting, reserved 0xffff
    ProfileTierLevel ptl;
    // The limit of 6 is tested before the call because ReadProfileTierLevel indexes arrays of 8
    // with this count. Members are changed only after everything has parsed.
    if (r.Failed() || maxSubLayersMinus1 > 6 || !ReadProfileTierLevel(r, maxSubLayersMinus1, ptl))
        return false;
    m_numTemporalLayers = std::max<uint8_t>(m_numTemporalLayers, static_cast<uint8_t>(maxSubLayersMinus1 + 1));
    Merge(ptl);
    return true;
}

// The minimum segmentation value lies near the end of the SPS, inside the VUI, so every field
// before it has to be stepped over with its exact length. Results stay in locals until the final
// Failed check, and a rejected SPS leaves the builder as it was.
bool HevcConfigBuilder::ParseSps(const uint8_t* nal, size_t size)
{
    BitReader r(nal, size, 2);
    r.Skip(4);  // sps_video_parameter_set_id
    const uint32_t maxSubLayersMinus1 = r.Bits(3);
    const uint8_t temporalIdNesting = static_cast<uint8_t>(r.Bit());
    ProfileTierLevel ptl;
    if (r.Failed() || maxSubLayersMinus1 > 6 || !ReadProfileTierLevel(r, maxSubLayersMinus1, ptl))
        return false;
    r.Ue();  // sps_seq_parameter_set_id
    const uint32_t chromaFormat = r.Ue();
    if (chromaFormat == 3)
        r.Bit();  // separate_colour_plane_flag
    r.Ue();       // pic_width_in_luma_samples
    r.Ue();       // pic_height_in_luma_samples
    if (r.Bit()) {  // conformance_window_flag
        for (int i = 0; i < 4; ++i)
            r.Ue();
    }
    const uint32_t bitDepthLuma = r.Ue();
    const uint32_t bitDepthChroma = r.Ue();
    const uint32_t log2MaxPocLsbMinus4 = r.Ue();
    // These limits keep chroma format within 2 bits and the depths within 3 bits, as Compute packs
    // them, and bound the skip length used for long-term pictures.
    if (chromaFormat > 3 || bitDepthLuma > 7 || bitDepthChroma > 7 || log2MaxPocLsbMinus4 > 12)
        return false;
    const bool orderingInfoForAll = r.Bit();
    // Without per-layer information only one entry is coded, so the loop starts at the last layer
    // and runs once.
    for (uint32_t i = orderingInfoForAll ? 0 : maxSubLayersMinus1; i <= maxSubLayersMinus1; ++i) {
        r.Ue();  // sps_max_dec_pic_buffering_minus1
        r.Ue();  // sps_max_num_reorder_pics
        r.Ue();  // sps_max_latency_increase_plus1
    }
    for (int i = 0; i < 6; ++i)
        r.Ue();  // coding and transform block sizes, transform hierarchy depths
    // The second flag exists only when the first is 1; the short-circuit keeps it from being read
    // otherwise.
    if (r.Bit() && r.Bit())  // scaling_list_enabled_flag, sps_scaling_list_data_present_flag
        SkipScalingListData(r);
    r.Skip(2);  // amp_enabled_flag, sample_adaptive_offset_enabled_flag
    if (r.Bit()) {  // pcm_enabled_flag
        r.Skip(4 + 4);
        r.Ue();
        r.Ue();
        r.Skip(1);
    }
    const uint32_t shortTermSets = r.Ue();
    if (shortTermSets > kMaxShortTermRefPicSets)
        return false;
    SkipShortTermRefPicSets(r, shortTermSets);
    if (r.Bit()) {  // long_term_ref_pics_present_flag
        const uint32_t longTerm = r.Ue();
        if (longTerm > kMaxLongTermRefPics)
            return false;
        // Each entry is a picture order count of log2MaxPocLsbMinus4 + 4 bits and one flag: a
        // value of 4 skips 9 bits.
        for (uint32_t i = 0; i < longTerm; ++i)
            r.Skip(log2MaxPocLsbMinus4 + 4 + 1);
    }
    r.Skip(2);  // sps_temporal_mvp_enabled_flag, strong_intra_smoothing_enabled_flag
    uint32_t vuiMinSpatialSegmentation = kMaxSpatialSegmentation + 1;
    if (r.Bit()) {  // vui_parameters_present_flag
        // The value 255 means an explicit aspect ratio follows as two 16-bit numbers.
        if (r.Bit() && r.Bits(8) == 255)  // aspect_ratio_info_present_flag, aspect_ratio_idc
            r.Skip(32);                   // sar_width, sar_height
        if (r.Bit())                      // overscan_info_present_flag
            r.Skip(1);
        if (r.Bit()) {                    // video_signal_type_present_flag
            r.Skip(3 + 1);
            if (r.Bit())                  // colour_description_present_flag
                r.Skip(24);
        }
        if (r.Bit()) {                    // chroma_loc_info_present_flag
            r.Ue();
            r.Ue();
        }
        r.Skip(3);                        // neutral chroma, field seq, frame field info
        if (r.Bit()) {                    // default_display_window_flag
            for (int i = 0; i < 4; ++i)
                r.Ue();
        }
        if (r.Bit()) {                    // vui_timing_info_present_flag
            r.Skip(32 + 32);
            if (r.Bit())                  // vui_poc_proportional_to_timing_flag
                r.Ue();
            if (r.Bit())                  // vui_hrd_parameters_present_flag
                ParseHrd(r, true, maxSubLayersMinus1);
        }
        if (r.Bit()) {                    // bitstream_restriction_flag
            r.Skip(3);
            vuiMinSpatialSegmentation = r.Ue();
            for (int i = 0; i < 4; ++i)
                r.Ue();
        }
    }
    if (r.Failed())
        return false;
    m_numTemporalLayers = std::max<uint8_t>(m_numTemporalLayers, static_cast<uint8_t>(maxSubLayersMinus1 + 1));
    m_temporalIdNested = temporalIdNesting;
    Merge(ptl);
    m_chromaFormat = static_cast<uint8_t>(chromaFormat);
    m_bitDepthLumaMinus8 = static_cast<uint8_t>(bitDepthLuma);
    m_bitDepthChromaMinus8 = static_cast<uint8_t>(bitDepthChroma);
    // The smallest value of all SPS wins. It is compared at 32 bits before narrowing, so a huge
    // coded value cannot wrap into a small one.
    if (vuiMinSpatialSegmentation < m_minSpatialSegmentationIdc)
        m_minSpatialSegmentationIdc = static_cast<uint16_t>(vuiMinSpatialSegmentation);
    return true;
}

bool HevcConfigBuilder::ParsePps(const uint8_t* nal, size_t size)
{
    BitReader r(nal, size, 2);
    r.Ue();  // pps_pic_parameter_set_id
    r.Ue();  // pps_seq_parameter_set_id
    r.Skip(1 + 1 + 3 + 1 + 1);  // dependent slices, output flag, extra bits, sign hiding, cabac init
    r.Ue();  // num_ref_idx_l0_default_active_minus1
    r.Ue();  // num_ref_idx_l1_default_active_minus1
    r.Se();  // init_qp_minus26
    r.Skip(2);  // constrained_intra_pred_flag, transform_skip_enabled_flag
    if (r.Bit())  // cu_qp_delta_enabled_flag
        r.Ue();
    r.Se();  // pps_cb_qp_offset
    r.Se();  // pps_cr_qp_offset
    r.Skip(4);  // slice chroma offsets, weighted pred, weighted bipred, transquant bypass
    const bool tiles = r.Bit();
    const bool entropySync = r.Bit();
    if (r.Failed())
        return false;
    // Tiles and wavefronts together give 0 (mixed), wavefronts alone 3, tiles alone 2 and neither
    // 1 (slices). Each PPS overwrites the value, so the last one added decides.
    if (entropySync && tiles)
        m_parallelismType = 0;
    else if (entropySync)
        m_parallelismType = 3;
    else if (tiles)
        m_parallelismType = 2;
    else
        m_parallelismType = 1;
    return true;
}

}  // namespace YK::Utility::Mp4
