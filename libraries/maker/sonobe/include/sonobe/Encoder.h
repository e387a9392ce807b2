#pragma once
// Turns 16-bit little-endian mono PCM into one device audio frame type: ADPCM blocks,
// ADTS AAC frames, G.711 A-law, or PCM as it is. One object serves one stream.
// Two calling forms:
//   Encode(output, input)                  output holds every frame the input completed
//   encoder << input; encoder >> output     one finished frame at a time
// The AAC encoder delays its output by one frame: the first input yields nothing yet.
#include "sonobe/Buffer.h"

#include <functional>
#include <memory>
#include <string>

namespace YK::Utility::Sonobe {

class Encoder {
public:
    enum EncodeResult : int {
        SUCCESS = 0,
        UNSUPPORTED_TYPE = 1,  // the encoder's type is unknown, or the input is not PCM
        INVALID_INPUT = 2,     // empty or not a whole number of this type's blocks
        CODEC_ERROR = 3,       // the codec could not be opened or refused the samples
    };

    // Any thread. type is the coded form the encoder produces.
    explicit Encoder(AudioFrameType type);
    // The thread that uses the encoder.
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // The thread that uses the encoder. Rate selector of the PCM that follows
    // (0: 8000 Hz, 1: 16000 Hz); any other value keeps the current one. A change
    // starts the codec afresh.
    void setAudioType(int rateSelector);
    // The thread that uses the encoder.
    int rateSelector() const;
    // Any thread. PCM bytes that make one coded frame: 2048 for AAC, 1010 for ADPCM,
    // 2 (one sample) for PCM and A-law. Input must be a whole number of these.
    int GetAACInputSize() const;

    // The thread that uses the encoder. On SUCCESS output holds every frame this
    // input completed, one after the other (possibly none yet for AAC).
    EncodeResult Encode(Buffer& output, const Buffer& input);
    // The thread that uses the encoder. Encodes input and queues the finished frames.
    EncodeResult operator<<(const Buffer& input);
    // The thread that uses the encoder. Takes the oldest finished frame; false (and an
    // empty output) when none is ready.
    bool operator>>(Buffer& output);

    // Any thread. The process-wide log hook of this library (shared with Decoder).
    static void SetLogoutFunc(std::function<void(const std::string&)> func);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace YK::Utility::Sonobe
