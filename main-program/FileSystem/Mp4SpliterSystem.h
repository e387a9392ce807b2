#pragma once
// Plays a local MP4 file on a thread of its own: decoded pictures and AAC sound go out at
// the pace of the file's time stamps, with pause, jump, replay and close. Also answers a
// file's duration and the panorama values the recording writer appends to every file.
//
// StartSpliter and ReStart occupy the worker thread until the file has played, closed or
// failed, so every other operation is a direct call from the GUI thread.
#include "AudioDecoder.h"
#include "FrameDataMetaType.h"
#include "mp4/PanoInfo.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

using PanoInfo = YK::Utility::PanoInfo;

class Mp4Reader;
struct Mp4ReadBuffer;

class Mp4SpliterSystem : public QObject {
    Q_OBJECT

public:
    // Units this far or more after the newest one released are released at once.
    static constexpr qint64 kMaxPacingGapMs = 4000;
    // Failure value of GetDuration.
    static constexpr unsigned kNoDuration = 4294967295u;

    // GUI thread. Starts the worker thread and moves the object onto it.
    Mp4SpliterSystem();
    // GUI thread. Ends the running read and joins the worker thread.
    ~Mp4SpliterSystem() override;

    // GUI thread. Reads the panorama box that ends the file; zeros when it has none.
    PanoInfo ReadPanoInfo(QString fileName);
    // GUI thread. Whole seconds of the file; kNoDuration when it cannot be read.
    unsigned GetDuration(QString fileName);

    // Any thread. Test and benchmark seam: with false, units go out as fast as they are read.
    void SetPacing(bool on);
    // Any thread. The seek target of the last jump in the video stream's time base.
    qint64 LastSeekTarget() const;

    // Any thread. How long a unit at unitMs waits after the newest unit released at anchorMs
    // (0: none yet), once the first picture has passed.
    static qint64 PacingDelayMs(qint64 anchorMs, bool firstPicturePassed, qint64 unitMs);

public slots:
    // Worker thread (reach it queued). Ends any earlier file and plays this one to its end.
    void StartSpliter(QString mp4File);
    // Worker thread (reach it queued). Plays the open file again from its start.
    void ReStart();
    // GUI thread. Holds the read loop.
    void StopPlay();
    // GUI thread. Lets the read loop go on.
    void PlayAgain();
    // GUI thread. Ends the read loop and closes the file; waits for the current round.
    void ClosePlay();
    // GUI thread. Seeks to curProgress seconds; waits for the current round.
    void JumpProgress(int curProgress);
    // GUI thread. Panorama values and duration (seconds) by the recording box reader;
    // neither is written when the file cannot be read.
    void GetMp4Info(QString fileName, PanoInfo& panoInfo, uint32_t& times);

signals:
    void sigSpliterFrameV(YK::Protocol::Device::FrameData frameData);
    // Emitted on the audio decoder's thread.
    void sigSpliterFrameA(YK::Protocol::Device::FrameData frameData);
    void sigSpliterResult(bool isSuc);
    void sigPlayOver();

private:
    enum class RoundResult { Next, End };

    // Worker thread. Resets the flags for a new read.
    void ResetForRead();
    // Worker thread. Rounds until the file ends, fails or is closed.
    void RunReadLoop();
    // Worker thread, under m_readerLock.
    RoundResult ReadRound(Mp4ReadBuffer& buffer);
    // Worker thread, under m_readerLock. A close or a jump cuts the wait short.
    void WaitForUnit(qint64 delayMs);
    void CloseReader();

    QThread m_thread;
    mutable QMutex m_readerLock;  // guards m_reader, m_anchorMs, m_firstPicturePassed, m_lastSeekTarget
    std::unique_ptr<Mp4Reader> m_reader;
    qint64 m_anchorMs = 0;
    bool m_firstPicturePassed = false;
    qint64 m_lastSeekTarget = 0;

    std::atomic<bool> m_close{false};
    std::atomic<bool> m_pause{false};
    // A jump waits for the lock; it cuts the pacing wait of the round short.
    std::atomic<bool> m_jumpPending{false};
    std::atomic<bool> m_pacing{true};

    QMutex m_panoLock;  // guards m_panoInfo
    PanoInfo m_panoInfo;

    // Ended first on destruction, so that no sound is emitted from a half-destroyed object.
    std::unique_ptr<AudioDecoder> m_audioDecoder;
};
