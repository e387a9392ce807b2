/*
 * Run starts a tool, waits for it and collects its output; Ffmpeg and Ffprobe put their fixed
 * options in front and go through it. DecodeAudio has ffmpeg write raw samples to standard output
 * and Samples turn those bytes into numbers, which SnrDb can compare. ImaAdpcmWav builds its
 * header by hand, without any tool.
 */
#include "MediaTool.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QtEndian>

#include <cmath>

namespace MediaTool {
namespace {

constexpr int kToolTimeoutMs = 120000;

bool Run(const QString& program, const QStringList& args, QByteArray* out, QByteArray* err)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted() || !process.waitForFinished(kToolTimeoutMs)) {
        // The killed process is waited for, so the QProcess isn't destroyed while its child still
        // runs.
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    // The exit code means something only after a normal exit, so a crash is checked for first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

bool Ffmpeg(const QStringList& args, QByteArray* out, QByteArray* err)
{
    return Run("ffmpeg", QStringList{"-hide_banner", "-nostdin", "-y", "-v", "error"} + args, out, err);
}

QJsonObject Ffprobe(const QStringList& args)
{
    QByteArray out;
    if (!Run("ffprobe", QStringList{"-v", "error", "-of", "json"} + args, &out, nullptr))
        return {};
    return QJsonDocument::fromJson(out).object();
}

std::vector<int16_t> DecodeAudio(const QString& path, const QStringList& inputOptions)
{
    QByteArray pcm;
    // ffmpeg applies options to the file that follows them, so inputOptions must stand before -i.
    if (!Ffmpeg(inputOptions + QStringList{"-i", path, "-map", "0:a:0", "-f", "s16le", "-ac", "1", "-"}, &pcm))
        return {};
    return Samples(pcm);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure too.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The defaults fit together: a mono block of 256 bytes has a 4-byte header holding one sample, and
// 252 bytes with two samples each, so 1 + 504 = 505.
QByteArray ImaAdpcmWav(const QByteArray& blocks, int sampleRate, int blockBytes, int samplesPerBlock)
{
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&wav](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 2); };
    const auto rate = static_cast<quint32>(sampleRate);
    const auto block = static_cast<quint32>(blockBytes);
    const auto samples = static_cast<quint32>(samplesPerBlock);
    // A trailing partial block isn't counted: 1000 bytes in blocks of 256 give 3.
    const quint32 blockCount = static_cast<quint32>(blocks.size()) / block;
    wav.append("RIFF");
    // Everything after this field: "WAVE" 4, the fmt chunk 8 + 20, the fact chunk 8 + 4, the data
    // chunk's header 8, then the blocks.
    u32(4 + 28 + 12 + 8 + static_cast<quint32>(blocks.size()));
    wav.append("WAVEfmt ");
    u32(20);
    u16(0x11);
    u16(1);
    u32(rate);
    // Average bytes per second, rounded down: 8000 * 256 / 505 = 4055.
    u32(rate * block / samples);
    u16(static_cast<quint16>(block));
    u16(4);
    u16(2);
    u16(static_cast<quint16>(samples));
    wav.append("fact");
    u32(4);
    u32(blockCount * samples);
    wav.append("data");
    u32(static_cast<quint32>(blocks.size()));
    wav.append(blocks);
    return wav;
}

double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded)
{
    const size_t n = std::min(reference.size(), decoded.size());
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < n; ++i) {
        const double r = reference[i];
        const double e = r - decoded[i];
        signal += r * r;
        noise += e * e;
    }
    // Avoids dividing by zero. For scale, an error of 1 on a sample of 100 gives 40 dB.
    if (noise == 0)
        return 200;
    return 10 * std::log10(signal / noise);
}

std::vector<int16_t> Samples(const QByteArray& pcm)
{
    std::vector<int16_t> samples(static_cast<size_t>(pcm.size()) / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Unsigned first, or a low byte of 128 and more would sign-extend over the high one. Bytes
        // 34 FE (hex) become FE34, which is -460.
        const auto lo = static_cast<uint8_t>(pcm[static_cast<int>(2 * i)]);
        const auto hi = static_cast<uint8_t>(pcm[static_cast<int>(2 * i + 1)]);
        samples[i] = static_cast<int16_t>(lo | (hi << 8));
    }
    return samples;
}

}  // namespace MediaTool
