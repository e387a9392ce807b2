/*
 * Turns one audio frame at a time into PCM bytes, either straight into the caller's buffer or by
 * way of a single kept result that is pushed with << and taken with >>. Both routes run the same
 * Impl::Decode, which picks a path by the frame's type and opens an FFmpeg context for a coded
 * type when it is first needed. The two routes then share those contexts, and no lock guards them
 * or the kept result.
 */
#include "sonobe/Decoder.h"

#include "CodecContext.h"
#include "Log.h"

namespace YK::Utility::Sonobe {

class Decoder::Impl {
public:
    DecodeResult Decode(std::vector<unsigned char>& pcm, const Buffer& input)
    {
        if (input.empty())
            return INVALID_FRAME;
        switch (input.type()) {
        case PCM:
            // PCM passes through undecoded, so the only check is that it holds whole 16-bit
            // samples: 320 bytes pass, 321 are refused.
            if (input.size() % 2 != 0)
                return INVALID_FRAME;
            pcm.assign(input.data(), input.data() + input.size());
            return SUCCESS;
        case ADPCM:
            return DecodeBlocks(pcm, input);
        case AAC:
        case G711A: {
            AVCodecContext* codec = Codec(input.type());
            if (!codec)
                return CODEC_ERROR;
            return DecodeToPcm(codec, input.data(), static_cast<int>(input.size()), pcm)
                ? SUCCESS : INVALID_FRAME;
        }
        }
        Log::Line("frame type {} is not audio", static_cast<int>(input.type()));
        return UNSUPPORTED_TYPE;
    }

    int rateSelector = 0;
    std::vector<unsigned char> last;
    bool hasLast = false;

private:
    // ADPCM frames are whole blocks; each block decodes on its own.
    DecodeResult DecodeBlocks(std::vector<unsigned char>& pcm, const Buffer& input)
    {
        if (input.size() % kAdpcmBlockBytes != 0) {
            Log::Line("ADPCM frame of {} bytes is not whole blocks", input.size());
            return INVALID_FRAME;
        }
        AVCodecContext* codec = Codec(ADPCM);
        if (!codec)
            return CODEC_ERROR;
        // The first block that fails ends the frame. Blocks before it may have left samples in
        // pcm, but the callers discard it unless the result is SUCCESS.
        for (unsigned at = 0; at < input.size(); at += kAdpcmBlockBytes) {
            if (!DecodeToPcm(codec, input.data() + at, kAdpcmBlockBytes, pcm))
                return INVALID_FRAME;
        }
        return SUCCESS;
    }

    // The codec of a type, opened on first use.
    AVCodecContext* Codec(AudioFrameType type)
    {
        // Types other than ADPCM and AAC fall to the A-law slot, so callers must pass only the
        // three coded types.
        CodecContextPtr& slot = type == ADPCM ? m_adpcm : type == AAC ? m_aac : m_alaw;
        if (!slot) {
            CodecSettings settings;
            settings.id = type == ADPCM ? AV_CODEC_ID_ADPCM_IMA_WAV
                : type == AAC ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_ALAW;
            settings.sampleRate = SampleRate(type, rateSelector);
            if (type == ADPCM) {
                settings.blockAlign = kAdpcmBlockBytes;
                settings.bitsPerCodedSample = 4;
            }
            slot = OpenDecoder(settings);
        }
        return slot.get();
    }

    CodecContextPtr m_adpcm;
    CodecContextPtr m_aac;
    CodecContextPtr m_alaw;
};

Decoder::Decoder()
    : d(std::make_unique<Impl>())
{
}

Decoder::~Decoder() = default;

void Decoder::setAudioType(int rateSelector)
{
    if (rateSelector == 0 || rateSelector == 1)
        d->rateSelector = rateSelector;
}

int Decoder::rateSelector() const
{
    return d->rateSelector;
}

Decoder::DecodeResult Decoder::Decode(Buffer& output, const Buffer& input)
{
    // Cleared before input is read, so a failed call returns an empty buffer and both arguments
    // must not be the same object.
    output = Buffer();
    std::vector<unsigned char> pcm;
    const DecodeResult result = d->Decode(pcm, input);
    if (result == SUCCESS)
        output.m_bytes = std::move(pcm);
    return result;
}

Decoder::DecodeResult Decoder::operator<<(const Buffer& input)
{
    std::vector<unsigned char> pcm;
    const DecodeResult result = d->Decode(pcm, input);
    // A refused frame leaves the previous result waiting; a good one replaces it, taken or not.
    if (result == SUCCESS) {
        d->last = std::move(pcm);
        d->hasLast = true;
    }
    return result;
}

bool Decoder::operator>>(Buffer& output)
{
    output = Buffer();
    if (!d->hasLast)
        return false;
    output.m_bytes = std::move(d->last);
    d->last.clear();
    d->hasLast = false;
    return true;
}

void Decoder::SetLogoutFunc(std::function<void(const std::string&)> func)
{
    Log::SetHook(std::move(func));
}

}  // namespace YK::Utility::Sonobe
