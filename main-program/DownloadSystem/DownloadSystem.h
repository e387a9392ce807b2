#pragma once
// Saves recordings to local files, one download at a time on the worker's own thread:
// memory-card and cloud-storage recordings are rewritten frame by frame into MP4 files,
// cloud-disk recordings are stored byte for byte. Every download carries the caller's id,
// which names all its signals.
#include "DownloadRunFlag.h"
#include "StopNewTFDownload.h"

#include "clouddisk/DownloadHelper.h"
#include "clouddisk/VideoInfo.h"
#include "cloudstorage/VideoInfo.h"
#include "cloudstorage/VideoPlayHelper.h"
#include "deviceinfo/DeviceInfo.h"
#include "tfcard/VideoInfo.h"
#include "tfcard/VideoPlayHelper.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

class QFile;

namespace YK::Utility {
class MP4Writter;
}

class DownloadSystem : public QObject
{
    Q_OBJECT

public:
    // A download that receives nothing for this long has failed.
    static constexpr std::chrono::milliseconds kStallTime{16000};

    // Any thread. Starts the worker thread and the stop thread and moves onto the first.
    explicit DownloadSystem(QObject* parent = nullptr);
    // The GUI thread. Stops what runs, then quits and joins both threads.
    ~DownloadSystem() override;

    // GUI thread. Cancels a waiting or running download.
    void CancelDownload(int downloadId);
    // Any thread; taken by the downloads that start afterwards. kStallTime unless set
    // (tests shorten it).
    void SetStallTime(std::chrono::milliseconds stallTime);

public slots:
    // Worker thread; returns when the download has ended. isOled: the recording is of the
    // older memory-card protocol (progress in bytes, no panorama data).
    void StartTFDownload(bool isOled, YK::Protocol::Device::LoginInfo loginInfo,
                         YK::Protocol::Device::TFCard::VideoInfo info, QString filePath, int downloadId);
    // Worker thread; returns when the download has ended.
    void StartCloudDiskDownload(QString token, int UserId, int downloadId, QString filePath,
                                YK::Protocol::CloudDisk::VideoInfo info);
    // Worker thread; returns when the download has ended. loginInfo is not used.
    void StartCloudStorageDownload(QString token, int UserId, YK::Protocol::CloudStorage::VideoInfo info,
                                   YK::Protocol::Device::LoginInfo loginInfo, QString filePath, int downloadId);

signals:
    void sigDownProgressChange(int curSzie, int sumSize, int downloadId);
    void sigDownloadOver(int downloadId);
    void sigDownloadFailed(int downloadId);
    void sigDelFile(int downloadId);
    void sigStopTFDownload(YK::Protocol::Device::TFCard::VideoPlayHelper* helper, int downloadId);

private:
    using Clock = std::chrono::steady_clock;
    enum class Ending { Completed, Cancelled, Failed };
    // What a frame handler reports once it has let go of the lock.
    struct FrameOutcome {
        qint64 current = -1;  // progress to report; none when negative
        qint64 total = 0;
        std::optional<Ending> ending;
    };

    // Worker thread. Common start: false (after sigDelFile) when the id was cancelled while waiting.
    bool BeginDownload(int downloadId, const QString& filePath);
    // Worker thread. Waits until the running player-based download has ended; gives it up
    // when its player stalls.
    void WaitForPlayerEnd(int downloadId);
    // Worker thread. Ends a stalled download as failed; nothing when it ended meanwhile.
    void GiveUpStalled(int downloadId);
    // Any thread.
    std::chrono::milliseconds StallTime() const { return std::chrono::milliseconds(m_stallMs.load()); }
    // Memory-card player thread.
    void OnTFFrame(int downloadId, bool isOled, YK::Protocol::Device::TFCard::VideoPlayHelper::PlayState state,
                   const YK::Protocol::Device::FrameData& frame);
    // Cloud-storage library thread.
    void OnCloudStorageFrame(int downloadId, YK::Protocol::CloudStorage::PlayState state,
                             const YK::Protocol::Device::FrameData& frame);
    // Worker thread, inside the downloader's Start.
    void OnCloudDiskData(int downloadId, const char* data, unsigned int length, unsigned int current,
                         unsigned int total);
    // Worker thread, with m_lock held. Resets the frame counters, makes the download's
    // writer and raises the running flag.
    void BeginFrameDownload(int downloadId, qint64 byteTotal);
    // Worker thread. Keeps the started player under the id and waits for the end of its
    // download; a player that did not start fails the download.
    template <typename Player>
    void RunPlayer(int downloadId, Player* player, QMap<int, Player*>& players, bool started);
    // Worker thread. A cancel that came while the player was being started takes effect now.
    void ApplyLateCancel(int downloadId);
    // Player thread, with m_lock held. Ends the running player-based download once: marks
    // it ended and closes its writer (deleting the file when it failed). The caller emits
    // what the returned ending calls for, after unlocking, then lowers the running flag.
    Ending EndPlayerDownload(int downloadId, Ending ending);
    // Player thread, without m_lock. Emits the progress and the ending, then lets the
    // waiting start slot go on.
    void Publish(int downloadId, const FrameOutcome& outcome);
    // Worker thread, with m_lock held. Writes the gathered cloud-disk bytes to the file;
    // false once a write has failed.
    bool FlushDiskBuffer();
    // Any thread, without m_lock. The signals of an ending.
    void ReportEnding(int downloadId, Ending ending, qint64 total);
    // Any thread. Deletes the player on the stop thread, where its blocking Stop runs.
    void ReleaseOnStopThread(std::function<void()> release);

    QThread m_thread;
    DownloadRunFlag m_running;  // raised while a memory-card or cloud-storage download runs
    StopNewTFDownload* m_stopObject;
    std::atomic<bool> m_closing{false};  // the destructor runs: waits end at once, nothing starts
    std::atomic<qint64> m_stallMs{kStallTime.count()};

    // Guards every field below. Never held across a player's Stop (its final state comes
    // back into the frame handlers) nor across an emit; a downloader's Stop only flags.
    QMutex m_lock;
    QMap<int, YK::Utility::MP4Writter*> m_writers;
    QMap<int, YK::Protocol::Device::TFCard::VideoPlayHelper*> m_tfPlayers;
    QMap<int, YK::Protocol::CloudStorage::VideoPlayHelper*> m_cloudPlayers;
    QMap<int, YK::Protocol::CloudDisk::DownloadHelper*> m_diskDownloaders;
    QMap<int, bool> m_cancelledIds;
    YK::Protocol::Device::LoginInfo m_loginInfo;
    YK::Protocol::CloudStorage::VideoInfo m_cloudInfo;
    int m_currentId = 0;        // the running download's id
    QString m_filePath;         // the running download's target
    bool m_ended = true;        // the running player-based download has ended
    Clock::time_point m_lastFrameAt;
    bool m_firstVideo = true;
    bool m_firstAudio = true;
    qint64 m_syntheticTime = 0;
    int m_cloudFrameRate = 12;
    bool m_stopMark = false;
    qint64 m_byteTotal = 0;
    qint64 m_msTotal = 0;
    qint64 m_bytesSoFar = 0;
    qint64 m_msSoFar = 0;
    qint64 m_firstFrameTime = 0;
    QFile* m_diskFile = nullptr;
    QByteArray m_diskBuffer;  // received bytes not yet written to m_diskFile
    bool m_diskWriteFailed = false;
};
