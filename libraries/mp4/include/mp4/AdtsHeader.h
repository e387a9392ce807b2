#pragma once
// The fixed and variable header of one ADTS frame (ISO/IEC 13818-7, 14496-3).
#include <cstddef>
#include <cstdint>

namespace YK::Utility {

struct AdtsHeader {
    uint16_t syncword = 0;
    uint8_t id = 0;
    uint8_t layer = 0;
    uint8_t protection_absent = 1;
    uint8_t profile = 0;
    uint8_t sampling_frequency_index = 0;
    uint8_t private_bit = 0;
    uint8_t channel_configuration = 0;
    uint8_t original_copy = 0;
    uint8_t home = 0;
    uint8_t copyright_identification_bit = 0;
    uint8_t copyright_identification_start = 0;
    uint16_t aac_frame_length = 0;
    uint16_t adts_buffer_fullness = 0;
    uint8_t number_of_raw_data_blocks_in_frame = 0;

    // Any thread. Reads the header at the front of a frame of size bytes. False when the
    // frame has no syncword, a sampling frequency index above 12, or is shorter than its
    // header or than the length the header states (or states one below its header).
    static bool Parse(const uint8_t* frame, size_t size, AdtsHeader& header);

    // 7 bytes, or 9 with the CRC.
    int HeaderLength() const { return protection_absent ? 7 : 9; }
    int SampleRate() const;
};

// Any thread. Sample rate of a sampling frequency index, 0 above 12.
int AdtsSampleRate(int samplingFrequencyIndex);
// Any thread. The sampling frequency index an AudioSpecificConfig gives a sample rate:
// the nearest standard rate by the thresholds of ISO/IEC 14496-3 (7350 Hz below 7900).
int FrequencyIndexForRate(int sampleRate);

}  // namespace YK::Utility
