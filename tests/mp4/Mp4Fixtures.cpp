/*
 * Makes test streams with ffmpeg, cuts them into time-stamped frames and reads back what the
 * written files contain. Video is cut at access unit delimiters, ADTS audio by the length in its
 * headers and the other audio into blocks of fixed size; stamps are computed from the frame or
 * sample count, starting at kFirstStamp. The box readers walk the top-level boxes to "moov" and
 * search inside it, while the remaining helpers turn ffprobe and ffmpeg output into lists to
 * compare. When ffmpeg fails, the video, ADTS and ADPCM builders return an empty vector, so
 * callers have to check for that.
 */
#include "Mp4Fixtures.h"

#include "MediaTool.h"

#include <QFile>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace Mp4Fixtures {
namespace {

// NAL unit type at a start code whose 01 byte is at i.
int NalTypeAt(const QByteArray& s, int i, bool hevc)
{
    // H.265 keeps the type in bits 1 to 6, so 0x46 gives 35; H.264 keeps it in the low five bits,
    // so 0x09 gives 9. The caller makes sure that i + 1 is inside the data.
    const auto b = static_cast<uint8_t>(s[i + 1]);
    return hevc ? (b >> 1) & 0x3F : b & 0x1F;
}

// The stream cut before each access unit delimiter.
std::vector<QByteArray> SplitAtDelimiters(const QByteArray& s, bool hevc, bool keep)
{
    const int delimiter = hevc ? 35 : 9;
    std::vector<int> starts;
    for (int i = 2; i + 1 < s.size(); ++i) {
        // A zero before the three-byte start code belongs to it as its four-byte form, so the cut
        // goes one byte earlier and the previous frame gets no stray zero.
        if (s[i] == 1 && s[i - 1] == 0 && s[i - 2] == 0 && NalTypeAt(s, i, hevc) == delimiter)
            starts.push_back(i >= 3 && s[i - 3] == 0 ? i - 3 : i - 2);
    }
    std::vector<QByteArray> frames;
    for (size_t k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1] : s.size();
        QByteArray frame = s.mid(starts[k], end - starts[k]);
        if (!keep) {
            // Drop the delimiter: the frame then starts at the next start code.
            const int next = frame.indexOf(QByteArray("\x00\x00\x01", 3), 4);
            // The search from 4 passes the delimiter's own start code. In 00 00 00 01 09 F0 00 00
            // 00 01 67 it finds 7, and the zero at 6 moves the new start there, which keeps the
            // four-byte form whole.
            frame = frame.mid(next > 0 && frame.at(next - 1) == '\0' ? next - 1 : next);
        }
        frames.push_back(frame);
    }
    return frames;
}

// A tone in one raw sample format ("s16le", "alaw").
QByteArray Tone(int sampleRate, double seconds, const QString& format = "s16le")
{
    QByteArray samples;
    // The output name "-" sends the samples to standard output, which is collected in samples.
    MediaTool::Ffmpeg({"-f", "lavfi", "-i",
                       QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(sampleRate).arg(seconds),
                       "-f", format, "-"}, &samples);
    return samples;
}

// Blocks of blockBytes, time stamps by the samples before them.
std::vector<Frame> Blocks(const QByteArray& samples, int sampleRate, int bytesPerSample, int blockBytes)
{
    std::vector<Frame> frames;
    // A remainder shorter than one block is left out.
    for (int at = 0; at + blockBytes <= samples.size(); at += blockBytes) {
        // Counted from the start, so rounding does not add up. With 2-byte samples at 8000 Hz the
        // block at byte 640 has 320 samples before it and gets 40 ms. The 64-bit type keeps the
        // product from overflowing.
        const int64_t time = kFirstStamp + int64_t{at} / bytesPerSample * 1000 / sampleRate;
        frames.push_back({samples.mid(at, blockBytes), time, false});
    }
    return frames;
}

QByteArray FindMoov(const QByteArray& file)
{
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        qint64 size = Be32(file, static_cast<int>(at));
        const QByteArray type = file.mid(static_cast<int>(at) + 4, 4);
        if (size == 1)
            size = (qint64(Be32(file, static_cast<int>(at) + 8)) << 32) | Be32(file, static_cast<int>(at) + 12);
        // A size below the header length would stop the walk from advancing, so it ends here with
        // nothing found.
        if (size < 8)
            return {};
        if (type == "moov")
            return file.mid(static_cast<int>(at), static_cast<int>(size));
        at += size;
    }
    return {};
}

}  // namespace

std::vector<Frame> VideoFrames(const QString& dir, const VideoOptions& options)
{
    const QString path = dir + (options.hevc ? "/video.hevc" : "/video.h264");
    QStringList args{"-f", "lavfi", "-i",
                     QString("testsrc2=size=%1x%2:rate=25:duration=%3").arg(kWidth).arg(kHeight).arg(options.seconds),
                     "-pix_fmt", options.pixelFormat};
    // The delimiters (aud=1) are what SplitAtDelimiters cuts at. Without B-frames decoding order
    // is display order, so a stamp can be counted from the frame index. For H.265, repeat-headers
    // puts the parameter sets in front of every key frame.
    if (options.hevc) {
        args << "-c:v" << "libx265" << "-preset" << "ultrafast" << "-x265-params"
             << QString("bframes=0:keyint=25:repeat-headers=1:aud=1:slices=%1:log-level=error").arg(options.slices)
             << "-f" << "hevc";
    } else {
        args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-bf" << "0" << "-g" << "25" << "-x264-params"
             << QString("aud=1:slices=%1").arg(options.slices) << "-f" << "h264";
    }
    if (!MediaTool::Ffmpeg(args << path))
        return {};
    const QByteArray s = MediaTool::ReadFile(path);
    std::vector<Frame> frames;
    // frames.size() is the index of the frame being added, so frame 25 gets 1000 ms after the
    // first.
    for (const QByteArray& unit : SplitAtDelimiters(s, options.hevc, options.keepDelimiters))
        frames.push_back({unit, kFirstStamp + 40 * static_cast<int64_t>(frames.size()), true});
    return frames;
}

std::vector<Frame> AdtsFrames(const QString& dir, int sampleRate, double seconds)
{
    const QString path = dir + "/audio.aac";
    if (!MediaTool::Ffmpeg({"-f", "lavfi", "-i",
                            QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(sampleRate).arg(seconds),
                            "-c:a", "aac", "-f", "adts", path}))
        return {};
    const QByteArray s = MediaTool::ReadFile(path);
    std::vector<Frame> frames;
    for (int at = 0; at + 7 <= s.size();) {
        const auto* h = reinterpret_cast<const uint8_t*>(s.constData() + at);
        // The 13-bit length, header included, is spread over three bytes: 2 bits, 8 bits and 3
        // bits. Bytes 0x40, 0x20, 0x1F give 0 + 256 + 0 = 256.
        const int length = ((h[3] & 3) << 11) | (h[4] << 3) | (h[5] >> 5);
        // Shorter than the header itself means damaged data, and a length of 0 would loop forever.
        if (length < 7)
            break;
        // Frame 1 at 16000 Hz starts at 1024 * 1000 / 16000 = 64 ms.
        const int64_t time = kFirstStamp + static_cast<int64_t>(frames.size()) * 1024 * 1000 / sampleRate;
        frames.push_back({s.mid(at, length), time, false});
        at += length;
    }
    return frames;
}

std::vector<Frame> PcmFrames(int sampleRate, double seconds, int blockBytes)
{
    return Blocks(Tone(sampleRate, seconds), sampleRate, 2, blockBytes);
}

std::vector<Frame> G711AFrames(int sampleRate, double seconds, int blockBytes)
{
    return Blocks(Tone(sampleRate, seconds, "alaw"), sampleRate, 1, blockBytes);
}

std::vector<Frame> AdpcmFrames(const QString& dir, int sampleRate, double seconds)
{
    const QString path = dir + "/audio.wav";
    if (!MediaTool::Ffmpeg({"-f", "lavfi", "-i",
                            QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(sampleRate).arg(seconds),
                            "-c:a", "adpcm_ima_wav", "-block_size", "256", "-bitexact", path}))
        return {};
    const QByteArray wav = MediaTool::ReadFile(path);
    // Skips the chunk name and its 4-byte size to reach the first block.
    const QByteArray data = wav.mid(wav.indexOf("data") + 8);
    std::vector<Frame> frames;
    for (int at = 0; at + 256 <= data.size(); at += 256) {
        // Rounded to the nearest ms: at 8000 Hz a block lasts 63.125 ms, so the first three start
        // at 0, 63 and 126.
        const int64_t time = kFirstStamp + std::llround(frames.size() * 505 * 1000.0 / sampleRate);
        frames.push_back({data.mid(at, 256), time, false});
    }
    return frames;
}

std::vector<Frame> Interleave(const std::vector<Frame>& video, const std::vector<Frame>& audio)
{
    std::vector<Frame> all = video;
    all.insert(all.end(), audio.begin(), audio.end());
    // The sort has to be stable: video was put in first and so stays ahead of audio with the same
    // stamp. Recording relies on this, as its first frame must be video.
    std::stable_sort(all.begin(), all.end(), [](const Frame& a, const Frame& b) { return a.time < b.time; });
    return all;
}

uint32_t Be32(const QByteArray& b, int at)
{
    // The cast to uint8_t comes first because char may be signed, and a byte such as 0x90 would
    // otherwise spread its sign over the upper bits. At least 4 bytes must remain from at.
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16)
        | (uint32_t(uint8_t(b[at + 2])) << 8) | uint8_t(b[at + 3]);
}

uint16_t Be16(const QByteArray& b, int at)
{
    return static_cast<uint16_t>((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}

std::vector<QByteArray> NalUnits(const QByteArray& frame)
{
    std::vector<int> starts;
    for (int i = 2; i < frame.size(); ++i) {
        if (frame[i] == 1 && frame[i - 1] == 0 && frame[i - 2] == 0)
            starts.push_back(i + 1);
    }
    std::vector<QByteArray> units;
    for (size_t k = 0; k < starts.size(); ++k) {
        // Steps back over the next start code, and over one more zero if it has four bytes. In 00
        // 00 00 01 67 AA 00 00 00 01 68 the starts are 4 and 10, end goes from 7 to 6, and the
        // unit is 67 AA.
        int end = k + 1 < starts.size() ? starts[k + 1] - 3 : frame.size();
        if (k + 1 < starts.size() && frame[end - 1] == 0)
            --end;
        units.push_back(frame.mid(starts[k], end - starts[k]));
    }
    return units;
}

QByteArray ReadMoov(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    qint64 at = 0;
    // 16 bytes cover the header in both forms, with the 64-bit size at offset 8.
    while (at + 16 <= file.size()) {
        file.seek(at);
        const QByteArray head = file.read(16);
        qint64 size = Be32(head, 0);
        if (size == 1)
            size = (qint64(Be32(head, 8)) << 32) | Be32(head, 12);
        if (size < 8)
            return {};
        if (head.mid(4, 4) == "moov") {
            file.seek(at);
            return file.read(size);
        }
        at += size;
    }
    return {};
}

QByteArray MoovBox(const QByteArray& file, const char* type, int n)
{
    const QByteArray moov = FindMoov(file);
    int from = 8;
    for (;;) {
        // Looks for the type as text at any depth instead of descending through the boxes, so
        // matches count in file order: n = 1 for "mdhd" is the second track's.
        const int at = moov.indexOf(type, from);
        if (at < 4)
            return {};
        const uint32_t size = Be32(moov, at - 4);
        // The text may also turn up inside a payload, so a match counts only if the 4 bytes before
        // it form a size that fits into "moov".
        if (size >= 8 && at - 4 + static_cast<int>(size) <= moov.size()) {
            if (n-- == 0)
                return moov.mid(at + 4, static_cast<int>(size) - 8);
        }
        // Goes on inside the box just seen, so nested boxes are found too; the search ends when
        // indexOf returns -1.
        from = at + 4;
    }
}

QJsonArray Packets(const QString& path, const QString& stream)
{
    return MediaTool::Ffprobe({"-select_streams", stream, "-show_packets", path})["packets"].toArray();
}

QJsonArray Streams(const QString& path)
{
    // Without -count_frames ffprobe does not fill in nb_read_frames, which the recording test
    // reads.
    return MediaTool::Ffprobe({"-count_frames", "-show_streams", path})["streams"].toArray();
}

bool DecodesCleanly(const QString& path, QByteArray* errors)
{
    QByteArray out;
    const bool ok = MediaTool::Ffmpeg({"-i", path, "-f", "null", "-"}, &out, errors);
    // ffmpeg can report broken pictures and still exit with success, so its messages must be empty
    // as well. errors must not be null.
    return ok && errors->isEmpty() && out.isEmpty();
}

QStringList PictureDigests(const QString& path, const QStringList& inputOptions)
{
    QByteArray out;
    if (!MediaTool::Ffmpeg(inputOptions + QStringList{"-i", path, "-map", "0:v:0", "-f", "framemd5", "-"}, &out))
        return {};
    QStringList digests;
    for (const QByteArray& line : out.split('\n')) {
        // framemd5 lines are comma-separated with the hash last, and header lines start with '#'.
        // Only the hash is kept, so an MP4 file and a raw stream compare equal even if their time
        // stamps differ.
        if (!line.isEmpty() && !line.startsWith('#'))
            digests << QString::fromLatin1(line.split(',').last().trimmed());
    }
    return digests;
}

}  // namespace Mp4Fixtures
