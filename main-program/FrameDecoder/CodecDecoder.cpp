/*
 * Wraps the libavcodec send and receive calls for one stream at a time. A create function builds
 * the context, frame and packet as a unit, DecodeFrame lends the caller's bytes to that packet for
 * one DecodePacket call, and FreeDecoder takes the unit apart. Each failure becomes a small number
 * whose range tells which step failed.
 */
#include "CodecDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cerrno>

int CreateDecoder(CodecDecoder** out, int codecId)
{
    const AVCodec* codec = avcodec_find_decoder(static_cast<AVCodecID>(codecId));
    if (!codec)
        return 1;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return 2;
    // Must be set before avcodec_open2, which sets up the threading; frame threading would hold
    // pictures back by several frames.
    context->thread_count = 1;
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return 3;
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (!frame || !packet) {
        // Either allocation may have failed; the free functions accept a pointer to null, so one
        // path covers both cases.
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&context);
        return 4;
    }
    *out = new CodecDecoder{codec, context, frame, packet};
    return 0;
}

int CreateH264Decoder(CodecDecoder** out)
{
    return CreateDecoder(out, AV_CODEC_ID_H264);
}

int CreateHevcDecoder(CodecDecoder** out)
{
    return CreateDecoder(out, AV_CODEC_ID_HEVC);
}

namespace {

// Send and receive failures share one scheme: base + 1 EAGAIN, + 2 EOF, + 3 EINVAL.
int CodecResult(int error, int base, int otherwise)
{
    if (error == AVERROR(EAGAIN))
        return base + 1;
    if (error == AVERROR_EOF)
        return base + 2;
    if (error == AVERROR(EINVAL))
        return base + 3;
    return otherwise;
}

}  // namespace

int DecodePacket(CodecDecoder* decoder)
{
    int error = avcodec_send_packet(decoder->context, decoder->packet);
    if (error < 0)
        return CodecResult(error, 10, 14);
    error = avcodec_receive_frame(decoder->context, decoder->frame);
    // On 21 the packet has already been accepted, so the caller goes on with the next one and does
    // not send this one again.
    if (error < 0)
        return CodecResult(error, 20, 25);
    return 0;
}

int DecodeFrame(CodecDecoder* decoder, DecodedPicture* out, const void* data, int size)
{
    if (!decoder)
        return 6;
    decoder->packet->data = static_cast<uint8_t*>(const_cast<void*>(data));
    decoder->packet->size = size;
    const int result = DecodePacket(decoder);
    // Cleared on success and failure alike, so the reused packet keeps no pointer into the
    // caller's buffer.
    decoder->packet->data = nullptr;
    decoder->packet->size = 0;
    if (result != 0)
        return result;
    const AVFrame* frame = decoder->frame;
    // Only pointers and strides are copied; the pixels still belong to the decoder's frame, which
    // the next receive overwrites.
    for (int plane = 0; plane < 3; ++plane) {
        out->planes[plane] = frame->data[plane];
        out->lineSizes[plane] = frame->linesize[plane];
    }
    out->width = frame->width;
    out->height = frame->height;
    return 0;
}

void FreeDecoder(CodecDecoder* decoder)
{
    if (!decoder)
        return;
    av_packet_free(&decoder->packet);
    av_frame_free(&decoder->frame);
    avcodec_free_context(&decoder->context);
    delete decoder;
}
