/*
 * Opens mono libavcodec contexts and runs 16-bit PCM through them in either direction. Both
 * directions follow the same cycle: send one unit of input, then receive until the codec reports
 * EAGAIN, which leaves it ready for the next call. Codec state lives in the context the caller
 * passes in, so calls on one context must follow stream order. Results are appended to the
 * caller's vector, and output produced before a failure stays there.
 */
#include "CodecContext.h"

#include "Log.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include <cstring>

namespace YK::Utility::Sonobe {
namespace {

std::string ErrorText(int error)
{
    // Zero-filled, and av_strerror writes a generic text even for codes it does not know, so the
    // result is always terminated.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

CodecContextPtr Open(const AVCodec* codec, const CodecSettings& settings, bool encoder)
{
    if (!codec) {
        Log::Line("codec {} is not available", static_cast<int>(settings.id));
        return nullptr;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return nullptr;
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&context->ch_layout, &mono);
    context->sample_rate = settings.sampleRate;
    context->block_align = settings.blockAlign;
    context->bits_per_coded_sample = settings.bitsPerCodedSample;
    // A decoder picks its own sample format, which is why AppendMono handles several.
    if (encoder) {
        context->sample_fmt = settings.sampleFormat;
        // One tick is one sample, so the pts given to EncodeFromPcm counts samples.
        context->time_base = AVRational{1, settings.sampleRate};
        if (settings.bitRate > 0)
            context->bit_rate = settings.bitRate;
        context->trellis = settings.trellis;
    }
    AVDictionary* options = nullptr;
    // block_size is a private option of the ADPCM encoders and can only be passed through the
    // dictionary; a block align of 0 leaves it out.
    if (encoder && settings.blockAlign > 0)
        av_dict_set_int(&options, "block_size", settings.blockAlign, 0);
    const int result = avcodec_open2(context.get(), codec, &options);
    // avcodec_open2 leaves the entries it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (result < 0) {
        Log::Line("cannot open {}: {}", codec->name, ErrorText(result));
        return nullptr;
    }
    return context;
}

// One sample of channel ch at index i, scaled to 16 bits.
int SampleAt(const AVFrame& frame, int ch, int i)
{
    const int channels = frame.ch_layout.nb_channels;
    switch (static_cast<AVSampleFormat>(frame.format)) {
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(frame.data[0])[i * channels + ch];
    case AV_SAMPLE_FMT_S16P:
        return reinterpret_cast<const int16_t*>(frame.data[ch])[i];
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP: {
        const float v = frame.format == AV_SAMPLE_FMT_FLT
            ? reinterpret_cast<const float*>(frame.data[0])[i * channels + ch]
            : reinterpret_cast<const float*>(frame.data[ch])[i];
        const float scaled = v * 32768.0f;
        // Full scale 1.0 becomes 32768, one more than 16 bits hold, so it is clamped to 32767;
        // -1.0 fits exactly as -32768.
        return scaled >= 32767.0f ? 32767 : scaled <= -32768.0f ? -32768 : static_cast<int>(scaled);
    }
    default:
        return 0;
    }
}

bool AppendMono(const AVFrame& frame, std::vector<unsigned char>& pcm)
{
    switch (static_cast<AVSampleFormat>(frame.format)) {
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
        break;
    default:
        Log::Line("decoded sample format {} is not converted", frame.format);
        return false;
    }
    const int channels = frame.ch_layout.nb_channels;
    if (channels < 1)
        return false;
    // Appends behind what pcm already holds. The write pointer is taken after the resize, which
    // may move the storage.
    const size_t start = pcm.size();
    pcm.resize(start + static_cast<size_t>(frame.nb_samples) * 2);
    unsigned char* out = pcm.data() + start;
    for (int i = 0; i < frame.nb_samples; ++i) {
        int sum = 0;
        for (int ch = 0; ch < channels; ++ch)
            sum += SampleAt(frame, ch, i);
        // The sum is an int, so adding channels does not wrap at 16 bits: 30000 and 20000 give
        // 50000, then 25000.
        const int v = sum / channels;
        // Low byte first whatever the host order: -2 is stored as FE FF.
        out[2 * i] = static_cast<unsigned char>(v & 0xFF);
        out[2 * i + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    }
    return true;
}

int16_t PcmSample(const unsigned char* pcm, int i)
{
    // The cast restores the sign: FE FF gives 65534, which becomes -2.
    return static_cast<int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
}

}  // namespace

CodecContextPtr OpenDecoder(const CodecSettings& settings)
{
    return Open(avcodec_find_decoder(settings.id), settings, false);
}

CodecContextPtr OpenEncoder(const CodecSettings& settings)
{
    return Open(avcodec_find_encoder(settings.id), settings, true);
}

bool DecodeToPcm(AVCodecContext* context, const unsigned char* data, int size,
                 std::vector<unsigned char>& pcm)
{
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // av_new_packet adds the zeroed padding that decoders may read past the end of the data.
    if (!packet || !frame || av_new_packet(packet.get(), size) < 0)
        return false;
    std::memcpy(packet->data, data, static_cast<size_t>(size));
    int result = avcodec_send_packet(context, packet.get());
    if (result < 0) {
        Log::Line("{} refused a frame of {} bytes: {}", context->codec->name, size, ErrorText(result));
        return false;
    }
    // One packet may yield no frame, one or several.
    while ((result = avcodec_receive_frame(context, frame.get())) == 0) {
        const bool converted = AppendMono(*frame, pcm);
        av_frame_unref(frame.get());
        if (!converted)
            return false;
    }
    // EAGAIN means the decoder wants more input and is the normal end, even when no frame came
    // out.
    if (result != AVERROR(EAGAIN)) {
        Log::Line("{} failed on a frame of {} bytes: {}", context->codec->name, size, ErrorText(result));
        return false;
    }
    return true;
}

bool EncodeFromPcm(AVCodecContext* context, const unsigned char* pcm, int sampleCount,
                   long long pts, std::vector<std::vector<unsigned char>>& packets)
{
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet)
        return false;
    frame->nb_samples = sampleCount;
    frame->format = context->sample_fmt;
    frame->sample_rate = context->sample_rate;
    frame->pts = pts;
    // av_frame_get_buffer sizes the samples from format, nb_samples and layout, so these must be
    // set first.
    if (av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) < 0
        || av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    for (int i = 0; i < sampleCount; ++i) {
        const int16_t v = PcmSample(pcm, i);
        // With a single channel, planar and interleaved layouts are the same, so data[0] serves
        // both.
        if (context->sample_fmt == AV_SAMPLE_FMT_FLTP || context->sample_fmt == AV_SAMPLE_FMT_FLT)
            reinterpret_cast<float*>(frame->data[0])[i] = static_cast<float>(v) / 32768.0f;
        else
            reinterpret_cast<int16_t*>(frame->data[0])[i] = v;
    }
    int result = avcodec_send_frame(context, frame.get());
    if (result < 0) {
        Log::Line("{} refused {} samples: {}", context->codec->name, sampleCount, ErrorText(result));
        return false;
    }
    while ((result = avcodec_receive_packet(context, packet.get())) == 0) {
        // The bytes are copied before the unref, which releases the packet's data for reuse.
        packets.emplace_back(packet->data, packet->data + packet->size);
        av_packet_unref(packet.get());
    }
    // EAGAIN counts as success even without a packet, since an encoder may hold back its first
    // output.
    return result == AVERROR(EAGAIN);
}

}  // namespace YK::Utility::Sonobe
