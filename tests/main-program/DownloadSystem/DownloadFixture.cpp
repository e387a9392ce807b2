/*
 * Runs one download worker per test and turns its signals and output files into values a test can
 * check. SetUp attaches a spy to each of four signals, Call queues a start on the worker, and
 * WaitForEnd keeps the test thread's events running until an end signal for the id shows up.
 * ProgressOf and CountOf then sort the spies' records by download id. The remaining helpers
 * examine the written file, either through its last 32 bytes or with ffprobe and ffmpeg.
 */
#include "DownloadFixture.h"

#include "MediaTool.h"
#include "utility/Config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QThread>

#include <cstring>

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds gives true even with
    // a timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Queued signals and calls for the test thread are delivered just while its events are
        // processed, so a plain sleep could wait in vain.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void DownloadTest::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    system = std::make_unique<DownloadSystem>();
    progress = std::make_unique<QSignalSpy>(system.get(), &DownloadSystem::sigDownProgressChange);
    over = std::make_unique<QSignalSpy>(system.get(), &DownloadSystem::sigDownloadOver);
    failed = std::make_unique<QSignalSpy>(system.get(), &DownloadSystem::sigDownloadFailed);
    delFile = std::make_unique<QSignalSpy>(system.get(), &DownloadSystem::sigDelFile);
}

void DownloadTest::TearDown()
{
    // The worker's threads emit straight into the spies: they end first.
    system.reset();
    // Comes after the worker has ended, so its threads do not see the configuration change under
    // them.
    YK::Utility::Config::ClearOverrides();
}

void DownloadTest::Call(std::function<void()> slot)
{
    // Queued even if the caller is already on the worker's thread, so starts keep their order and
    // Call returns without waiting for the slot.
    QMetaObject::invokeMethod(system.get(), std::move(slot), Qt::QueuedConnection);
}

std::vector<std::pair<int, int>> DownloadTest::ProgressOf(int downloadId) const
{
    std::vector<std::pair<int, int>> reports;
    // The signal carries current, total and id in that order, so the id is argument 2 here, while
    // the end signals have it at 0.
    for (const QList<QVariant>& args : *progress)
        if (args.at(2).toInt() == downloadId)
            reports.emplace_back(args.at(0).toInt(), args.at(1).toInt());
    return reports;
}

int DownloadTest::CountOf(const QSignalSpy& spy, int downloadId, int argument)
{
    int count = 0;
    for (const QList<QVariant>& args : spy)
        count += args.at(argument).toInt() == downloadId ? 1 : 0;
    return count;
}

bool DownloadTest::WaitForEnd(int downloadId, int timeoutMs)
{
    // Returns at the first end signal of whichever kind; the caller checks which one it was.
    return WaitUntil(
        [&] { return CountOf(*over, downloadId) + CountOf(*failed, downloadId) + CountOf(*delFile, downloadId) > 0; },
        timeoutMs);
}

PanoBox DownloadTest::ReadPanoBox(const QString& path)
{
    const QByteArray bytes = MediaTool::ReadFile(path);
    PanoBox box;
    box.present = false;
    if (bytes.size() < 32)
        return box;
    const QByteArray tail = bytes.right(32);
    const auto* b = reinterpret_cast<const unsigned char*>(tail.constData());
    // The header is a big-endian length of 32 followed by four type bytes. After it come four
    // 4-byte values at offsets 8 to 23 and an 8-byte time at 24.
    box.present = b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 32 && b[4] == 0xD9 && b[5] == 0x0E && b[6] == 0 &&
                  b[7] == 0;
    // The values are little-endian, as on the machines that read them.
    std::memcpy(&box.installMode, b + 8, 4);
    std::memcpy(&box.panoX, b + 12, 4);
    std::memcpy(&box.panoY, b + 16, 4);
    std::memcpy(&box.panoR, b + 20, 4);
    std::memcpy(&box.time, b + 24, 8);
    return box;
}

void DownloadTest::ExpectPanoBox(const QString& path, const PanoBox& expected)
{
    const PanoBox box = ReadPanoBox(path);
    // The box must be there even when all its expected values are zero; expected.present is not
    // looked at.
    EXPECT_TRUE(box.present);
    EXPECT_EQ(box.installMode, expected.installMode);
    EXPECT_EQ(box.panoX, expected.panoX);
    EXPECT_EQ(box.panoY, expected.panoY);
    EXPECT_EQ(box.panoR, expected.panoR);
    EXPECT_EQ(box.time, expected.time);
}

QJsonObject DownloadTest::VideoStream(const QString& path)
{
    // With -count_frames ffprobe decodes the stream and fills in nb_read_frames.
    const QJsonObject probe = MediaTool::Ffprobe({QStringLiteral("-count_frames"), QStringLiteral("-select_streams"),
                                                  QStringLiteral("v:0"), QStringLiteral("-show_streams"), path});
    // Without a video stream this gives an empty object, so a caller's comparison fails instead of
    // the access.
    return probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
}

std::vector<double> DownloadTest::VideoPacketTimes(const QString& path)
{
    const QJsonObject probe = MediaTool::Ffprobe({QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                                  QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"), path});
    std::vector<double> times;
    for (const QJsonValue& packet : probe.value(QStringLiteral("packets")).toArray())
        times.push_back(packet.toObject().value(QStringLiteral("pts_time")).toString().toDouble());
    return times;
}

double DownloadTest::LastVideoPacketDuration(const QString& path)
{
    const QJsonObject probe =
        MediaTool::Ffprobe({QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                            QStringLiteral("packet=duration_time"), path});
    const QJsonArray packets = probe.value(QStringLiteral("packets")).toArray();
    if (packets.isEmpty())
        return 0;
    return packets.last().toObject().value(QStringLiteral("duration_time")).toString().toDouble();
}

bool DownloadTest::DecodesSilently(const QString& path)
{
    QByteArray out;
    QByteArray err;
    const bool ok = MediaTool::Ffmpeg({QStringLiteral("-i"), path, QStringLiteral("-f"), QStringLiteral("null"),
                                       QStringLiteral("-")},
                                      &out, &err);
    // ffmpeg can report decoding errors and still exit with success, so its error output has to be
    // empty as well.
    return ok && err.trimmed().isEmpty();
}
