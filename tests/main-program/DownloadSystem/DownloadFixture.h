#pragma once
// A download worker with spies on all its signals, and readers of what it wrote.
#include "DownloadSystem.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The 32-byte box that ends a recording.
struct PanoBox {
    bool present = true;
    int32_t installMode = 0;
    int32_t panoX = 0;
    int32_t panoY = 0;
    int32_t panoR = 0;
    int64_t time = 0;
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a start slot on the worker thread, as the main window's queued signals do.
    void Call(std::function<void()> slot);
    QString PathOf(const QString& name) const { return folder.filePath(name); }
    // The (current, total) reports of one download, in order.
    std::vector<std::pair<int, int>> ProgressOf(int downloadId) const;
    // How often a spy saw the id.
    static int CountOf(const QSignalSpy& spy, int downloadId, int argument = 0);
    // Waits until the id has ended one way or another (over, failed or given up).
    bool WaitForEnd(int downloadId, int timeoutMs = 60000);

    static PanoBox ReadPanoBox(const QString& path);
    // The file ends with a panorama box of these values.
    static void ExpectPanoBox(const QString& path, const PanoBox& expected);
    // ffprobe's view of the first video stream, its frames counted.
    static QJsonObject VideoStream(const QString& path);
    // Video packet times in seconds, from ffprobe.
    static std::vector<double> VideoPacketTimes(const QString& path);
    // Duration in seconds of the last video packet, from ffprobe.
    static double LastVideoPacketDuration(const QString& path);
    // Whether ffmpeg decodes the whole file without a message.
    static bool DecodesSilently(const QString& path);

    QTemporaryDir folder;
    std::unique_ptr<DownloadSystem> system;
    std::unique_ptr<QSignalSpy> progress;
    std::unique_ptr<QSignalSpy> over;
    std::unique_ptr<QSignalSpy> failed;
    std::unique_ptr<QSignalSpy> delFile;
};

// Waits until condition holds, running the test thread's events; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);
