#pragma once
// The main program's cloud-disk worker: the devices, dates and files with recordings on
// the cloud disk, the thumbnails of a file list, and the playback of one recording at a
// time, paced and decoded for the page's player. The object lives on its own thread and
// is reached by queued signals; the library's frames arrive on the library's thread and
// the decoded pictures on the decoder threads. Time-outs run on the GUI thread (Timer).
#include "AudioDecoder.h"
#include "CloudDiskMetaTypes.h"
#include "DeviceInfoMetaType.h"
#include "FrameDataMetaType.h"
#include "JWError.h"
#include "VideoDecoder.h"
#include "account/Account.h"
#include "clouddisk/DateListHelper.h"
#include "clouddisk/DeviceListHelper.h"
#include "clouddisk/PlayHelper.h"
#include "clouddisk/VideoListHelper.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class Timer;

class CloudDiskSystem : public QObject {
    Q_OBJECT

public:
    // How the library thread waits while it paces a video frame; tests record it.
    using Sleep = std::function<void(int milliseconds)>;

    static constexpr int kTimeoutMs = 15000;

    // GUI thread. Starts the worker thread and moves onto it (so it takes no parent);
    // sleep replaces the pacing wait.
    explicit CloudDiskSystem(Sleep sleep = {});
    // GUI thread. Stops the playback, ends the worker thread (waiting for a running request).
    ~CloudDiskSystem() override;

    // GUI thread. Writes the last picture as a JPEG into the picture folder; false when
    // there is no picture.
    bool Screenshot();

public slots:
    // Worker thread, each blocking it for its request.
    void GetCloudDevList(QString token, int UserId);
    void GetCloudDateList(YK::Protocol::Device::Info info, QString token, int UserId);
    void GetCloudVideoList(YK::Protocol::Device::Info info, QString date, QString token, int UserId);
    void GetThumbnails(int userId, std::string imgKey, QString token, int timeLength);
    // GUI thread. Asks a running device list to stop; it reports nothing.
    void StopGetDevList();
    // GUI thread (Timer).
    void DateSearchTimeOut();
    void VideoSearchTimeOut();
    void PlayTimeOut();

    // Worker thread.
    void StartPlay(QString token, int UserId, bool isTimeLine, YK::Protocol::CloudDisk::VideoInfo info);
    void ContinuePlay(bool isTimeLine);
    void PlayAgain();
    void onSigJump(int TimeOffset);
    // Worker thread, or GUI thread (the library is then reached on the worker thread).
    void StopPlay();
    void ChangeSpeed(double speed);
    // Any thread.
    void MicrocosmPlay(bool isOpen);
    // GUI thread: pause and resume of the player; the stream goes on, frames are dropped.
    void Start();
    void Stop();
    // GUI thread.
    void IsTimeLine(bool isTimeLine);
    void SetTimeLineOffset(int offset);
    // Decoder threads (direct connections).
    void onSigDecodedFrameV(const YK::Protocol::Device::FrameData& frameData);
    void onSigDecodedFrameA(const YK::Protocol::Device::FrameData& frameData);

signals:
    void sigGetCloudDevListFinish(bool isSuc, YK::Protocol::Device::List& devList, JWError::Code error);
    void sigGetCloudDateListStart();
    void sigGetCloudVideoListStart();
    void sigGetCloudDateListFinish(bool isSuc, std::vector<std::string>& toGetDateList, JWError::Code error);
    void sigGetCloudVideoListFinish(bool isSuc, YK::Protocol::CloudDisk::VideoInfoList& toGet, std::string& imgKeyGet,
                                    JWError::Code error);
    void sigGetThumbnailsFinish(bool isSuc, QList<Img>& imgList);
    void sigStartSearchDateTimer(int mSec);
    void sigStopSearchDateTimer();
    void sigStartSearchVideoTimer(int mSec);
    void sigStopSearchVideoTimer();
    void sigStartPlayTimer(int mSec);
    void sigStopPlayTimer();

    void sigGotFrameV(YK::Protocol::Device::FrameData frameData);
    void sigGotFrameA(YK::Protocol::Device::FrameData frameData);
    void sigStartPlay();
    void sigStopPlay();
    void sigPlayOver();
    void sigDecFrameList();
    void sigJump(int TimeOffset);
    void sigPlayResult(bool isSuc);
    void sigGetScreenshotSuc(QImage img);
    void sigJumpOver();
    void sigChangeSpeedOver();
    void sigNextVideo(bool isMicrocosmPlay);

private:
    // Library thread.
    void OnPlayFrame(YK::Protocol::CloudDisk::PlayState state, const YK::Protocol::Device::FrameData& frame);
    // Library thread. Ended early by every stop, jump or speed change.
    void PaceWait(int milliseconds);
    void WakePacing();
    // Worker thread.
    void FetchHostsIfNone(const QString& token, int userId, JWError::Code* error);
    YK::Protocol::Account::ECSIP ListHost();
    void ReportStart(int result, bool continued);
    bool OnWorkerThread() const;

    QThread m_thread;
    Timer* m_timer = nullptr;  // GUI thread
    Sleep m_sleep;

    // Worker thread: the hosts and the request objects' lifetimes.
    std::map<int, YK::Protocol::Account::DiskHost> m_hostMap;
    int m_bucketIndex = -1;
    QList<Img> m_thumbnails;
    // Guards the three request pointers, so that the GUI thread's Stop never meets a
    // replacement; the requests themselves run without it.
    QMutex m_requestLock;
    std::unique_ptr<YK::Protocol::CloudDisk::DeviceListHelper> m_devListRequest;
    std::unique_ptr<YK::Protocol::CloudDisk::DateListHelper> m_dateListRequest;
    std::unique_ptr<YK::Protocol::CloudDisk::VideoListHelper> m_videoListRequest;
    std::atomic<bool> m_listTimedOut{false};

    // Worker thread: the playback and the file it plays.
    std::unique_ptr<YK::Protocol::CloudDisk::PlayHelper> m_playHelper;
    YK::Protocol::CloudDisk::VideoInfo m_currentFile;
    std::atomic<int> m_currentDeviceId{0};

    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_jumpPending{false};
    std::atomic<bool> m_speedPending{false};
    std::atomic<bool> m_microcosm{false};
    std::atomic<bool> m_timeLine{false};
    std::atomic<int> m_timeLineOffset{0};
    std::atomic<double> m_speed{1.0};
    std::atomic<int64_t> m_lastVideoTime{0};  // library thread

    std::mutex m_paceMutex;  // guards m_paceGeneration for the pacing wait
    std::condition_variable m_paceWake;
    uint64_t m_paceGeneration = 0;

    QMutex m_lock;  // the system lock: guards m_lastPicture
    YK::Protocol::Device::FrameData m_lastPicture;

    // Last: their threads end first, before anything their direct calls touch goes.
    VideoDecoder m_videoDecoder;
    AudioDecoder m_audioDecoder;
};
