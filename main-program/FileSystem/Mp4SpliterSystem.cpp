/*
 * Plays an MP4 from a blocking loop on the worker thread. StartSpliter or ReStart prepares the
 * reader, and RunReadLoop calls ReadRound, which reads a unit, waits until it is due and releases
 * it: pictures by signal, AAC through m_audioDecoder. Control calls from other threads reach the
 * loop through atomic flags and m_readerLock, which is held for a whole round, its wait included.
 * The panorama and duration queries open the file themselves and do not touch the reader.
 */
#include "Mp4SpliterSystem.h"

#include "Mp4Reader.h"
#include "mp4/MP4Spliter.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavformat/avformat.h>
}

#include <array>
#include <cstring>

using YK::Protocol::Device::FrameData;

namespace {

constexpr int kPanoTailBytes = 28;
constexpr int kAacFrameType = 24;
constexpr int kPauseSliceMs = 10;
// The pacing wait looks at the close and jump flags this often.
constexpr int kWaitSliceMs = 10;

}  // namespace

Mp4SpliterSystem::Mp4SpliterSystem()
    : m_audioDecoder(std::make_unique<AudioDecoder>())
{
    RegisterFrameDataMetaTypes();
    qRegisterMetaType<FrameData>("MP4Spliter::FrameData");
    qRegisterMetaType<FrameData>("MP4Spliter::FrameData&");
    // The connection must be direct: this object lives on the worker thread, whose event loop
    // stands still during playback, so queued sound would arrive only after the read loop ended.
    connect(m_audioDecoder.get(), &FrameDecoder::sigDecodedFrame, this,
            [this](const SharedFrame& frame) { emit sigSpliterFrameA(frame); }, Qt::DirectConnection);
    m_thread.setObjectName(QStringLiteral("Mp4Spliter"));
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
}

Mp4SpliterSystem::~Mp4SpliterSystem()
{
    // The flag comes before quit() because the thread can only leave its event loop once the read
    // loop has returned to it.
    m_close = true;
    m_pause = false;
    m_thread.quit();
    m_thread.wait();
    m_audioDecoder.reset();
    CloseReader();
}

void Mp4SpliterSystem::SetPacing(bool on)
{
    m_pacing = on;
}

qint64 Mp4SpliterSystem::LastSeekTarget() const
{
    QMutexLocker locker(&m_readerLock);
    return m_lastSeekTarget;
}

// With the anchor at 1000, a unit at 1040 waits 40 ms and one at 4999 waits 3999. One at 5000 goes
// out at once, so a gap in the time stamps does not stall playback.
qint64 Mp4SpliterSystem::PacingDelayMs(qint64 anchorMs, bool firstPicturePassed, qint64 unitMs)
{
    if (anchorMs == 0 || !firstPicturePassed || unitMs <= anchorMs)
        return 0;
    const qint64 gap = unitMs - anchorMs;
    return gap < kMaxPacingGapMs ? gap : 0;
}

// The anchor is cleared so that the first unit of the new read is not timed against the previous
// one.
void Mp4SpliterSystem::ResetForRead()
{
    m_close = false;
    m_pause = false;
    QMutexLocker locker(&m_readerLock);
    m_anchorMs = 0;
    m_firstPicturePassed = false;
}

void Mp4SpliterSystem::CloseReader()
{
    QMutexLocker locker(&m_readerLock);
    m_reader.reset();
}

void Mp4SpliterSystem::StartSpliter(QString mp4File)
{
    CloseReader();
    ResetForRead();
    // The file is opened without the lock, so calls that need the lock are not held up meanwhile;
    // only the finished reader is stored under it.
    std::unique_ptr<Mp4Reader> reader = Mp4Reader::Open(mp4File.toLocal8Bit());
    if (!reader) {
        qDebug() << "Mp4SpliterSystem: cannot play" << QFileInfo(mp4File).fileName();
        return;
    }
    int width = 0;
    int height = 0;
    if (!reader->VideoSize(width, height))
        return;
    {
        QMutexLocker locker(&m_readerLock);
        m_reader = std::move(reader);
    }
    RunReadLoop();
}

void Mp4SpliterSystem::ReStart()
{
    ResetForRead();
    {
        QMutexLocker locker(&m_readerLock);
        int width = 0;
        int height = 0;
        if (!m_reader || !m_reader->VideoSize(width, height)) {
            m_reader.reset();
            return;
        }
        // Seeking also lifts the reader's end state, without which a file played to its end would
        // report End again at once.
        m_reader->Seek(0);
        m_lastSeekTarget = m_reader->LastSeekTarget();
    }
    RunReadLoop();
}

// The lock is taken anew for each round, which lets a jump or a close in between two rounds. The
// pause sleeps outside the lock, so both also work while playback is held.
void Mp4SpliterSystem::RunReadLoop()
{
    auto buffer = std::make_unique<Mp4ReadBuffer>();
    while (!m_close) {
        while (m_pause && !m_close)
            QThread::msleep(kPauseSliceMs);
        QMutexLocker locker(&m_readerLock);
        // Checked again under the lock, since ClosePlay may have dropped the reader while this
        // thread waited for it.
        if (m_close || !m_reader || ReadRound(*buffer) == RoundResult::End)
            break;
    }
}

// Signals leave with m_readerLock held, and the mutex is not recursive: a directly connected slot
// must not call JumpProgress, ClosePlay or LastSeekTarget.
Mp4SpliterSystem::RoundResult Mp4SpliterSystem::ReadRound(Mp4ReadBuffer& buffer)
{
    const Mp4Reader::ReadResult result = m_reader->ReadUnit(buffer);
    if (result == Mp4Reader::End) {
        emit sigPlayOver();
        return RoundResult::End;
    }
    if (result == Mp4Reader::NoPicture)
        return RoundResult::Next;
    if (result != Mp4Reader::Unit) {
        emit sigSpliterResult(false);
        return RoundResult::End;
    }

    FrameData frame;
    frame.timestamp = buffer.ptsMs;
    int width = 0;
    int height = 0;
    m_reader->VideoSize(width, height);
    frame.width = width;
    frame.height = height;
    frame.audio16k = !buffer.isVideo && buffer.sampleRate == 16000;
    // The bytes are copied because the next round overwrites the buffer.
    frame.data.assign(buffer.data.data(), buffer.data.data() + buffer.length);

    if (m_pacing)
        WaitForUnit(PacingDelayMs(m_anchorMs, m_firstPicturePassed, buffer.ptsMs));
    // A close during the wait drops the unit that was waiting.
    if (m_close)
        return RoundResult::End;

    if (buffer.isVideo) {
        m_firstPicturePassed = true;
        if (buffer.codecId != AV_CODEC_ID_H264 && buffer.codecId != AV_CODEC_ID_HEVC) {
            emit sigSpliterResult(false);
            return RoundResult::End;
        }
        emit sigSpliterFrameV(std::move(frame));
    } else {
        // Sound ahead of the first picture is dropped and returns before the anchor is set, so
        // timing does not start from it.
        if (!m_firstPicturePassed)
            return RoundResult::Next;
        if (buffer.codecId != AV_CODEC_ID_AAC) {
            emit sigSpliterResult(false);
            return RoundResult::End;
        }
        frame.type = kAacFrameType;
        m_audioDecoder->Enqueue(frame);
    }
    // The anchor only moves forward. After units at 1000 and 1040, one at 1020 goes out at once
    // and the anchor stays at 1040.
    if (buffer.ptsMs > m_anchorMs)
        m_anchorMs = buffer.ptsMs;
    return RoundResult::Next;
}

void Mp4SpliterSystem::WaitForUnit(qint64 delayMs)
{
    if (delayMs <= 0)
        return;
    QDeadlineTimer deadline(delayMs, Qt::PreciseTimer);
    // Sleeps in short slices so the flags are noticed soon: 35 ms takes about 10, 10, 10 and 5.
    // The minimum of 1 ms keeps the loop from spinning when the remaining time rounds to 0.
    while (!deadline.hasExpired() && !m_close && !m_jumpPending)
        QThread::msleep(qMin<qint64>(kWaitSliceMs, qMax<qint64>(1, deadline.remainingTime())));
}

// Takes effect before the next round; a round in progress still releases its unit.
void Mp4SpliterSystem::StopPlay()
{
    m_pause = true;
}

void Mp4SpliterSystem::PlayAgain()
{
    m_pause = false;
}

void Mp4SpliterSystem::ClosePlay()
{
    // Set before the lock, so that a pacing wait in progress ends at once.
    m_close = true;
    QMutexLocker locker(&m_readerLock);
    m_pause = false;
    m_reader.reset();
}

void Mp4SpliterSystem::JumpProgress(int curProgress)
{
    // Raised before the lock is requested, because the round holding it may be in a wait of up to
    // 3999 ms.
    m_jumpPending = true;
    QMutexLocker locker(&m_readerLock);
    m_jumpPending = false;
    // After a jump from 60 s back to 10 s, the old anchor would let everything up to 60 s out
    // without a wait.
    m_anchorMs = 0;
    if (!m_reader)
        return;
    // Widened before the multiplication, as seconds above 2147483 would overflow an int in
    // milliseconds.
    m_reader->Seek(qint64(curProgress) * 1000);
    m_lastSeekTarget = m_reader->LastSeekTarget();
}

PanoInfo Mp4SpliterSystem::ReadPanoInfo(QString fileName)
{
    PanoInfo info;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kPanoTailBytes)
        return info;
    if (!file.seek(file.size() - kPanoTailBytes))
        return info;
    const QByteArray tail = file.read(kPanoTailBytes);
    if (tail.size() != kPanoTailBytes)
        return info;
    // The box's size field in front of the tail is not looked at.
    std::array<uint8_t, YK::Utility::PanoInfoBox::kSize> box{};
    // The tail is aligned to the end of the box, and any bytes in front of it stay zero for
    // Decode.
    std::memcpy(box.data() + box.size() - kPanoTailBytes, tail.constData(), kPanoTailBytes);
    if (!YK::Utility::PanoInfoBox::Decode(box.data(), info))
        return info;
    QMutexLocker locker(&m_panoLock);
    m_panoInfo = info;
    return info;
}

unsigned Mp4SpliterSystem::GetDuration(QString fileName)
{
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return kNoDuration;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&format, fileName.toLocal8Bit().constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return kNoDuration;  // avformat_open_input freed the context
    unsigned seconds = kNoDuration;
    // The duration counts microseconds, so 61900000 gives 61. Values that would reach kNoDuration
    // are left out, which keeps a real duration distinct from the failure value.
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->duration != AV_NOPTS_VALUE && format->duration >= 0
        && format->duration / AV_TIME_BASE < kNoDuration)
        seconds = unsigned(format->duration / AV_TIME_BASE);
    avformat_close_input(&format);
    return seconds;
}

void Mp4SpliterSystem::GetMp4Info(QString fileName, PanoInfo& panoInfo, uint32_t& times)
{
    YK::Utility::MP4Spliter spliter;
    if (!spliter.Open(fileName.toLocal8Bit().toStdString()))
        return;
    // Values are collected locally, so m_panoLock is held only for the copy and not during file
    // access.
    PanoInfo info;
    info.installMode = spliter.GetInstallMode();
    info.panoX = spliter.GetPanoX();
    info.panoY = spliter.GetPanoY();
    info.panoR = spliter.GetPanoR();
    info.time = spliter.GetPanoTime();
    {
        QMutexLocker locker(&m_panoLock);
        m_panoInfo = info;
    }
    panoInfo = info;
    times = uint32_t(spliter.GetDuration() / 1000);
}
