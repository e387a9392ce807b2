#pragma once
// Turns device audio frames (PCM, ADPCM, AAC in ADTS, G.711 A-law) into 16-bit
// little-endian mono PCM. One object serves one stream; it keeps the codec state
// between frames. Two calling forms:
//   Decode(output, input)                 output holds the frame's PCM
//   decoder << input; decoder >> output    the same in two steps
#include "sonobe/Buffer.h"

#include <functional>
#include <memory>
#include <string>

namespace YK::Utility::Sonobe {

class Decoder {
public:
    enum DecodeResult : int {
        SUCCESS = 0,
        UNSUPPORTED_TYPE = 1,  // not one of the four audio frame types
        INVALID_FRAME = 2,     // empty, wrong length or refused by the codec
        CODEC_ERROR = 3,       // the codec could not be opened
    };

    // Any thread.
    Decoder();
    // The thread that uses the decoder.
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The thread that uses the decoder. Rate selector of the frames that follow
    // (0 low rate, 1 high rate); any other value keeps the current one.
    void setAudioType(int rateSelector);
    // The thread that uses the decoder.
    int rateSelector() const;

    // The thread that uses the decoder. On SUCCESS output holds the PCM of input
    // (type PCM); otherwise output is left empty.
    DecodeResult Decode(Buffer& output, const Buffer& input);
    // The thread that uses the decoder. Decodes input and keeps its PCM for >>.
    DecodeResult operator<<(const Buffer& input);
    // The thread that uses the decoder. Moves out the PCM of the last accepted frame;
    // false (and an empty output) when there is none.
    bool operator>>(Buffer& output);

    // Any thread. The process-wide log hook of this library (shared with Encoder);
    // an empty function turns logging off.
    static void SetLogoutFunc(std::function<void(const std::string&)> func);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace YK::Utility::Sonobe
