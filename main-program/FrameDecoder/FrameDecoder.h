#pragma once
// Base of the decoder threads of every media session. The session's frame callback
// (a library thread) appends frames with Enqueue; the decoder thread takes them in
// arrival order, decodes them and hands each result out through sigDecodedFrame, shared
// rather than copied by every queued connection it crosses.
//
// An idle decoder thread sleeps on a condition that Enqueue and the stop wake, so a new
// frame is taken at once and an idle decoder (the audio one of a silent stream) costs
// no periodic wake-ups.
#include "FrameDataMetaType.h"
#include "deviceinfo/DeviceInfo.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <cstddef>
#include <deque>

class FrameDecoder : public QThread {
    Q_OBJECT

public:
    ~FrameDecoder() override;

    // Any thread. Appends a copy of the frame, made outside the queue's lock with the
    // payload room the decoder needs, so it is the frame's only copy on the way in.
    void Enqueue(const YK::Protocol::Device::FrameData& frame);
    // Any thread. A snapshot of the queue length, for thresholds.
    int Length() const;
    // Any thread. Drops every queued frame.
    void Clear();

    // Any thread. The pacing anchors: time stamp of the frame that started the pacing and
    // the wall clock taken at it, -1 when unset. Sessions hand them between decoders.
    qint64 FirstTimestamp() const;
    void SetFirstTimestamp(qint64 timestamp);
    qint64 StartClock() const;
    void SetStartClock(qint64 clock);

    // Any thread. The last rate selector of a queued frame that gave one, -1 before any.
    int RateSelector() const;

    // Rate selector a frame carries: 0 or 1 for audio, -1 for frames that give none.
    static int RateSelectorOf(const YK::Protocol::Device::FrameData& frame);

signals:
    // Decoder thread. Receivers may take a const FrameData& or a FrameData; one that
    // takes a SharedFrame& may Take() the frame, without a copy when it holds the only one.
    void sigDecodedFrame(SharedFrame& frameData);

protected:
    // Event loop exit codes of the decoder thread.
    enum WaitResult { WaitElapsed = 0, WaitStopped = 1 };

    // payloadRoom: bytes the decoder needs readable behind a payload (zero padding for
    // the codec), reserved when a frame is queued.
    explicit FrameDecoder(std::size_t payloadRoom = 0);

    // Owner thread: the most derived constructor starts the thread once it is complete,
    // and the most derived destructor stops it before its own members go.
    void StartDecoding();
    void StopDecoding();

    // Decoder thread. Takes the oldest queued frame, idling while there is none;
    // false when the thread is to end.
    bool NextFrame(YK::Protocol::Device::FrameData& frame);
    // Decoder thread. Runs the event loop for ms milliseconds, or less when stopped.
    WaitResult Wait(qint64 ms);

    void timerEvent(QTimerEvent* event) override;
    void run() override = 0;

private:
    const std::size_t m_payloadRoom;
    QMutex m_queueLock;  // guards m_queue; m_queued waits on it
    QWaitCondition m_queued;  // a frame was queued, or the thread is to end
    std::deque<YK::Protocol::Device::FrameData> m_queue;
    std::atomic<int> m_length{0};
    std::atomic<int> m_rateSelector{-1};

    std::atomic<qint64> m_firstTimestamp{-1};
    std::atomic<qint64> m_startClock{-1};

    int m_waitTimerId = 0;  // decoder thread only
};
