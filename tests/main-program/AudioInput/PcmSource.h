#pragma once
// A capture source for tests in place of the microphone: PCM handed out in reads of a
// chosen size, with scripted read errors and a quiet time at first, recording what was
// asked of it and on which thread. PcmSource is the script and the record, shared by the
// test and every port made from it; the ports belong to the capture thread.
#include "AudioInputPort.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QtGlobal>

#include <chrono>
#include <deque>
#include <memory>

class PcmSource {
public:
    // Any thread. PCM for later reads.
    void Feed(const QByteArray& pcm);
    // Any thread. The read that reaches this point fails once.
    void FeedError();
    // Any thread. Reads bring nothing until this long after the first read.
    void QuietAtFirst(std::chrono::milliseconds time);
    // Any thread. Bytes handed out by one read at most.
    void SetReadSize(qint64 bytes);

    // Any thread.
    int Reads() const;
    // Any thread. Reads made while the source was quiet.
    int QuietReads() const;
    int Starts() const;
    int Stops() const;
    int PortsMade() const;
    int PortsDestroyed() const;
    // Any thread. Every thread that made, used or destroyed a port.
    QSet<Qt::HANDLE> Threads() const;

    // Capture thread. A port reading from this source.
    static std::unique_ptr<AudioInputPort> MakePort(const std::shared_ptr<PcmSource>& source);

private:
    friend class PcmSourcePort;
    using Clock = std::chrono::steady_clock;

    void Touch();

    mutable QMutex m_lock;  // guards every field below
    std::deque<QByteArray> m_chunks;  // an empty chunk marks a read error
    qint64 m_readSize = 1010;
    std::chrono::milliseconds m_quiet{0};
    Clock::time_point m_firstRead{};
    bool m_readBefore = false;
    int m_reads = 0;
    int m_quietReads = 0;
    int m_starts = 0;
    int m_stops = 0;
    int m_made = 0;
    int m_destroyed = 0;
    QSet<Qt::HANDLE> m_threads;
};
