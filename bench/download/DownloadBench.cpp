// Throughput of a 500 MB cloud-disk file served by Fakes::HttpServer on loopback, written
// to a file through DownloadSystem::StartCloudDiskDownload, beside `curl -s -o FILE URL`
// of the same file from the same server, in one run. Both are timed from the request to
// the closed file, start-up counted on both sides: our host query and file opening, curl's
// process start. The server runs in this process for both. Three rounds alternate the
// two; the best of each is reported.
//
//   download_bench [megabytes] [folder]   writes into folder (default: a temporary one)
#include "AccountService.h"
#include "BenchSupport.h"
#include "DownloadSystem.h"
#include "FakeHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

using namespace YK::Protocol;

namespace {

constexpr std::size_t kBlock = 1 << 20;
constexpr int kRounds = 3;
constexpr double kTarget = 0.9;

struct Served {
    std::mutex lock;     // guards target
    std::string target;  // path and query of the download request as our side sent it
};

// Seconds for one download through the worker; 0 when it did not complete.
double OurDownload(DownloadSystem& system, const QString& token, int userId, const CloudDisk::VideoInfo& info,
                   const QString& path, int id)
{
    QEventLoop loop;
    bool over = false;
    QObject::connect(&system, &DownloadSystem::sigDownloadOver, &loop, [&](int done) {
        over = done == id;
        loop.quit();
    });
    QObject::connect(&system, &DownloadSystem::sigDownloadFailed, &loop, [&](int) { loop.quit(); });
    QElapsedTimer clock;
    clock.start();
    QMetaObject::invokeMethod(&system, [&system, token, userId, id, path, info] {
        system.StartCloudDiskDownload(token, userId, id, path, info);
    });
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    return over ? seconds : 0;
}

// Seconds for one whole curl process; 0 when it failed.
double CurlDownload(const std::string& url, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = Bench::Spawn(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), path,
                                                            QString::fromStdString(url)});
    if (pid == 0)
        return 0;
    bool succeeded = false;
    Bench::WaitCpuSeconds(pid, &succeeded);
    const double seconds = clock.nsecsElapsed() / 1e9;
    return succeeded ? seconds : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::HideDebugMessages();
    const int megabytes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 500;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();

    Fakes::AccountService accounts;
    accounts.ConfigureClient();
    Fakes::AccountService::User user = accounts.AddUser("bench", "Secret#123");
    user.bucket = 0;
    accounts.UpdateUser(user);

    // One block sent megabytes times over: the server holds 1 MB, not the whole file.
    const std::string block(kBlock, '\x5A');
    Served served;
    Fakes::HttpServer server([&](const Fakes::HttpRequest& request) {
        {
            std::lock_guard<std::mutex> lock(served.lock);
            if (served.target.empty())
                served.target = request.path + "?" + request.query;
        }
        Fakes::HttpResponse response;
        response.contentType = "video/mp4";
        response.body = block;
        response.repeat = static_cast<std::size_t>(megabytes);
        return response;
    });
    const Fakes::AccountService::Host host{"127.0.0.1", server.port()};
    accounts.SetBucket(0, {host, host, host});

    CloudDisk::VideoInfo info;
    info.userId = user.id;
    info.deviceId = 1;
    info.date = 20260101;
    info.time = 120000;
    info.recSize = std::to_string(megabytes) + " M";
    info.sizeBytes = CloudDisk::SizeBytesFromText(info.recSize);
    info.bucketIndex = 0;
    const qint64 bytes = static_cast<qint64>(megabytes) * static_cast<qint64>(kBlock);

    DownloadSystem system;
    const QString token = QString::fromStdString(user.token);
    double ours = 0;
    double curl = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString ourPath = folder + QStringLiteral("/ours.mp4");
        const QString curlPath = folder + QStringLiteral("/curl.mp4");
        const double ourSeconds = OurDownload(system, token, user.id, info, ourPath, round + 1);
        if (ourSeconds <= 0 || QFileInfo(ourPath).size() != bytes) {
            std::fprintf(stderr, "our download failed\n");
            return 1;
        }
        QFile::remove(ourPath);
        std::string url = "http://127.0.0.1:" + std::to_string(server.port());
        {
            std::lock_guard<std::mutex> lock(served.lock);
            url += served.target;
        }
        const double curlSeconds = CurlDownload(url, curlPath);
        if (curlSeconds <= 0 || QFileInfo(curlPath).size() != bytes) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        QFile::remove(curlPath);
        ours = ours == 0 ? ourSeconds : std::min(ours, ourSeconds);
        curl = curl == 0 ? curlSeconds : std::min(curl, curlSeconds);
    }
    const double megabytesPerSecond = bytes / 1e6;
    const double ourRate = megabytesPerSecond / ours;
    const double curlRate = megabytesPerSecond / curl;
    std::printf("cloud-disk download of %d MiB on loopback, best of %d rounds\n", megabytes, kRounds);
    std::printf("  DownloadSystem  %8.1f MB/s  (%.2f s)\n", ourRate, ours);
    std::printf("  curl            %8.1f MB/s  (%.2f s)\n", curlRate, curl);
    std::printf("  ratio %.2f (goal at least %.2f): %s\n", ourRate / curlRate, kTarget,
                ourRate / curlRate >= kTarget ? "met" : "missed");
    return 0;
}
