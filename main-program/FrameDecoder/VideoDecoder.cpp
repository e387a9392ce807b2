#include "VideoDecoder.h"

#include "PictureBuffers.h"
#ifdef VYR_PRESENT_PROBE
#include "PresentProbe.h"
#endif

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

#include <QDebug>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using YK::Protocol::Device::FrameData;

namespace {

// Far above any access unit a camera sends; keeps the padded copy within int range.
constexpr size_t kMaxPayload = 64u << 20;

struct DecoderRelease {
    void operator()(CodecDecoder* decoder) const { FreeDecoder(decoder); }
};
using DecoderHandle = std::unique_ptr<CodecDecoder, DecoderRelease>;

DecoderHandle MakeDecoder(int (*create)(CodecDecoder**))
{
    CodecDecoder* decoder = nullptr;
    create(&decoder);
    return DecoderHandle(decoder);
}

// Only planar 8-bit 4:2:0 pictures are packed; anything else would be read wrongly.
bool IsPackable(const CodecDecoder& decoder, const DecodedPicture& picture)
{
    const int format = decoder.frame->format;
    if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P)
        return false;
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    for (int plane = 0; plane < 3; ++plane) {
        const int rowBytes = plane == 0 ? picture.width : picture.width / 2;
        if (!picture.planes[plane] || picture.lineSizes[plane] < rowBytes)
            return false;
    }
    return true;
}

// Copies size bytes with stores that go around the cache. The packed picture is read by
// other threads, never by the decoder: ordinary stores would first read every line of
// the destination and then push the decoder's own reference pictures out of the cache.
// The caller ends a series of these with FinishCopies().
void CopyAroundCache(char* out, const char* in, size_t size)
{
#if defined(__SSE2__)
    const size_t head = std::min(size, size_t(-reinterpret_cast<uintptr_t>(out) & 15));
    std::memcpy(out, in, head);
    out += head;
    in += head;
    size -= head;
    for (; size >= 64; size -= 64, out += 64, in += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + 48), d);
    }
#endif
    std::memcpy(out, in, size);
}

// Streamed stores are weakly ordered: they must land before the picture is handed on.
void FinishCopies()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Copies rows of rowBytes from a plane of lineSize bytes per row to out; returns the end.
char* CopyRows(char* out, const uint8_t* plane, int lineSize, int rowBytes, int rows)
{
    const char* in = reinterpret_cast<const char*>(plane);
    if (lineSize == rowBytes) {
        CopyAroundCache(out, in, size_t(rowBytes) * rows);
        return out + size_t(rowBytes) * rows;
    }
    for (int row = 0; row < rows; ++row, out += rowBytes)
        CopyAroundCache(out, in + size_t(row) * lineSize, size_t(rowBytes));
    return out;
}

}  // namespace

void VideoDecoder::PackPicture(FrameData& frame, const DecodedPicture& picture)
{
    const int width = picture.width;
    const int height = picture.height;
    const size_t size = size_t(VideoDecoder::PictureSize(width, height));
    // A reused buffer of the same size is overwritten as it stands: resizing it zeroes
    // nothing, so every byte is written once.
    frame.data.resize(size);
    char* const begin = frame.data.data();
    char* out = CopyRows(begin, picture.planes[0], picture.lineSizes[0], width, height);
    out = CopyRows(out, picture.planes[1], picture.lineSizes[1], width / 2, height / 2);
    out = CopyRows(out, picture.planes[2], picture.lineSizes[2], width / 2, height / 2);
    FinishCopies();
    // Odd sizes leave a tail behind the planes, which may hold an earlier picture's bytes.
    std::fill(out, begin + size, char(0));
    // Consumers size their reads by these fields, so they must describe the picture.
    frame.width = width;
    frame.height = height;
}

VideoDecoder::VideoDecoder() : FrameDecoder(AV_INPUT_BUFFER_PADDING_SIZE)
{
    StartDecoding();
}

VideoDecoder::~VideoDecoder()
{
    StopDecoding();
}

int VideoDecoder::PictureSize(int width, int height)
{
    const qint64 luma = qint64(width) * height;
    return int(luma + luma / 2);
}

void VideoDecoder::run()
{
    // Made at the first frame of their codec: a stream uses one of the two, and each
    // codec context holds its own tables.
    DecoderHandle h264;
    DecoderHandle hevc;

    const auto buffers = std::make_shared<PictureBuffers>();

    FrameData frame;
    while (NextFrame(frame)) {
        CodecDecoder* decoder = nullptr;
        if (YK::Protocol::Device::IsH264Frame(frame.type)) {
            if (!h264)
                h264 = MakeDecoder(&CreateH264Decoder);
            decoder = h264.get();
        } else if (YK::Protocol::Device::IsH265Frame(frame.type)) {
            if (!hevc)
                hevc = MakeDecoder(&CreateHevcDecoder);
            decoder = hevc.get();
        }
        if (!decoder)
            continue;

        // An empty packet would put the codec into draining for good.
        const size_t length = frame.data.size();
        if (length == 0 || length > kMaxPayload) {
            qDebug() << "VideoDecoder dropped a frame of" << length << "bytes, type:" << frame.type;
            continue;
        }
        // libavcodec reads a little past the end of a packet; the queue reserved the room.
        frame.data.resize(length + AV_INPUT_BUFFER_PADDING_SIZE, 0);

        DecodedPicture picture;
        const int result = DecodeFrame(decoder, &picture, frame.data.data(), int(length));
        if (result != 0) {
            qDebug() << "VideoDecoder failed: res = " << result << " type:" << frame.type;
            continue;
        }
        if (!IsPackable(*decoder, picture)) {
            qDebug() << "VideoDecoder dropped a picture it cannot pack:" << picture.width << "x"
                     << picture.height << "format" << decoder->frame->format;
            continue;
        }
        // The compressed payload is done with; the picture goes into a reused buffer.
        frame.data = buffers->Get(size_t(PictureSize(picture.width, picture.height)));
        PackPicture(frame, picture);
#ifdef VYR_PRESENT_PROBE
        PresentProbe::StampDecoded(frame.data.data(), frame.data.size());
#endif
        SharedFrame decoded = buffers->Share(std::move(frame));
        emit sigDecodedFrame(decoded);
    }
}
