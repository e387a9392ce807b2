#pragma once
// Device audio frame types as they travel in FrameData::type.

namespace YK::Utility::Sonobe {

enum AudioFrameType : int {
    PCM = 21,    // 16-bit little-endian mono samples
    ADPCM = 22,  // IMA ADPCM, 256-byte mono blocks of 505 samples each
    AAC = 24,    // AAC-LC, every frame behind its ADTS header
    G711A = 26,  // G.711 A-law, one byte a sample
};

// Frames of ADPCM: one capture block of 505 samples (1010 PCM bytes) is one coded block.
constexpr unsigned kAdpcmBlockBytes = 256;
constexpr unsigned kAdpcmBlockSamples = 505;
// Samples in one AAC frame.
constexpr unsigned kAacFrameSamples = 1024;

// Sample rate in Hz of a frame type under a rate selector (0 low, 1 high);
// 0 for a type this library does not know.
int SampleRate(AudioFrameType type, int rateSelector);

}  // namespace YK::Utility::Sonobe
