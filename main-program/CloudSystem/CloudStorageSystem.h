#pragma once
// Searches a device's recordings in the cloud storage and plays one of them. Every frame
// of the playing file is kept in memory: decoding starts once 50 frames have arrived, the
// worker paces the frames itself at a fixed rate, and seeking, pausing and replaying walk
// the buffered list without a new request. The search and the start of a stream each
// have a 10000 ms time-out, kept by MyTimer on the GUI thread.
//
// Threads: the worker thread runs every slot but VideoSearchTimeOut (GUI thread); the
// cloud-storage library's thread calls OnFrame; the decoder threads call the decoded-frame
// slots.
#include "AudioDecoder.h"
#include "CloudStorageMetaType.h"
#include "FrameDataMetaType.h"
#include "VideoDecoder.h"
#include "account/Account.h"
#include "cloudstorage/ListHelper.h"
#include "cloudstorage/VideoPlayHelper.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <array>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>

class MyTimer;

class CloudStorageSystem : public QObject {
    Q_OBJECT

public:
    // What the pacing loop does outside its bookkeeping; tests replace it. Empty members
    // keep the system's own behaviour.
    struct PacingHooks {
        std::function<void(int ms)> sleep;                                       // worker thread
        std::function<void(const YK::Protocol::Device::FrameData&)> queued;      // worker thread, after Enqueue
    };

    static constexpr int kTimeOutMs = 10000;
    static constexpr int kFramesBeforeDecoding = 50;
    static constexpr int kStampedRate = 12;
    static constexpr int kWaitForFramesMs = 2000;

    // GUI thread. Starts the worker thread and moves the object onto it.
    explicit CloudStorageSystem(PacingHooks hooks = {});
    // GUI thread. Stops a running search and stream and ends the worker thread.
    ~CloudStorageSystem() override;

    CloudStorageSystem(const CloudStorageSystem&) = delete;
    CloudStorageSystem& operator=(const CloudStorageSystem&) = delete;

    // The cloud-storage library's thread: the playback's frame handler.
    void OnFrame(YK::Protocol::CloudStorage::PlayState state, const YK::Protocol::Device::FrameData& frame);

public slots:
    // Worker thread: paces the buffered frames from the next index on.
    void DecFrameList();
    // Worker thread: ends the stream; the buffered frames stay.
    void StopPlay();
    // Worker thread: pause.
    void Stop();
    // Worker thread: resume.
    void Start();
    // Worker thread: replays the buffered file from its start.
    void PlayAgain();
    // Worker thread: seeks to TimeOffset seconds.
    void onSigJump(int TimeOffset);
    // Decoder threads.
    void onSigDecodedFrameV(YK::Protocol::Device::FrameData frameData);
    void onSigDecodedFrameA(YK::Protocol::Device::FrameData frameData);
    // Worker thread: no frame came within the time-out of a start.
    void PlayTimeOut();
    // GUI thread: the search did not return within the time-out.
    void VideoSearchTimeOut();
    // Worker thread: plays info from the hosts of the last search.
    void StartPlay(QString token, int UserId, CloudStorage::VideoInfo info);
    // Worker thread; blocks for the search.
    void GetCloudStorageVideoList(int devId, QString token, int userId, CloudStorage::VideoType type,
                                  time_t beginTime, time_t endTime);

signals:
    void sigDecFrameList();
    void sigTimeChange();
    void sigJump(int TimeOffset);
    void sigGotFrameV(YK::Protocol::Device::FrameData frameData);
    void sigGotFrameA(YK::Protocol::Device::FrameData frameData);
    void sigPlayOver();
    void sigStartPlay();
    void sigGetCloudStorageVideoListFinish(bool isSuc, FileState state, CloudStorage::VideoInfoList& videoList);
    void sigGetCloudStorageVideoListStart();
    void sigPlayResult(bool isSuc);
    void sigStartSearchVideoTimer(int mSec);
    void sigStopSearchVideoTimer();
    void sigStartPlayTimer(int mSec);
    void sigStopPlayTimer();

protected:
    // Worker thread: the wait for more frames has passed.
    void timerEvent(QTimerEvent* event) override;

private:
    using FrameData = YK::Protocol::Device::FrameData;

    void ReportSearch(bool isSuc, FileState state, CloudStorage::VideoInfoList list);
    // Worker thread. Ends the stream without holding the system lock (its last call
    // arrives during Stop).
    void EndStream();
    // Under the system lock. Seconds from the first buffered frame to the one at index.
    int PositionOf(int index) const;
    void Sleep(int ms);
    // Worker thread, once: ends everything that runs on the worker before it quits.
    void Shutdown();

    QThread m_thread;
    VideoDecoder m_videoDecoder;
    AudioDecoder m_audioDecoder;
    const PacingHooks m_hooks;
    MyTimer* m_timer = nullptr;  // GUI thread's object, deleted by the destructor

    // The playback; worker thread only.
    std::unique_ptr<CloudStorage::VideoPlayHelper> m_play;

    // The system lock: guards m_frames, m_nextIndex, m_received, m_pacedCount.
    QMutex m_lock;
    QList<FrameData> m_frames;
    int m_nextIndex = 0;
    int m_received = 0;
    int m_pacedCount = 0;

    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_streamEnded{false};
    std::atomic<bool> m_playOverReported{false};
    std::atomic<bool> m_closing{false};
    bool m_keyFrameSeen = false;  // worker thread only
    int m_waitTimerId = 0;        // worker thread only

    // The search; the GUI thread's time-out stops it while the worker replaces it.
    QMutex m_searchLock;  // guards m_search (the pointer) and m_searchTimedOut
    std::unique_ptr<CloudStorage::ListHelper> m_search;
    bool m_searchTimedOut = false;
    std::array<YK::Protocol::Account::ECSIP, 2> m_hosts;  // worker thread only
};
