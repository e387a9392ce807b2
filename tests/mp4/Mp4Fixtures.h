#pragma once
// Streams made by ffmpeg for the MP4 tests, cut into frames as a device sends them, and
// small readers of what the written files hold.
#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace Mp4Fixtures {

constexpr int64_t kFirstStamp = 1600000000000;  // ms; frames follow 40 ms apart
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Frame {
    QByteArray data;
    int64_t time = 0;
    bool video = true;
};

struct VideoOptions {
    bool hevc = false;
    double seconds = 2;
    int slices = 1;
    bool keepDelimiters = false;  // leave the access unit delimiters in the frames
    QString pixelFormat = "yuv420p";
};

// Annex B frames of a test picture, 320x240 at 25 fps, no B-frames, a key frame with
// its parameter sets every second, time stamps 40 ms apart from kFirstStamp. The
// stream itself stays in dir as video.h264 or video.hevc.
std::vector<Frame> VideoFrames(const QString& dir, const VideoOptions& options);
// ADTS AAC frames of a tone, mono, with their own time stamps (1024 samples each).
std::vector<Frame> AdtsFrames(const QString& dir, int sampleRate, double seconds);
// 16-bit mono PCM of a tone in blocks of blockBytes, time stamps by their length.
std::vector<Frame> PcmFrames(int sampleRate, double seconds, int blockBytes);
// IMA ADPCM blocks of 256 bytes (505 samples) of a tone.
std::vector<Frame> AdpcmFrames(const QString& dir, int sampleRate, double seconds);
// G.711 A-law of a tone (one byte a sample) in blocks of blockBytes.
std::vector<Frame> G711AFrames(int sampleRate, double seconds, int blockBytes);
// Frames of both kinds in the order of their time stamps (video first on a tie).
std::vector<Frame> Interleave(const std::vector<Frame>& video, const std::vector<Frame>& audio);

// NAL units of an Annex B frame, without their start codes.
std::vector<QByteArray> NalUnits(const QByteArray& frame);
// The "moov" box of a file, read without loading the media data.
QByteArray ReadMoov(const QString& path);
// Payload (after the 8-byte header) of the n-th box of this type inside "moov"
// (file is a whole file, or one that starts with "moov").
QByteArray MoovBox(const QByteArray& file, const char* type, int n = 0);
uint32_t Be32(const QByteArray& bytes, int at);
uint16_t Be16(const QByteArray& bytes, int at);

// ffprobe's packets of one stream ("v:0", "a:0") of a file.
QJsonArray Packets(const QString& path, const QString& stream);
// ffprobe's stream records, after counting frames.
QJsonArray Streams(const QString& path);
// What "ffmpeg -v error -i FILE -f null -" prints, and whether it succeeded.
bool DecodesCleanly(const QString& path, QByteArray* errors);
// MD5 of every decoded picture of the first video stream.
QStringList PictureDigests(const QString& path, const QStringList& inputOptions = {});

}  // namespace Mp4Fixtures
