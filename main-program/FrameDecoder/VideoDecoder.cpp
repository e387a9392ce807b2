#include "VideoDecoder.h"

#include "PictureBuffers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

#include <QDebug>

#include <memory>
#include <vector>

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

void AppendRows(std::vector<char>& out, const uint8_t* plane, int lineSize, int rowBytes, int rows)
{
    for (int row = 0; row < rows; ++row) {
        const char* begin = reinterpret_cast<const char*>(plane + size_t(row) * lineSize);
        out.insert(out.end(), begin, begin + rowBytes);
    }
}

}  // namespace

void VideoDecoder::PackPicture(FrameData& frame, const DecodedPicture& picture)
{
    const int width = picture.width;
    const int height = picture.height;
    const size_t size = size_t(VideoDecoder::PictureSize(width, height));
    // The rows are appended, so no byte is zeroed only to be overwritten; only the tail an
    // odd size leaves is.
    frame.data.clear();
    frame.data.reserve(size);
    AppendRows(frame.data, picture.planes[0], picture.lineSizes[0], width, height);
    AppendRows(frame.data, picture.planes[1], picture.lineSizes[1], width / 2, height / 2);
    AppendRows(frame.data, picture.planes[2], picture.lineSizes[2], width / 2, height / 2);
    frame.data.resize(size);
    // Consumers size their reads by these fields, so they must describe the picture.
    frame.width = width;
    frame.height = height;
}

VideoDecoder::VideoDecoder()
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
    const DecoderHandle h264 = MakeDecoder(&CreateH264Decoder);
    const DecoderHandle hevc = MakeDecoder(&CreateHevcDecoder);

    const auto buffers = std::make_shared<PictureBuffers>();

    FrameData frame;
    while (NextFrame(frame)) {
        CodecDecoder* decoder = nullptr;
        if (YK::Protocol::Device::IsH264Frame(frame.type))
            decoder = h264.get();
        else if (YK::Protocol::Device::IsH265Frame(frame.type))
            decoder = hevc.get();
        if (!decoder)
            continue;

        // An empty packet would put the codec into draining for good.
        const size_t length = frame.data.size();
        if (length == 0 || length > kMaxPayload) {
            qDebug() << "VideoDecoder dropped a frame of" << length << "bytes, type:" << frame.type;
            continue;
        }
        // libavcodec reads a little past the end of a packet.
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
        frame.data = buffers->Get();
        PackPicture(frame, picture);
        SharedFrame decoded = buffers->Share(std::move(frame));
        emit sigDecodedFrame(decoded);
    }
}
