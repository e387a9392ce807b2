#pragma once
// Memory-card playback: searches a device's recordings of one day and plays one of them
// at a time, from its start or from an offset, with jumps, pause and resume. It lives on
// a worker thread of its own; the page reaches its slots through queued signals and
// calls SetPlayState, StopPlay, StopResearch, Screenshot (and RealStopPlay on a date
// change) directly on the GUI thread. Frames arrive on the library's play thread, are
// paced (newer protocol), queued into a video and an audio decoder made for each
// playback, and leave decoded through sigGotFrameV and sigGotFrameA as SharedFrame, which
// receivers read as a FrameData: a picture is packed once and shared from there on.
//
// Locks: m_lock guards the session, the decoders, the current file and the last picture;
// m_searchLock guards the search pointer. Neither is held while a thread is joined, and
// the frame callback takes neither: it relies on RealStopPlay clearing playing before
// the play thread is joined and the decoders released.
#include "FrameDataMetaType.h"
#include "LoginInfoMetaType.h"
#include "TFPlayer.h"
#include "tfcard/VideoSearchHelper.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>

namespace Device = YK::Protocol::Device;
using FrameData = YK::Protocol::Device::FrameData;

class AudioDecoder;
class CusTimer;
class VideoDecoder;

// Second argument of sigTFResearchFinish.
enum VideoState { VideoNotFound = 0, VideoFound = 1, VideoSearchTimedOut = 3 };
Q_DECLARE_METATYPE(VideoState)
Q_DECLARE_METATYPE(TFCard::VideoInfo)
Q_DECLARE_METATYPE(TFCard::VideoInfoList)

class TFPlaybackSystem : public QObject {
    Q_OBJECT

public:
    // Milliseconds of the search and the play time-out.
    static constexpr int kTimeoutMs = 16000;
    // Frames stamped later than 2099-12-31 16:00:00 UTC carry no media.
    static constexpr quint64 kLastTimestamp = 4102416000000ULL;
    // Newer-protocol frames are paced on gaps shorter than this.
    static constexpr qint64 kPacingLimitMs = 4000;

    // GUI thread. Starts the worker thread and moves onto it.
    explicit TFPlaybackSystem(QObject* parent = nullptr);
    // GUI thread. Stops playback and ends the worker thread.
    ~TFPlaybackSystem() override;

    // GUI thread.
    void SetPlayState(int state);
    // Any thread. The play state word (see the page's table of values).
    int PlayState() const { return m_playState; }
    // GUI thread. Cancels a running search; nothing is reported for it.
    void StopResearch();
    // GUI thread. Saves the last picture as a JPEG in the picture folder; false when there
    // is none or it could not be written.
    bool Screenshot();

    // Owner thread, before playback starts. Tests hand in their own sessions.
    void SetPlayerFactory(TFPlayerFactory factory);
    // Owner thread, before playback starts. Tests replace the pacing sleep.
    void SetSleep(std::function<void(qint64 ms)> sleep);

    // Library thread. The frame callbacks of the older and the newer protocol.
    void OnFrame(bool isOld, TFCard::VideoPlayHelper::PlayState state, const FrameData& frame);

    // Any thread. Whether a frame is queued into a decoder that holds queued frames.
    static bool QueueVideo(int queued, bool keyFrame);
    static bool QueueAudio(int queued);

public slots:
    void TFResearch(Device::LoginInfo info, time_t beginTime, time_t endTime);
    void StartPlay(bool isOld, TFCard::VideoInfo info);
    void StartPlayTimeLine(bool isOld, TFCard::VideoInfo info, int offset);
    void StopPlay();
    void RealStopPlay();
    void PlayAgain(bool isOld, int fileTimeOffset);
    void Jump(bool isOld, int fileTimeOffset);
    void onSigDecodedFrameV(SharedFrame frameData);
    void onSigDecodedFrameA(SharedFrame frameData);

signals:
    void sigTFResearchFinish(bool isSuc, VideoState state, TFCard::VideoInfoList list);
    void sigPlayResult(bool isSuc);
    void sigStartPlay();
    void sigGotFrameV(SharedFrame frameData);
    void sigGotFrameA(SharedFrame frameData);
    void sigTimeChanged(QString time);
    void sigPlayOver();
    void sigJumpFailed(bool isOld);
    void sigGetScreenshotSuc(QImage img);
    void sigStopPlay();
    void sigStartSearchTimer(int mSec);
    void sigStopSearchTimer();
    void sigStartPlayTimer(int mSec);
    void sigStopPlayTimer();

private:
    friend class CusTimer;

    // GUI thread, from CusTimer.
    void SearchTimedOut();
    // Worker thread, from CusTimer's play timer.
    void PlayTimedOut();
    // Any thread. Stops the search that runs, if any.
    void StopSearch();

    // The session and decoder handling shared by the slots (worker thread).
    void StartSession(bool isOld, const TFCard::VideoInfo& info, int offset, bool timeLine);
    std::shared_ptr<TFPlayer> Session() const;
    std::shared_ptr<TFPlayer> NewSession(bool isOld);
    // Stops and releases the session object.
    void ReleaseSession();
    bool HasDecoders() const;
    void MakeDecoders(bool connectThem);
    void ConnectDecoders();
    void ReleaseDecoders();
    void ClearLastPicture();
    // Worker thread. A picture's time stamp as the page shows it, in UTC.
    const QString& TimeText(qint64 timestamp);

    QThread m_thread;
    CusTimer* m_timer = nullptr;

    mutable QMutex m_lock;
    std::shared_ptr<TFPlayer> m_session;
    VideoDecoder* m_videoOwned = nullptr;
    AudioDecoder* m_audioOwned = nullptr;
    TFCard::VideoInfo m_currentFile;
    SharedFrame m_lastPicture;

    // Read by the frame callback without the lock (see above).
    std::atomic<VideoDecoder*> m_video{nullptr};
    std::atomic<AudioDecoder*> m_audio{nullptr};

    std::mutex m_searchLock;  // guards m_search (the pointer)
    std::shared_ptr<TFCard::VideoSearchHelper> m_search;

    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_firstFrameSeen{false};
    std::atomic<int> m_playState{0};
    std::atomic<bool> m_searchCancelled{false};
    std::atomic<qint64> m_lastFrameTime{0};
    const int m_timeout = kTimeoutMs;

    // Worker thread only: the last time text and the second it shows.
    qint64 m_timeTextSecond = 0;
    QString m_timeText;

    TFPlayerFactory m_factory;
    std::function<void(qint64)> m_sleep;
};
