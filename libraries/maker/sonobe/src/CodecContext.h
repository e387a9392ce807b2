#pragma once
// Small owners and helpers over libavcodec for one mono audio stream.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include <memory>
#include <vector>

namespace YK::Utility::Sonobe {

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

struct CodecSettings {
    AVCodecID id = AV_CODEC_ID_NONE;
    int sampleRate = 8000;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;  // encoders only
    int blockAlign = 0;
    int bitsPerCodedSample = 0;
    int trellis = 0;        // encoders only: search depth of the ADPCM encoder
    long long bitRate = 0;  // encoders only; 0 leaves the codec's default
};

// A mono decoder or encoder opened with these settings; null (and a log line) on failure.
CodecContextPtr OpenDecoder(const CodecSettings& settings);
CodecContextPtr OpenEncoder(const CodecSettings& settings);

// Feeds one packet (copied, with the padding the decoders read ahead into) and appends
// the PCM of every frame that comes out as 16-bit mono, channels averaged.
// False when the codec refuses the packet or produces a sample format this library
// does not convert.
bool DecodeToPcm(AVCodecContext* context, const unsigned char* data, int size,
                 std::vector<unsigned char>& pcm);

// Encodes sampleCount 16-bit mono samples as one frame and appends every packet the
// codec has finished to packets.
bool EncodeFromPcm(AVCodecContext* context, const unsigned char* pcm, int sampleCount,
                   long long pts, std::vector<std::vector<unsigned char>>& packets);

}  // namespace YK::Utility::Sonobe
