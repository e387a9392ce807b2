/*
 * Unpacks the seven fixed bytes of an ADTS header into fields and maps between sampling rates and
 * their 4-bit indices. Parse fills the fields first and judges them last, so its result must be
 * checked before they are used.
 */
#include "mp4/AdtsHeader.h"

namespace YK::Utility {
namespace {

constexpr int kSampleRates[13] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                  22050, 16000, 12000, 11025, 8000, 7350};

}  // namespace

bool AdtsHeader::Parse(const uint8_t* frame, size_t size, AdtsHeader& h)
{
    if (!frame || size < 7)
        return false;
    const uint8_t* b = frame;
    h.syncword = static_cast<uint16_t>((b[0] << 4) | (b[1] >> 4));
    h.id = (b[1] >> 3) & 1;
    h.layer = (b[1] >> 1) & 3;
    h.protection_absent = b[1] & 1;
    h.profile = b[2] >> 6;
    h.sampling_frequency_index = (b[2] >> 2) & 0x0F;
    h.private_bit = (b[2] >> 1) & 1;
    h.channel_configuration = static_cast<uint8_t>(((b[2] & 1) << 2) | (b[3] >> 6));
    h.original_copy = (b[3] >> 5) & 1;
    h.home = (b[3] >> 4) & 1;
    h.copyright_identification_bit = (b[3] >> 3) & 1;
    h.copyright_identification_start = (b[3] >> 2) & 1;
    h.aac_frame_length = static_cast<uint16_t>(((b[3] & 3) << 11) | (b[4] << 3) | (b[5] >> 5));
    h.adts_buffer_fullness = static_cast<uint16_t>(((b[5] & 0x1F) << 6) | (b[6] >> 2));
    h.number_of_raw_data_blocks_in_frame = b[6] & 3;
    const size_t headerLength = static_cast<size_t>(h.HeaderLength());
    // The whole frame must be in the buffer. Its 13-bit length counts the header too: b[3] & 3 =
    // 0, b[4] = 0x20 and b[5] = 0x1F give 256, so 256 bytes or more must be there.
    return h.syncword == 0xFFF && h.sampling_frequency_index <= 12 && size >= headerLength
        && h.aac_frame_length >= headerLength && h.aac_frame_length <= size;
}

int AdtsHeader::SampleRate() const
{
    return AdtsSampleRate(sampling_frequency_index);
}

int AdtsSampleRate(int index)
{
    return index >= 0 && index <= 12 ? kSampleRates[index] : 0;
}

int FrequencyIndexForRate(int rate)
{
    // Lower bounds in falling order, so the first match wins: 44000 is not above 46008 but is
    // above 37565, giving index 4 (44100).
    static const struct { int above; int index; } thresholds[] = {
        {92016, 0}, {75131, 1}, {55425, 2}, {46008, 3}, {37565, 4}, {27712, 5},
        {23003, 6}, {18782, 7}, {13855, 8}, {11501, 9}, {9390, 10},
    };
    for (const auto& t : thresholds) {
        if (rate > t.above)
            return t.index;
    }
    return rate < 7900 ? 12 : 11;
}

}  // namespace YK::Utility
