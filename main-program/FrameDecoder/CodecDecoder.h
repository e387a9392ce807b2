#pragma once
// A thin layer over libavcodec for the video decoder: one codec context with one
// reusable frame and packet, and small integer results instead of AVERROR codes.
#include <cstdint>

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

struct CodecDecoder {
    const AVCodec* codec = nullptr;
    AVCodecContext* context = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
};

// One decoded picture as the decoder holds it; the planes stay valid until the next
// decode on the same CodecDecoder.
struct DecodedPicture {
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int32_t lineSizes[3] = {0, 0, 0};
    int32_t width = 0;
    int32_t height = 0;
};

// Any thread. 0 success; 1 no decoder for the id; 2 no context; 3 open failed; 4 no frame
// or packet. Decoding is single-threaded so a live picture leaves as soon as it is complete.
// On failure *out is left untouched and nothing leaks.
int CreateDecoder(CodecDecoder** out, int codecId);
// Any thread. CreateDecoder for H.264 and for H.265.
int CreateH264Decoder(CodecDecoder** out);
int CreateHevcDecoder(CodecDecoder** out);

// Thread that owns the decoder. One send of the record's packet and one receive:
// 0 a picture is ready; sending failed: 11 EAGAIN, 12 EOF, 13 EINVAL, 14 other;
// receiving failed: 21 EAGAIN (no picture yet), 22 EOF, 23 EINVAL, 25 other.
int DecodePacket(CodecDecoder* decoder);

// Thread that owns the decoder. Decodes size bytes at data without copying them; the caller
// keeps AV_INPUT_BUFFER_PADDING_SIZE zero bytes readable behind them. 6 for a null decoder,
// else DecodePacket's result; on 0 out describes the picture.
int DecodeFrame(CodecDecoder* decoder, DecodedPicture* out, const void* data, int size);

// Thread that owns the decoder. Releases everything CreateDecoder made; null is ignored.
void FreeDecoder(CodecDecoder* decoder);
