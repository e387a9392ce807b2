/*
 * Opens a local MP4 and turns it into a sequence of units: pictures decoded to tightly packed
 * I420, and sound packets that stay encoded, AAC with an ADTS header in front. Open builds the
 * demuxer, the decoders and the reusable packet and frame, or returns null. ReadUnit empties the
 * video decoder before it reads another packet, then hands that packet to TakePicture or TakeAudio
 * by its stream index. m_draining records that the file is read through; Seek clears it, so
 * reading can go on after the end.
 */
#include "Mp4Reader.h"

#include "mp4/AdtsHeader.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <cstring>

namespace {

constexpr AVRational kMilliseconds{1, 1000};
constexpr int kAdtsHeaderBytes = 7;
// An ADTS frame states its length in 13 bits, header included.
constexpr int kMaxAdtsFrame = (1 << 13) - 1;

// Returns an opened decoder that the caller must free, or null. The stream's parameters are copied
// in before the open because an MP4 keeps the H.264, HEVC or AAC setup there and not in the
// packets.
AVCodecContext* OpenDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// The audio codec reads AAC in ADTS frames; an MP4 stores the bare payload and keeps the
// stream's configuration once, in its decoder record.
bool PutAdtsHeader(const AVCodecParameters* audio, int payloadLength, uint8_t* out)
{
    int objectType = 2;  // AAC-LC
    int frequencyIndex = YK::Utility::FrequencyIndexForRate(audio->sample_rate);
    int channels = audio->ch_layout.nb_channels;
    if (audio->extradata && audio->extradata_size >= 2) {
        // Two bytes hold 5 bits of object type, 4 of frequency index and 4 of channels. 0x14 0x08
        // gives type 2, index 8 (16 kHz) and 1 channel.
        const uint8_t* config = audio->extradata;
        objectType = config[0] >> 3;
        frequencyIndex = ((config[0] & 0x07) << 1) | (config[1] >> 7);
        channels = (config[1] >> 3) & 0x0F;
    }
    const int frameLength = payloadLength + kAdtsHeaderBytes;
    // ADTS has two bits for the object type less one, so only 1 to 4 fit, and frequency indexes
    // above 12 name no rate. With the 7 header bytes, the largest payload is 8184.
    if (objectType < 1 || objectType > 4 || frequencyIndex > 12 || frameLength > kMaxAdtsFrame)
        return false;
    out[0] = 0xFF;
    out[1] = 0xF1;  // MPEG-4, layer 0, no CRC
    // The channel count is split: its top bit ends this byte and its low two bits start the next
    // one.
    out[2] = uint8_t(((objectType - 1) << 6) | (frequencyIndex << 2) | ((channels >> 2) & 0x01));
    out[3] = uint8_t(((channels & 0x03) << 6) | ((frameLength >> 11) & 0x03));
    // The 13-bit length spans three bytes. A payload of 200 gives 207: 0 in the low bits of
    // out[3], 25 here, and 7 in the top three bits of out[5].
    out[4] = uint8_t((frameLength >> 3) & 0xFF);
    out[5] = uint8_t(((frameLength & 0x07) << 5) | 0x1F);
    out[6] = 0xFC;
    return true;
}

// Looks for the 12 set bits of the ADTS sync word, so that a packet which already has a header
// does not get a second one.
bool IsAdts(const uint8_t* data, int size)
{
    return size >= 2 && data[0] == 0xFF && (data[1] & 0xF0) == 0xF0;
}

}  // namespace

std::unique_ptr<Mp4Reader> Mp4Reader::Open(const QByteArray& localPath)
{
    // The reader owns each piece as soon as it is stored, so the early returns below release
    // whatever was opened through the destructor.
    std::unique_ptr<Mp4Reader> reader(new Mp4Reader);
    AVDictionary* options = nullptr;
    // A saved recording is a local file; a name must never reach a network protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&reader->m_format, localPath.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        reader->m_format = nullptr;
        return nullptr;
    }
    if (avformat_find_stream_info(reader->m_format, nullptr) < 0)
        return nullptr;
    // There is no break, so a later stream of the same kind replaces an earlier one.
    for (unsigned i = 0; i < reader->m_format->nb_streams; ++i) {
        AVStream* stream = reader->m_format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            reader->m_videoStream = stream;
            reader->m_videoIndex = int(i);
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            reader->m_audioStream = stream;
            reader->m_audioIndex = int(i);
        }
    }
    if (!reader->m_videoStream)
        return nullptr;
    reader->m_video = OpenDecoder(reader->m_videoStream);
    if (!reader->m_video)
        return nullptr;
    // A file without sound is accepted, and m_audio then stays null; a sound stream whose decoder
    // cannot be opened refuses the whole file.
    if (reader->m_audioStream) {
        reader->m_audio = OpenDecoder(reader->m_audioStream);
        if (!reader->m_audio)
            return nullptr;
    }
    reader->m_packet = av_packet_alloc();
    reader->m_frame = av_frame_alloc();
    if (!reader->m_packet || !reader->m_frame)
        return nullptr;
    return reader;
}

Mp4Reader::~Mp4Reader()
{
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    if (m_format)
        avformat_close_input(&m_format);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
}

bool Mp4Reader::VideoSize(int& width, int& height) const
{
    if (!m_videoStream)
        return false;
    width = m_videoStream->codecpar->width;
    height = m_videoStream->codecpar->height;
    return true;
}

AVRational Mp4Reader::VideoTimeBase() const
{
    return m_videoStream ? m_videoStream->time_base : kMilliseconds;
}

// Rescales with rounding to the nearest millisecond: 45000 in a time base of 1/90000 gives 500. A
// missing time also gives 0, so the result alone does not tell it from the start of the file.
qint64 Mp4Reader::ToMs(qint64 value, AVRational timeBase)
{
    if (value == AV_NOPTS_VALUE || timeBase.num <= 0 || timeBase.den <= 0)
        return 0;
    return av_rescale_q(value, timeBase, kMilliseconds);
}

qint64 Mp4Reader::FromMs(qint64 ms, AVRational timeBase)
{
    if (timeBase.num <= 0 || timeBase.den <= 0)
        return 0;
    return av_rescale_q(ms, kMilliseconds, timeBase);
}

// TakePicture runs first until the decoder has nothing ready, which leaves it free to accept the
// next packet. One call reads at most one packet, so NoPicture is normal and means call again.
Mp4Reader::ReadResult Mp4Reader::ReadUnit(Mp4ReadBuffer& buffer)
{
    // A packet may leave more than one picture in the decoder, and the end of the file
    // leaves the pictures it held back for reordering: those go out first.
    const ReadResult held = TakePicture(buffer);
    if (held != NoPicture)
        return held;
    if (m_draining)
        return End;

    if (av_read_frame(m_format, m_packet) != 0) {
        m_draining = true;
        // A null packet switches the decoder to draining. It is sent once, since m_draining makes
        // later calls only collect the pictures that are left.
        if (avcodec_send_packet(m_video, nullptr) < 0)
            return End;
        const ReadResult last = TakePicture(buffer);
        return last == NoPicture ? End : last;
    }
    ReadResult result = NoPicture;
    if (m_packet->stream_index == m_videoIndex) {
        if (avcodec_send_packet(m_video, m_packet) < 0) {
            result = Failed;
        } else {
            result = TakePicture(buffer);
            if (result == Unit)
                buffer.isKey = m_packet->flags & AV_PKT_FLAG_KEY;
        }
    } else if (m_packet->stream_index == m_audioIndex) {
        result = TakeAudio(buffer);
    }
    // Packets of other streams (data, time code, a second video) are passed over.
    av_packet_unref(m_packet);
    return result;
}

// Copies one decoded picture into the buffer without row padding. End is returned only while
// draining; in other states an empty decoder just means that it needs more input.
Mp4Reader::ReadResult Mp4Reader::TakePicture(Mp4ReadBuffer& buffer)
{
    const int received = avcodec_receive_frame(m_video, m_frame);
    if (received == AVERROR(EAGAIN))
        return NoPicture;
    if (received == AVERROR_EOF)
        return m_draining ? End : NoPicture;
    if (received < 0)
        return Failed;

    const int width = m_frame->width;
    const int height = m_frame->height;
    const int format = m_frame->format;
    ReadResult result = Failed;
    if (format != AV_PIX_FMT_YUV420P && format != AV_PIX_FMT_YUVJ420P) {
        qDebug() << "Mp4Reader: picture format" << format << "is not 8-bit 4:2:0";
    } else if (width <= 0 || height <= 0 || qint64(width) * height * 3 / 2 > Mp4ReadBuffer::kCapacity) {
        qDebug() << "Mp4Reader: picture of" << width << "x" << height << "does not fit the read buffer";
    } else {
        char* out = buffer.data.data();
        // Rows are copied one by one because linesize may be larger than the visible width. A 1920
        // x 1080 picture becomes 2073600 bytes of Y, then 518400 of U and 518400 of V.
        for (int row = 0; row < height; ++row, out += width)
            std::memcpy(out, m_frame->data[0] + qint64(row) * m_frame->linesize[0], size_t(width));
        for (int plane = 1; plane <= 2; ++plane) {
            for (int row = 0; row < height / 2; ++row, out += width / 2)
                std::memcpy(out, m_frame->data[plane] + qint64(row) * m_frame->linesize[plane], size_t(width / 2));
        }
        buffer.length = width * height * 3 / 2;
        const AVRational timeBase = m_videoStream->time_base;
        const qint64 pts = m_frame->pts != AV_NOPTS_VALUE ? m_frame->pts : m_frame->best_effort_timestamp;
        buffer.ptsMs = ToMs(pts, timeBase);
        buffer.dtsMs = ToMs(m_frame->pkt_dts, timeBase);
        buffer.isVideo = true;
        buffer.isKey = m_frame->key_frame;
        buffer.codecId = m_video->codec_id;
        buffer.sampleRate = 0;
        result = Unit;
    }
    av_frame_unref(m_frame);
    return result;
}

// Copies the packet without decoding it; m_audio only supplies the codec id and the sample rate.
Mp4Reader::ReadResult Mp4Reader::TakeAudio(Mp4ReadBuffer& buffer)
{
    const int size = m_packet->size;
    const bool adts = IsAdts(m_packet->data, size);
    const int header = adts ? 0 : kAdtsHeaderBytes;
    // Room for a header is set aside before anything is written, so header and payload together
    // stay within the buffer.
    if (size <= 0 || size > Mp4ReadBuffer::kCapacity - header) {
        qDebug() << "Mp4Reader: sound packet of" << size << "bytes refused";
        return Failed;
    }
    auto* out = reinterpret_cast<uint8_t*>(buffer.data.data());
    if (!adts && m_audio->codec_id == AV_CODEC_ID_AAC && !PutAdtsHeader(m_audioStream->codecpar, size, out)) {
        qDebug() << "Mp4Reader: sound packet of" << size << "bytes has no ADTS form";
        return Failed;
    }
    const int offset = (!adts && m_audio->codec_id == AV_CODEC_ID_AAC) ? header : 0;
    std::memcpy(out + offset, m_packet->data, size_t(size));
    buffer.length = size + offset;
    const AVRational timeBase = m_audioStream->time_base;
    buffer.ptsMs = ToMs(m_packet->pts, timeBase);
    buffer.dtsMs = ToMs(m_packet->dts, timeBase);
    buffer.sampleRate = m_audio->sample_rate;
    buffer.isVideo = false;
    buffer.isKey = m_packet->flags & AV_PKT_FLAG_KEY;
    buffer.codecId = m_audio->codec_id;
    return Unit;
}

// Needs a reader made by Open, which guarantees a video stream. 5000 ms in a time base of 1/90000
// becomes the target 450000.
void Mp4Reader::Seek(qint64 ms)
{
    m_lastSeekTarget = FromMs(ms, m_videoStream->time_base);
    av_seek_frame(m_format, m_videoIndex, m_lastSeekTarget, AVSEEK_FLAG_BACKWARD);
    // Pictures from before the jump must not come out after it. The flush also ends draining
    // inside the decoder, which would otherwise refuse new packets.
    avcodec_flush_buffers(m_video);
    if (m_audio)
        avcodec_flush_buffers(m_audio);
    m_draining = false;
}
