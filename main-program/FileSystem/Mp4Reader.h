#pragma once
// One open local MP4 file over libavformat and libavcodec: its last video and last audio
// stream, their decoders, one reusable packet and one reusable frame. Reading hands out one
// unit at a time (a decoded I420 picture or one AAC packet) into a caller's read buffer.
//
// Not locked: Mp4SpliterSystem keeps its reader under its own lock.
#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <vector>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

// The last unit read. The data area is allocated once per read loop and reused.
struct Mp4ReadBuffer {
    static constexpr int kCapacity = 0xC00000;  // 12 MiB

    Mp4ReadBuffer() : data(kCapacity, 0) {}

    std::vector<char> data;
    int length = 0;
    int sampleRate = 0;
    qint64 dtsMs = 0;
    qint64 ptsMs = 0;
    bool isVideo = false;
    bool isKey = false;
    int codecId = 0;
};

class Mp4Reader {
public:
    enum ReadResult {
        Unit = 0,       // the buffer holds a picture or a sound packet
        End = 1,        // the file and the decoder's last pictures are through
        NoPicture = 2,  // nothing to hand out this round
        Failed = -1,
    };

    // Reader thread. Null when the file cannot be opened, has no video stream or no usable
    // decoder. localPath is in the local 8-bit encoding; only the file protocol is used.
    static std::unique_ptr<Mp4Reader> Open(const QByteArray& localPath);
    ~Mp4Reader();
    Mp4Reader(const Mp4Reader&) = delete;
    Mp4Reader& operator=(const Mp4Reader&) = delete;

    // Reader thread. The video stream's coded size; false when there is none.
    bool VideoSize(int& width, int& height) const;
    // Reader thread. One unit into buffer.
    ReadResult ReadUnit(Mp4ReadBuffer& buffer);
    // Reader thread. Seeks the video stream backward to the key frame at or before ms and
    // empties the video decoder.
    void Seek(qint64 ms);
    // Reader thread. The target of the last Seek in the video stream's time base.
    qint64 LastSeekTarget() const { return m_lastSeekTarget; }
    // Reader thread. The video stream's time base.
    AVRational VideoTimeBase() const;

    // Any thread. A stream time in milliseconds; 0 for a missing time.
    static qint64 ToMs(qint64 value, AVRational timeBase);
    // Any thread. Milliseconds in a stream's time base.
    static qint64 FromMs(qint64 ms, AVRational timeBase);

private:
    Mp4Reader() = default;

    ReadResult TakePicture(Mp4ReadBuffer& buffer);
    ReadResult TakeAudio(Mp4ReadBuffer& buffer);

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    // The file is read through; the video decoder gives out its held pictures.
    bool m_draining = false;
    qint64 m_lastSeekTarget = 0;
};
