/*
 * Encodes 16-bit PCM into the one output type fixed at construction: PCM as is, ADPCM blocks,
 * A-law, or AAC with an ADTS header on each packet. Input is checked for type and whole frames,
 * run through a codec context opened on first use, and the finished frames go into a bounded
 * queue. The << operator only fills that queue and >> takes one frame from its front, while Encode
 * fills it and then empties it into one buffer. Because the queue is shared, Encode also returns
 * frames left by earlier << calls.
 */
#include "sonobe/Encoder.h"

#include "CodecContext.h"
#include "Log.h"

#include <deque>

namespace YK::Utility::Sonobe {
namespace {

// Finished frames that nobody takes are dropped beyond this many, oldest first.
constexpr size_t kMaxQueuedFrames = 256;

// ISO/IEC 14496-3 sampling frequency index of a rate the encoder runs at.
int FrequencyIndex(int sampleRate)
{
    static const int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                22050, 16000, 12000, 11025, 8000, 7350};
    for (int i = 0; i < 13; ++i) {
        if (rates[i] == sampleRate)
            return i;
    }
    return 15;
}

// A raw AAC-LC mono frame behind a 7-byte ADTS header without CRC.
std::vector<unsigned char> WithAdtsHeader(const std::vector<unsigned char>& raw, int sampleRate)
{
    // The length field counts the header too and is spread over three bytes. With 200 raw bytes it
    // is 207: 0 goes into frame[3], 25 into frame[4], and the low bits, 7, into the top of
    // frame[5], making that byte 0xFF.
    const unsigned length = static_cast<unsigned>(raw.size()) + 7;
    const int profile = 1;  // AAC-LC: audio object type 2, minus one
    const int frequency = FrequencyIndex(sampleRate);
    const int channels = 1;
    std::vector<unsigned char> frame(length);
    frame[0] = 0xFF;
    frame[1] = 0xF1;  // MPEG-4, layer 0, no CRC
    // At 16000 Hz the index is 8, so this byte is 0x40 | 0x20 = 0x60. The mono channel count adds
    // nothing here and 0x40 to the next byte.
    frame[2] = static_cast<unsigned char>((profile << 6) | (frequency << 2) | (channels >> 2));
    frame[3] = static_cast<unsigned char>(((channels & 3) << 6) | (length >> 11));
    frame[4] = static_cast<unsigned char>((length >> 3) & 0xFF);
    frame[5] = static_cast<unsigned char>(((length & 7) << 5) | 0x1F);  // buffer fullness 0x7FF: variable rate
    // The low six bits of the buffer fullness, all ones, then two zero bits that mean one raw data
    // block.
    frame[6] = 0xFC;
    std::copy(raw.begin(), raw.end(), frame.begin() + 7);
    return frame;
}

}  // namespace

class Encoder::Impl {
public:
    explicit Impl(AudioFrameType outputType)
        : type(outputType)
    {
    }

    int SamplesPerFrame() const
    {
        switch (type) {
        case AAC:
            return kAacFrameSamples;
        case ADPCM:
            return kAdpcmBlockSamples;
        default:
            return 1;
        }
    }

    EncodeResult Encode(const Buffer& input)
    {
        if ((type != PCM && type != ADPCM && type != AAC && type != G711A) || input.type() != PCM)
            return UNSUPPORTED_TYPE;
        // A partial frame is refused, not padded or kept for the next call. For PCM and A-law a
        // frame is one sample, so any even size above zero passes.
        const unsigned frameBytes = static_cast<unsigned>(SamplesPerFrame()) * 2;
        if (input.empty() || input.size() % frameBytes != 0)
            return INVALID_INPUT;
        if (type == PCM) {
            Queue(std::vector<unsigned char>(input.data(), input.data() + input.size()));
            return SUCCESS;
        }
        AVCodecContext* codec = Codec();
        if (!codec)
            return CODEC_ERROR;
        // A-law takes the whole input as one frame; the block codecs one frame at a time.
        const int samples = type == G711A ? static_cast<int>(input.size() / 2) : SamplesPerFrame();
        // Packets are queued only after the whole input is encoded, so a failure part way queues
        // nothing from this call. SUCCESS may also come without a packet, as an encoder can hold
        // samples back.
        std::vector<std::vector<unsigned char>> packets;
        for (unsigned at = 0; at < input.size(); at += static_cast<unsigned>(samples) * 2) {
            if (!EncodeFromPcm(codec, input.data() + at, samples, m_pts, packets))
                return CODEC_ERROR;
            m_pts += samples;
        }
        for (auto& packet : packets)
            Queue(type == AAC ? WithAdtsHeader(packet, codec->sample_rate) : std::move(packet));
        return SUCCESS;
    }

    void SetRateSelector(int selector)
    {
        // Setting the selector already in force returns early, which keeps the open codec and its
        // sample count running.
        if ((selector != 0 && selector != 1) || selector == rateSelector)
            return;
        rateSelector = selector;
        m_codec.reset();  // reopened at the new rate with the next input
        m_pts = 0;
    }

    const AudioFrameType type;
    int rateSelector = 0;
    std::deque<Buffer> ready;

private:
    void Queue(std::vector<unsigned char> frame)
    {
        if (ready.size() >= kMaxQueuedFrames) {
            ready.pop_front();
            Log::Line("encoded frames are not taken; the oldest one is dropped");
        }
        Buffer buffer;
        buffer.m_bytes = std::move(frame);
        buffer.m_type = type;
        ready.push_back(std::move(buffer));
    }

    AVCodecContext* Codec()
    {
        if (!m_codec) {
            CodecSettings settings;
            settings.sampleRate = SampleRate(PCM, rateSelector);
            if (type == ADPCM) {
                settings.id = AV_CODEC_ID_ADPCM_IMA_WAV;
                settings.sampleFormat = AV_SAMPLE_FMT_S16P;
                settings.blockAlign = kAdpcmBlockBytes;
                settings.trellis = 8;  // about 1 dB closer to the input, cheap at speech rates
            } else if (type == AAC) {
                settings.id = AV_CODEC_ID_AAC;
                settings.sampleFormat = AV_SAMPLE_FMT_FLTP;
                // Three bits per sample: 16000 Hz gives 48000 bits per second.
                settings.bitRate = settings.sampleRate * 3;
            } else {
                settings.id = AV_CODEC_ID_PCM_ALAW;
                settings.sampleFormat = AV_SAMPLE_FMT_S16;
            }
            m_codec = OpenEncoder(settings);
        }
        return m_codec.get();
    }

    CodecContextPtr m_codec;
    long long m_pts = 0;
};

Encoder::Encoder(AudioFrameType type)
    : d(std::make_unique<Impl>(type))
{
}

Encoder::~Encoder() = default;

void Encoder::setAudioType(int rateSelector)
{
    d->SetRateSelector(rateSelector);
}

int Encoder::rateSelector() const
{
    return d->rateSelector;
}

int Encoder::GetAACInputSize() const
{
    // The bytes of one input frame for whatever the type is, so 2 for PCM and A-law.
    return d->SamplesPerFrame() * 2;
}

Encoder::EncodeResult Encoder::Encode(Buffer& output, const Buffer& input)
{
    output = Buffer(nullptr, 0, d->type);
    const EncodeResult result = d->Encode(input);
    // On failure output stays empty but typed, and frames queued earlier remain for a later call.
    if (result != SUCCESS)
        return result;
    for (const Buffer& frame : d->ready)
        output.m_bytes.insert(output.m_bytes.end(), frame.m_bytes.begin(), frame.m_bytes.end());
    d->ready.clear();
    return SUCCESS;
}

Encoder::EncodeResult Encoder::operator<<(const Buffer& input)
{
    return d->Encode(input);
}

bool Encoder::operator>>(Buffer& output)
{
    output = Buffer(nullptr, 0, d->type);
    if (d->ready.empty())
        return false;
    output = std::move(d->ready.front());
    d->ready.pop_front();
    return true;
}

void Encoder::SetLogoutFunc(std::function<void(const std::string&)> func)
{
    Log::SetHook(std::move(func));
}

}  // namespace YK::Utility::Sonobe
