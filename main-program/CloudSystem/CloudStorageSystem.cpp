/*
 * Searches recordings, then plays one file out of a list held in memory. OnFrame appends the
 * library's frames and, at the 50th or at the end of a shorter file, signals DecFrameList, which
 * paces them into the decoders; the decoded pictures leave through sigGotFrameV and sigGotFrameA.
 * When the list runs dry before the stream ends, a timer leads back into the loop through a jump
 * to the current position. A search has to fill m_hosts before StartPlay uses them, and m_lock
 * guards the list and its counters between the worker and the library's thread.
 */
#include "CloudStorageSystem.h"

#include "MyTimer.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimerEvent>

using YK::Protocol::Account;
using YK::Protocol::Device::FrameData;
using YK::Protocol::Device::IsAudioFrame;
using YK::Protocol::Device::IsKeyFrame;
using YK::Protocol::Device::IsVideoFrame;
using CloudStorage::ListHelper;
using CloudStorage::PlayState;
using CloudStorage::VideoPlayHelper;

namespace {

// Frames paced per second: stamped frames at the fixed rate, the others at their own,
// and never by 0.
int PacingRate(const FrameData& frame)
{
    // A stamped frame is paced at 12 whatever its frameRate, 1000 / 12 = 83 ms; an unstamped one
    // with frameRate 25 waits 40 ms.
    if (frame.timestamp != 0 || frame.frameRate <= 0)
        return CloudStorageSystem::kStampedRate;
    return frame.frameRate;
}

// Pictures a second by the frame's own rate field, for positions; 0 counts as the fixed rate.
int RateField(const FrameData& frame)
{
    // Ignores the time stamp, unlike PacingRate, and stays above 0 because PositionOf divides by
    // it.
    return frame.frameRate > 0 ? frame.frameRate : CloudStorageSystem::kStampedRate;
}

}  // namespace

CloudStorageSystem::CloudStorageSystem(PacingHooks hooks)
    : m_hooks(std::move(hooks))
{
    RegisterFrameDataMetaTypes();
    RegisterCloudStorageMetaTypes();

    connect(this, &CloudStorageSystem::sigJump, this, &CloudStorageSystem::onSigJump);
    connect(this, &CloudStorageSystem::sigDecFrameList, this, &CloudStorageSystem::DecFrameList);
    // Direct, so the slots run on the thread that emits; an automatic connection would queue them
    // to the worker.
    connect(&m_videoDecoder, &FrameDecoder::sigDecodedFrame, this, &CloudStorageSystem::onSigDecodedFrameV,
            Qt::DirectConnection);
    connect(&m_audioDecoder, &FrameDecoder::sigDecodedFrame, this, &CloudStorageSystem::onSigDecodedFrameA,
            Qt::DirectConnection);

    // The argument is the owner, not a QObject parent. A child would move to the worker with this
    // object, and a search time-out could not fire there while the search blocks that thread.
    m_timer = new MyTimer(this);
    connect(this, &CloudStorageSystem::sigStartSearchVideoTimer, m_timer, &MyTimer::StartSearchVideoTimer);
    connect(this, &CloudStorageSystem::sigStopSearchVideoTimer, m_timer, &MyTimer::StopSearchVideoTimer);
    connect(this, &CloudStorageSystem::sigStartPlayTimer, m_timer, &MyTimer::StartPlayTimer);
    connect(this, &CloudStorageSystem::sigStopPlayTimer, m_timer, &MyTimer::StopPlayTimer);

    m_thread.setObjectName("CloudStorageSystem");
    moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

CloudStorageSystem::~CloudStorageSystem()
{
    // Set before the search lock is taken: a search created after the block below sees m_closing
    // and is stopped by its creator. Both flags also make a running DecFrameList return, so that
    // the blocking call gets its turn.
    m_closing = true;
    m_playing = false;
    {
        QMutexLocker lock(&m_searchLock);
        if (m_search)
            m_search->Stop();
    }
    // Qt timers can be killed only from their own thread, so the cleanup runs on the worker while
    // this thread waits. Destroying the object from the worker itself would deadlock here.
    QMetaObject::invokeMethod(this, [this] { Shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.exit(0);
    m_thread.wait();
    delete m_timer;
}

void CloudStorageSystem::Shutdown()
{
    if (m_waitTimerId != 0) {
        killTimer(m_waitTimerId);
        m_waitTimerId = 0;
    }
    EndStream();
    m_play.reset();
    QMutexLocker lock(&m_searchLock);
    m_search.reset();
}

void CloudStorageSystem::Sleep(int ms)
{
    if (m_hooks.sleep)
        m_hooks.sleep(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

// ---- search ----

void CloudStorageSystem::ReportSearch(bool isSuc, FileState state, CloudStorage::VideoInfoList list)
{
    // list is taken by value because the signal wants a non-const reference, which a temporary
    // such as {} cannot bind to.
    emit sigGetCloudStorageVideoListFinish(isSuc, state, list);
}

// Blocks the worker from the host lookups to the end of Research. Nothing is reported here when
// Research returns ListStopped or when VideoSearchTimeOut has already reported the failure.
void CloudStorageSystem::GetCloudStorageVideoList(int devId, QString token, int userId, CloudStorage::VideoType type,
                                                  time_t beginTime, time_t endTime)
{
    const std::string accessToken = token.toStdString();
    Account account(userId, accessToken);
    emit sigGetCloudStorageVideoListStart();
    if (account.GetDiskHost().result != 0 || account.GetCloudPlaybackHost().result != 0) {
        ReportSearch(false, FileFailed, {});
        return;
    }
    m_hosts = account.cloudPlaybackHost();

    ListHelper* search = nullptr;
    {
        std::unique_ptr<ListHelper> previous;
        QMutexLocker lock(&m_searchLock);
        previous = std::move(m_search);
        m_search = std::make_unique<ListHelper>(accessToken, userId, m_hosts, devId);
        m_searchTimedOut = false;
        // The plain pointer stays valid without the lock because m_search is replaced only on this
        // thread. Research must run unlocked, or the time-out could not take the lock to stop it.
        search = m_search.get();
        if (m_closing)
            search->Stop();
        lock.unlock();
        // previous goes here, outside the lock.
    }

    emit sigStartSearchVideoTimer(kTimeOutMs);
    const int result = search->Research(type, beginTime, endTime, 0);
    emit sigStopSearchVideoTimer();

    {
        QMutexLocker lock(&m_searchLock);
        // The time-out has reported this search already.
        if (m_searchTimedOut)
            return;
    }
    if (result == ListHelper::ListSuccess) {
        CloudStorage::VideoInfoList found(search->begin(), search->end());
        if (found.empty())
            ReportSearch(true, FileNone, {});
        else
            ReportSearch(true, FileFound, std::move(found));
    } else if (result != ListHelper::ListStopped) {
        ReportSearch(false, FileFailed, {});
    }
}

void CloudStorageSystem::VideoSearchTimeOut()
{
    {
        QMutexLocker lock(&m_searchLock);
        if (!m_search)
            return;
        // Stop and the flag share one locked section: the worker takes the same lock after
        // Research returns, so it cannot miss the flag and report a second time.
        m_search->Stop();
        m_searchTimedOut = true;
    }
    ReportSearch(false, FileFailed, {});
}

// ---- stream ----

void CloudStorageSystem::StartPlay(QString token, int UserId, CloudStorage::VideoInfo info)
{
    m_playing = false;
    m_keyFrameSeen = false;
    m_streamEnded = false;
    m_playOverReported = false;
    if (m_waitTimerId != 0) {
        killTimer(m_waitTimerId);
        m_waitTimerId = 0;
    }
    // The previous stream ends before its frames are dropped, so none of them arrives late.
    m_play.reset();
    {
        QMutexLocker lock(&m_lock);
        m_frames.clear();
        m_nextIndex = 0;
        m_received = 0;
        m_pacedCount = 0;
    }
    m_videoDecoder.Clear();
    m_audioDecoder.Clear();

    m_play = std::make_unique<VideoPlayHelper>(
        token.toStdString(), UserId, m_hosts, info,
        [this](PlayState state, const FrameData& frame) { OnFrame(state, frame); });
    const int result = m_play->Play();
    if (result != VideoPlayHelper::PlayOk) {
        qDebug() << __FILE__ << __LINE__ << "PlayResult:" << result;
        emit sigPlayResult(false);
        return;
    }
    emit sigStartPlay();
    // The true result below only says that Play succeeded. If no frame stops this timer within
    // 10000 ms, PlayTimeOut still sends false.
    emit sigStartPlayTimer(kTimeOutMs);
    emit sigPlayResult(true);
}

void CloudStorageSystem::OnFrame(PlayState state, const FrameData& frame)
{
    const bool ended = state != CloudStorage::PlayStatePlaying;
    bool startDecoding = false;
    // A frame of type -1 is not stored; such a call only carries the state.
    if (frame.type != -1) {
        emit sigStopPlayTimer();
        QMutexLocker lock(&m_lock);
        ++m_received;
        m_frames.append(frame);
        // Equality rather than >=, so that decoding is started once, by the 50th frame; the loop
        // finds later ones in the list itself.
        startDecoding = m_received == kFramesBeforeDecoding;
    }
    if (ended) {
        QMutexLocker lock(&m_lock);
        // A file shorter than the decoding threshold plays once it is complete.
        startDecoding = startDecoding || (m_received > 0 && m_received < kFramesBeforeDecoding);
    }
    // Set after the final frame is in the list, so DecFrameList cannot take an earlier frame for
    // the end of the file.
    m_streamEnded = ended;
    if (startDecoding) {
        m_playing = true;
        emit sigDecFrameList();
    }
}

// Walks the list from m_nextIndex until playback is paused, the object closes or the last buffered
// frame is handled. Frames before the first key frame are passed over without a wait, as decoding
// cannot begin in the middle of a picture group.
void CloudStorageSystem::DecFrameList()
{
    QMutexLocker lock(&m_lock);
    for (int i = m_nextIndex; i < m_frames.size(); ++i) {
        if (!m_playing || m_closing) {
            // This frame has not been queued yet, so a later call begins with it.
            m_nextIndex = i;
            return;
        }
        const FrameData& frame = m_frames.at(i);
        if (!m_keyFrameSeen && IsKeyFrame(frame.type))
            m_keyFrameSeen = true;
        if (m_keyFrameSeen) {
            if (IsVideoFrame(frame.type)) {
                const int rate = PacingRate(frame);
                Sleep(1000 / rate);
                // At rate 12, twelve waits of 83 ms make 996 ms, so sigTimeChange marks about one
                // second of playback. One-byte frames count as well.
                if (++m_pacedCount == rate) {
                    emit sigTimeChange();
                    m_pacedCount = 0;
                }
                // A one-byte frame only holds the place of a picture.
                if (frame.data.size() != 1) {
                    m_videoDecoder.Enqueue(frame);
                    if (m_hooks.queued)
                        m_hooks.queued(frame);
                }
                m_playOverReported = false;
            } else if (IsAudioFrame(frame.type) && !m_playOverReported) {
                m_audioDecoder.Enqueue(frame);
                if (m_hooks.queued)
                    m_hooks.queued(frame);
            }
        }
        if (i == m_frames.size() - 1) {
            if (m_streamEnded) {
                m_nextIndex = i;
                m_playOverReported = true;
                emit sigPlayOver();
            } else {
                // The stream is still open, so the index stays on this frame. After 2000 ms
                // timerEvent turns it into seconds and jumps there; the id check keeps a second
                // timer from starting.
                m_nextIndex = i;
                if (m_waitTimerId == 0)
                    m_waitTimerId = startTimer(kWaitForFramesMs, Qt::CoarseTimer);
            }
            return;
        }
    }
}

// Whole seconds, rounded down: stamps 5000 and 17500 give 12, and without stamps 60 earlier
// pictures at 25 a second give 2.
int CloudStorageSystem::PositionOf(int index) const
{
    if (m_frames.isEmpty() || index < 0 || index >= m_frames.size())
        return 0;
    const FrameData& first = m_frames.first();
    if (first.timestamp != 0) {
        const quint64 ms = static_cast<quint64>(m_frames.at(index).timestamp) - static_cast<quint64>(first.timestamp);
        return static_cast<int>(ms / 1000);
    }
    // Without time stamps the position is the number of pictures before the frame.
    int pictures = 0;
    for (int i = 0; i < index; ++i)
        pictures += IsVideoFrame(m_frames.at(i).type) ? 1 : 0;
    return pictures / RateField(first);
}

void CloudStorageSystem::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_waitTimerId)
        return;
    // Qt timers repeat, so the first event has to end this one.
    killTimer(m_waitTimerId);
    m_waitTimerId = 0;
    int offset = 0;
    {
        // The lock ends with this scope because sigJump calls onSigJump directly on this thread,
        // and that locks the non-recursive m_lock again.
        QMutexLocker lock(&m_lock);
        offset = PositionOf(m_nextIndex);
    }
    emit sigJump(offset);
}

// Seeks by counting pictures: the target is the first key frame whose count exceeds TimeOffset
// times its rate. For 3 seconds at 25 a second that is a key frame at the 76th picture or later.
// An offset of 0 or less takes the first frame.
void CloudStorageSystem::onSigJump(int TimeOffset)
{
    if (m_closing)
        return;
    m_playing = true;
    QMutexLocker lock(&m_lock);
    int target = -1;
    if (TimeOffset <= 0 && !m_frames.isEmpty()) {
        target = 0;
    } else {
        int pictures = 0;
        for (int i = 0; i < m_frames.size(); ++i) {
            const FrameData& frame = m_frames.at(i);
            if (!IsVideoFrame(frame.type))
                continue;
            ++pictures;
            if (IsKeyFrame(frame.type) && pictures > static_cast<qint64>(TimeOffset) * RateField(frame)) {
                target = i;
                break;
            }
        }
    }
    if (target < 0) {
        // OnFrame needs this lock to append, so it must be free during the wait.
        lock.unlock();
        // The position has not arrived yet: look again once more frames may have come.
        QThread::msleep(100);
        lock.relock();
        if (!m_streamEnded) {
            lock.unlock();
            emit sigJump(TimeOffset);
            return;
        }
        // Nothing more will arrive, so the seek lands on the last frame, where DecFrameList
        // reports the end. For an empty list the index is 0 and the loop does nothing.
        target = qMax(0, m_frames.size() - 1);
    }
    if (!m_playing)
        return;
    if (TimeOffset <= 0)
        emit sigStartPlay();
    m_nextIndex = target;
    m_playing = true;
    m_keyFrameSeen = false;
    m_pacedCount = 0;
    // DecFrameList takes m_lock itself and is called directly by this signal.
    lock.unlock();
    emit sigDecFrameList();
}

// Drops what the decoders still hold, but keeps the list and m_nextIndex for Start.
void CloudStorageSystem::Stop()
{
    QMutexLocker lock(&m_lock);
    m_playing = false;
    m_videoDecoder.Clear();
    m_audioDecoder.Clear();
}

void CloudStorageSystem::Start()
{
    m_playing = true;
    // Stop emptied the decoders, so playback resumes at the next key frame, not at the exact place
    // of the pause.
    m_keyFrameSeen = false;
    {
        QMutexLocker lock(&m_lock);
        m_pacedCount = 0;
    }
    emit sigDecFrameList();
}

// Needs only the buffered list, so it also works after StopPlay, until StartPlay clears the
// frames.
void CloudStorageSystem::PlayAgain()
{
    m_playing = true;
    m_keyFrameSeen = false;
    {
        QMutexLocker lock(&m_lock);
        m_nextIndex = 0;
    }
    emit sigDecFrameList();
}

void CloudStorageSystem::EndStream()
{
    if (m_play && *m_play)
        m_play->Stop();
}

// EndStream comes first because its last frame call can still raise m_received and m_playing,
// which the lines after it reset.
void CloudStorageSystem::StopPlay()
{
    emit sigStopPlayTimer();
    EndStream();
    {
        QMutexLocker lock(&m_lock);
        m_received = 0;
    }
    m_playing = false;
    m_videoDecoder.Clear();
    m_audioDecoder.Clear();
}

void CloudStorageSystem::PlayTimeOut()
{
    StopPlay();
    emit sigPlayResult(false);
}

void CloudStorageSystem::onSigDecodedFrameV(FrameData frameData)
{
    QMutexLocker lock(&m_lock);
    emit sigGotFrameV(frameData);
}

void CloudStorageSystem::onSigDecodedFrameA(FrameData frameData)
{
    QMutexLocker lock(&m_lock);
    emit sigGotFrameA(frameData);
}
