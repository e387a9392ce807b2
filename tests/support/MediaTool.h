#pragma once
// Test fixtures made by the ffmpeg command line, and written files read back by
// ffprobe and ffmpeg: readers we did not write.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace MediaTool {

// Runs ffmpeg with "-hide_banner -nostdin -y -v error" before args. True when it
// exits with 0; its standard output and error go to out and err when given.
bool Ffmpeg(const QStringList& args, QByteArray* out = nullptr, QByteArray* err = nullptr);
// Runs ffprobe with "-v error -of json" before args and parses its output; an empty
// object when it fails.
QJsonObject Ffprobe(const QStringList& args);
// Decodes the first audio stream of a file to 16-bit mono PCM at its own rate.
std::vector<int16_t> DecodeAudio(const QString& path, const QStringList& inputOptions = {});

QByteArray ReadFile(const QString& path);
bool WriteFile(const QString& path, const QByteArray& bytes);

// An IMA ADPCM WAV file (format 0x11) around mono blocks of blockBytes coding
// samplesPerBlock samples each, for ffmpeg's adpcm_ima_wav decoder.
QByteArray ImaAdpcmWav(const QByteArray& blocks, int sampleRate, int blockBytes = 256, int samplesPerBlock = 505);

// Signal-to-noise ratio in dB of decoded against reference over their common length.
double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded);
std::vector<int16_t> Samples(const QByteArray& pcm);

}  // namespace MediaTool
