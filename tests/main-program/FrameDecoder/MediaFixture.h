#pragma once
// Media made at test time by the ffmpeg command line, and read back with libavformat,
// so every expectation comes from tools we did not write.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace MediaFixture {

struct Packet {
    std::vector<char> data;
    bool key = false;
};

// Runs ffmpeg with the given arguments (after -y -loglevel error); fails the test on error.
void RunFfmpeg(const QStringList& arguments);

// The access units of a raw Annex B (.h264/.hevc) or other stream file, in file order.
std::vector<Packet> ReadPackets(const QString& path);

// The whole content of a file.
std::vector<char> ReadFile(const QString& path);

}  // namespace MediaFixture
