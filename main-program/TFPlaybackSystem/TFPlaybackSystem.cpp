/*
 * Searches a device's memory-card recordings and plays them, with the search and the session slots
 * run on a worker thread. StartSession sets up a session and a new pair of decoders; OnFrame, on
 * the session's play thread, paces and queues the frames, and the decoders' signals bring pictures
 * and sound back for the page. m_playing gates that path, m_firstFrameSeen tells whether success
 * was already reported, and m_playState decides how an end or a failure is reported. A play thread
 * is joined before its decoders are deleted, because OnFrame uses them without the lock.
 */
#include "TFPlaybackSystem.h"

#include "AudioDecoder.h"
#include "CusTimer.h"
#include "PictureImage.h"
#include "SaveName.h"
#include "SavePaths.h"
#include "TimeMetaType.h"
#include "VideoDecoder.h"

#include <QDateTime>
#include <QDebug>
#include <QImageWriter>
#include <QMutexLocker>

using YK::Protocol::Device::IsAudioFrame;
using YK::Protocol::Device::IsKeyFrame;
using YK::Protocol::Device::IsVideoFrame;

namespace {

constexpr int kVideoSoftLimit = 48;  // beyond it only key frames are queued
constexpr int kVideoHardLimit = 72;
constexpr int kAudioLimit = 72;

// States the page sets or the system sets itself.
enum PlayWord : int {
    kPlaying = 0,
    kJumpPending = 2,
    kNoPlayOver = 3,
    kPlayTimedOut = 4,
    kStopped = 5,
};

// Queued signals copy their arguments, which Qt can do only for registered types. It looks them up
// by the name as spelled in the signature, hence the entries for the aliases.
void RegisterMetaTypes()
{
    RegisterFrameDataMetaTypes();
    RegisterLoginInfoMetaTypes();
    qRegisterMetaType<Device::LoginInfo>("Device::LoginInfo");
    qRegisterMetaType<Device::LoginInfo>("Device::LoginInfo&");
    qRegisterMetaType<VideoState>("VideoState");
    qRegisterMetaType<VideoState>("VideoState&");
    qRegisterMetaType<TFCard::VideoInfoList>("TFCard::VideoInfoList");
    qRegisterMetaType<TFCard::VideoInfoList>("TFCard::VideoInfoList&");
    qRegisterMetaType<TFCard::VideoInfo>("TFCard::VideoInfo");
    qRegisterMetaType<TFCard::VideoInfo>("TFCard::VideoInfo&");
    qRegisterMetaType<FrameData>("FrameData");
    qRegisterMetaType<FrameData>("FrameData&");
    RegisterTimeMetaType();
}

}  // namespace

TFPlaybackSystem::TFPlaybackSystem(QObject* parent)
    : QObject(parent), m_factory(LibraryPlayerFactory()), m_sleep([](qint64 ms) { QThread::msleep(ms); })
{
    RegisterMetaTypes();
    m_thread.setObjectName(QStringLiteral("TFPlayback"));
    m_thread.start(QThread::InheritPriority);
    // Qt moves only objects without a parent. From here on the slots run on the worker thread when
    // reached by a queued connection.
    moveToThread(&m_thread);
    // Created after the move and without a parent, so it stays on the constructing thread and the
    // destructor deletes it by hand. The connections below therefore cross threads and are queued.
    m_timer = new CusTimer(this);
    connect(this, &TFPlaybackSystem::sigStartSearchTimer, m_timer, &CusTimer::StartSearchTimer);
    connect(this, &TFPlaybackSystem::sigStopSearchTimer, m_timer, &CusTimer::StopSearchTimer);
    connect(this, &TFPlaybackSystem::sigStartPlayTimer, m_timer, &CusTimer::StartPlayTimer);
    connect(this, &TFPlaybackSystem::sigStopPlayTimer, m_timer, &CusTimer::StopPlayTimer);
    connect(m_timer, &CusTimer::sigPlayTimeOut, this, &TFPlaybackSystem::PlayTimedOut);
    connect(this, &TFPlaybackSystem::sigStopPlay, this, &TFPlaybackSystem::StopPlay);
}

TFPlaybackSystem::~TFPlaybackSystem()
{
    // The worker thread ends first, so no slot touches the session while it is released
    // here; a running search is stopped so that the thread can end.
    StopSearch();
    m_thread.exit(0);
    m_thread.wait();
    // A callback still running returns at its m_playing check while ReleaseSession joins its
    // thread; only then may the decoders it points to be deleted.
    m_playing = false;
    ReleaseSession();
    ReleaseDecoders();
    delete m_timer;
}

void TFPlaybackSystem::SetPlayerFactory(TFPlayerFactory factory)
{
    m_factory = std::move(factory);
}

void TFPlaybackSystem::SetSleep(std::function<void(qint64)> sleep)
{
    m_sleep = std::move(sleep);
}

void TFPlaybackSystem::SetPlayState(int state)
{
    m_playState = state;
}

// --- Search ---------------------------------------------------------------------------

void TFPlaybackSystem::TFResearch(Device::LoginInfo info, time_t beginTime, time_t endTime)
{
    m_searchCancelled = false;
    auto search = std::make_shared<TFCard::VideoSearchHelper>(info);
    {
        // The previous search object is released outside the lock.
        std::lock_guard<std::mutex> lock(m_searchLock);
        // The member now holds the new search and the local one the previous, which the reset
        // below releases.
        m_search.swap(search);
    }
    search.reset();
    {
        std::lock_guard<std::mutex> lock(m_searchLock);
        // A reference of its own keeps the search alive during the blocking call, while the GUI
        // thread can reach the same object through m_search to stop it.
        search = m_search;
    }
    TFCard::SetLogoutFunc(
        [](int, const std::string& text) { qDebug() << "TFCared VideoSearchHelper msg:" << QString::fromStdString(text); });
    emit sigStartSearchTimer(m_timeout);
    search->Research(TFCard::All, beginTime, endTime, 0);
    // A cancelled search ends silently here: the time-out has already sent its own result, and
    // StopResearch wants none.
    if (m_searchCancelled)
        return;
    emit sigStopSearchTimer();
    // Records a failed search still delivered are shown as found.
    if (!search->empty())
        emit sigTFResearchFinish(true, VideoFound, TFCard::VideoInfoList(search->begin(), search->end()));
    else
        emit sigTFResearchFinish(false, VideoNotFound, {});
}

void TFPlaybackSystem::StopResearch()
{
    // Set before the search is stopped, so that TFResearch finds it when its blocked call returns.
    m_searchCancelled = true;
    emit sigStopSearchTimer();
    StopSearch();
}

void TFPlaybackSystem::SearchTimedOut()
{
    // Same order as in StopResearch, but the page is told at once and doesn't wait for the library
    // call to return.
    m_searchCancelled = true;
    emit sigTFResearchFinish(false, VideoSearchTimedOut, {});
    StopSearch();
}

// Copies the pointer under the lock and stops the search outside it, so a slow Stop doesn't hold
// up TFResearch. Without a search it does nothing.
void TFPlaybackSystem::StopSearch()
{
    std::shared_ptr<TFCard::VideoSearchHelper> search;
    {
        std::lock_guard<std::mutex> lock(m_searchLock);
        search = m_search;
    }
    if (search)
        search->Stop();
}

// --- Sessions and decoders ------------------------------------------------------------

std::shared_ptr<TFPlayer> TFPlaybackSystem::Session() const
{
    // The returned reference keeps the session alive even if another one replaces it meanwhile.
    QMutexLocker locker(&m_lock);
    return m_session;
}

// Makes a session for m_currentFile without starting it; callers call Play themselves. The
// protocol flag is bound into the callback, so each frame reaches OnFrame with the protocol its
// session was made for.
std::shared_ptr<TFPlayer> TFPlaybackSystem::NewSession(bool isOld)
{
    TFCard::VideoInfo file;
    {
        QMutexLocker locker(&m_lock);
        file = m_currentFile;
    }
    std::shared_ptr<TFPlayer> session =
        m_factory(file, [this, isOld](TFCard::VideoPlayHelper::PlayState state, const FrameData& frame) {
            OnFrame(isOld, state, frame);
        });
    std::shared_ptr<TFPlayer> previous;
    {
        QMutexLocker locker(&m_lock);
        previous = std::exchange(m_session, session);
    }
    // Stopped outside the lock because Stop joins a thread.
    if (previous)
        previous->Stop();
    return session;
}

void TFPlaybackSystem::ReleaseSession()
{
    std::shared_ptr<TFPlayer> session;
    {
        QMutexLocker locker(&m_lock);
        session.swap(m_session);
    }
    // Joined outside the lock; the callback never takes it anyway.
    if (session)
        session->Stop();
}

bool TFPlaybackSystem::HasDecoders() const
{
    QMutexLocker locker(&m_lock);
    return m_videoOwned && m_audioOwned;
}

// Replaces both decoders. Each pointer is kept twice: the owned one under m_lock, and an atomic
// one for the frame callback, which takes no lock. Callers that still have to start a session pass
// false and connect after Play succeeded.
void TFPlaybackSystem::MakeDecoders(bool connectThem)
{
    ReleaseDecoders();
    auto* video = new VideoDecoder;
    auto* audio = new AudioDecoder;
    {
        QMutexLocker locker(&m_lock);
        m_videoOwned = video;
        m_audioOwned = audio;
    }
    m_video = video;
    m_audio = audio;
    if (connectThem)
        ConnectDecoders();
}

// Unique connections make a repeated call harmless; otherwise each decoded frame would arrive
// twice.
void TFPlaybackSystem::ConnectDecoders()
{
    QMutexLocker locker(&m_lock);
    if (m_videoOwned)
        connect(m_videoOwned, &FrameDecoder::sigDecodedFrame, this, &TFPlaybackSystem::onSigDecodedFrameV,
                Qt::UniqueConnection);
    if (m_audioOwned)
        connect(m_audioOwned, &FrameDecoder::sigDecodedFrame, this, &TFPlaybackSystem::onSigDecodedFrameA,
                Qt::UniqueConnection);
}

// The play thread must be joined before this, as OnFrame may hold a plain pointer to a decoder.
// Swapping in null under the lock means a second call finds nothing to delete.
void TFPlaybackSystem::ReleaseDecoders()
{
    VideoDecoder* video = nullptr;
    AudioDecoder* audio = nullptr;
    {
        QMutexLocker locker(&m_lock);
        video = std::exchange(m_videoOwned, nullptr);
        audio = std::exchange(m_audioOwned, nullptr);
    }
    m_video = nullptr;
    m_audio = nullptr;
    // Their threads are joined outside the lock.
    if (video) {
        video->Clear();
        delete video;
    }
    if (audio) {
        audio->Clear();
        delete audio;
    }
}

// Keeps a screenshot from showing a picture of the previous playback.
void TFPlaybackSystem::ClearLastPicture()
{
    QMutexLocker locker(&m_lock);
    m_lastPicture = SharedFrame();
}

// --- Playback -------------------------------------------------------------------------

void TFPlaybackSystem::StartPlay(bool isOld, TFCard::VideoInfo info)
{
    StartSession(isOld, info, 0, false);
}

void TFPlaybackSystem::StartPlayTimeLine(bool isOld, TFCard::VideoInfo info, int offset)
{
    StartSession(isOld, info, offset, true);
}

// Common start of both play slots: the old session and decoders go first, then the file is stored,
// since NewSession reads it from m_currentFile. The decoders exist before Play, so the first
// callback already finds them.
void TFPlaybackSystem::StartSession(bool isOld, const TFCard::VideoInfo& info, int offset, bool timeLine)
{
    const auto running = Session();
    if (running && running->Running() && !isOld) {
        // A pause leaves m_playing false, and RealStopPlay would then return without stopping
        // anything.
        m_playing = true;
        RealStopPlay();
    }
    ReleaseSession();
    ReleaseDecoders();

    m_playing = true;
    m_firstFrameSeen = false;
    ClearLastPicture();
    {
        QMutexLocker locker(&m_lock);
        m_currentFile = info;
    }
    MakeDecoders(false);
    const auto session = NewSession(isOld);
    if (timeLine) {
        session->Jump(offset, 0);
        // In this state an end that comes before any frame isn't reported as play over; the first
        // frame changes it to kPlaying.
        m_playState = kNoPlayOver;
    }
    if (session->Play() != 0) {
        ReleaseDecoders();
        emit sigPlayResult(false);
        return;
    }
    emit sigStartPlayTimer(m_timeout);
    if (!timeLine)
        m_playState = kPlaying;
    ConnectDecoders();
}

// Only closes the gate: OnFrame drops what arrives, while session and decoders stay for PlayAgain
// to resume.
void TFPlaybackSystem::StopPlay()
{
    m_playing = false;
}

// Ends the play thread and the decoders but keeps the session object, which Jump and PlayAgain can
// start again. It does nothing beyond stopping the timer when m_playing is already false, so
// callers ending a paused playback set it to true first.
void TFPlaybackSystem::RealStopPlay()
{
    emit sigStopPlayTimer();
    if (!m_playing)
        return;
    // The callback sees playing false before the play thread is joined, and the decoders
    // go only after that join.
    m_playState = kStopped;
    m_playing = false;
    if (const auto session = Session(); session && session->Running())
        session->Stop();
    ReleaseDecoders();
}

// Takes one of three ways. A running session of the older protocol is told to jump and keeps its
// decoders; a running one of the newer protocol is stopped, given new decoders and played again
// from the offset; without a running session, a new one is made for the current file.
void TFPlaybackSystem::Jump(bool isOld, int fileTimeOffset)
{
    m_playState = kJumpPending;
    const auto session = Session();
    if (session && session->Running()) {
        if (isOld) {
            emit sigStartPlayTimer(m_timeout);
            session->Jump(fileTimeOffset, 0);
        } else {
            m_playing = true;
            RealStopPlay();
            ClearLastPicture();
            MakeDecoders(false);
            m_firstFrameSeen = false;
            session->Jump(fileTimeOffset, 0);
            if (session->Play() == 0) {
                emit sigStartPlayTimer(m_timeout);
                ConnectDecoders();
                // RealStopPlay has set kStopped, so the pending jump is marked again.
                m_playState = kJumpPending;
            } else {
                // Without a report the page would wait for ever.
                emit sigPlayResult(false);
            }
        }
    } else {
        m_firstFrameSeen = false;
        if (session && !isOld) {
            m_playing = true;
            RealStopPlay();
        }
        ReleaseSession();
        MakeDecoders(false);
        const auto fresh = NewSession(isOld);
        fresh->Jump(fileTimeOffset, 0);
        if (fresh->Play() == 0) {
            emit sigStartPlayTimer(m_timeout);
            ConnectDecoders();
        } else {
            emit sigPlayResult(false);
        }
    }
    m_playing = true;
    // Lets the first frame after the jump report success and stop the play timer again.
    m_firstFrameSeen = false;
}

// Resumes at an offset. Decoders are missing after RealStopPlay but still there after a mere
// pause, so they are made only when needed. The newer protocol has to stop and restart its session
// around the jump; the older one jumps while running.
void TFPlaybackSystem::PlayAgain(bool isOld, int fileTimeOffset)
{
    if (!HasDecoders()) {
        ClearLastPicture();
        MakeDecoders(true);
        m_firstFrameSeen = false;
    }
    const auto replay = [this, isOld, fileTimeOffset](TFPlayer& session) {
        if (!isOld) {
            session.Stop();
            session.Jump(fileTimeOffset, 0);
            session.Play();
        } else {
            session.Jump(fileTimeOffset, 0);
        }
    };
    if (const auto session = Session()) {
        // Frames from before the jump are dropped until the gate opens again at the end.
        m_playing = false;
        emit sigStartPlayTimer(m_timeout);
        replay(*session);
    } else {
        m_playState = isOld ? kPlaying : kStopped;
        const auto fresh = NewSession(isOld);
        if (fresh->Play() != 0) {
            ReleaseDecoders();
            emit sigPlayResult(false);
        } else {
            m_playing = false;
            replay(*fresh);
            emit sigStartPlayTimer(m_timeout);
        }
    }
    // Cleared before the gate opens, so the first frame let through is the one that reports
    // success.
    m_firstFrameSeen = false;
    m_playing = true;
}

// Arrives queued on the worker thread, so the join in RealStopPlay blocks that thread and not the
// GUI.
void TFPlaybackSystem::PlayTimedOut()
{
    m_playState = kPlayTimedOut;
    RealStopPlay();
    emit sigPlayResult(false);
}

// --- Frames ---------------------------------------------------------------------------

bool TFPlaybackSystem::QueueVideo(int queued, bool keyFrame)
{
    // With 47 frames queued any frame is taken, with 48 to 71 only a key frame, with 72 none. Key
    // frames get the extra room because they decode without earlier frames.
    return queued < kVideoSoftLimit || (queued < kVideoHardLimit && keyFrame);
}

bool TFPlaybackSystem::QueueAudio(int queued)
{
    return queued < kAudioLimit;
}

void TFPlaybackSystem::OnFrame(bool isOld, TFCard::VideoPlayHelper::PlayState state, const FrameData& frame)
{
    // The cast also catches negative stamps: -1 becomes the largest unsigned value and is dropped.
    if (static_cast<quint64>(frame.timestamp) > kLastTimestamp)
        return;
    // Each atomic is read once, so the pointer checked is the pointer used below.
    VideoDecoder* const video = m_video;
    AudioDecoder* const audio = m_audio;
    if (!m_playing || !video || !audio)
        return;

    if (state == TFCard::VideoPlayHelper::ReceiveFailed && m_firstFrameSeen && frame.data.empty()) {
        // A failure while a jump is pending counts as a failed jump. The state then moves to
        // kNoPlayOver, so an end report that follows doesn't also announce play over.
        if (m_playState == kJumpPending) {
            emit sigPlayResult(false);
            emit sigJumpFailed(isOld);
            m_playState = kNoPlayOver;
            emit sigStopPlayTimer();
            return;
        }
        if (frame.type == -1)
            emit sigPlayResult(false);
        emit sigStopPlayTimer();
    }

    // Only a delivered frame is media: the end and failure reports carry the last frame
    // again, which must neither be queued twice nor count as a started stream.
    const bool delivered = state == TFCard::VideoPlayHelper::Frame || state == TFCard::VideoPlayHelper::FirstFrameAfterJump;
    if (delivered && frame.type != -1 && !frame.data.empty()) {
        if (!isOld) {
            // Sleeps for the stamp difference to the previous frame, audio or video. After 10000 a
            // frame stamped 10040 waits 40 ms; one stamped 14000 or later, or not after 10000,
            // goes on at once, so a hole in the recording isn't waited out.
            const qint64 last = m_lastFrameTime;
            const qint64 gap = frame.timestamp - last;
            if (last != 0 && gap > 0 && gap < kPacingLimitMs)
                m_sleep(gap);
        }
        if (!m_firstFrameSeen) {
            // A pending jump keeps its state past the first frame, which lets the failure branch
            // above recognise it.
            if (m_playState != kJumpPending)
                m_playState = kPlaying;
            m_firstFrameSeen = true;
            emit sigPlayResult(true);
            emit sigStopPlayTimer();
        }
        if (IsVideoFrame(frame.type)) {
            // m_playing is read again because the pacing sleep can last almost four seconds, in
            // which playback may have been stopped.
            if (QueueVideo(video->Length(), IsKeyFrame(frame.type)) && m_playing)
                video->Enqueue(frame);
        } else if (IsAudioFrame(frame.type)) {
            if (QueueAudio(audio->Length()) && m_playing)
                audio->Enqueue(frame);
        }
        if (!isOld)
            m_lastFrameTime = frame.timestamp;
    }

    if (state == TFCard::VideoPlayHelper::Ended) {
        // Read once, so both comparisons see the same value. States 0 and 2 announce play over; 3
        // to 6 stay silent, among them a stop and a time-out.
        const int word = m_playState;
        if (word < kNoPlayOver || word > 6) {
            emit sigPlayOver();
            emit sigStopPlayTimer();
        }
        // The next frame counts as a first one again, and a failure report after the end is no
        // longer taken for a broken playback.
        m_firstFrameSeen = false;
    }
}

void TFPlaybackSystem::onSigDecodedFrameV(SharedFrame frameData)
{
    if (m_playing)
        emit sigGotFrameV(frameData);
    // Read before frameData is moved from below. Picture and time are updated even when paused;
    // only the frame signal is held back.
    const qint64 timestamp = frameData->timestamp;
    {
        // Shared, not copied: a 1080p picture is 3 MB.
        QMutexLocker locker(&m_lock);
        m_lastPicture = std::move(frameData);
    }
    emit sigTimeChanged(TimeText(timestamp));
}

// Rounds down to the second, also below zero: 1000 and 1999 both give 1, while -1500 gives -2,
// where plain division would give -1.
const QString& TFPlaybackSystem::TimeText(qint64 timestamp)
{
    // The text shows whole seconds, so pictures of one second share one formatting.
    const qint64 second = timestamp / 1000 - (timestamp % 1000 < 0 ? 1 : 0);
    // The null check covers the first call, since the initial second 0 is also a valid one.
    if (m_timeText.isNull() || second != m_timeTextSecond) {
        m_timeTextSecond = second;
        m_timeText =
            QDateTime::fromMSecsSinceEpoch(timestamp, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return m_timeText;
}

void TFPlaybackSystem::onSigDecodedFrameA(SharedFrame frameData)
{
    // Sound decoded after a pause is dropped.
    if (m_playing)
        emit sigGotFrameA(frameData);
}

// --- Screenshot -----------------------------------------------------------------------

bool TFPlaybackSystem::Screenshot()
{
    const QString folder = SavePaths::PictureFolder();
    SharedFrame picture;
    QString id;
    {
        // Runs on the GUI thread while the worker may replace both values, so they are copied
        // together.
        QMutexLocker locker(&m_lock);
        picture = m_lastPicture;
        id = QString::number(m_currentFile.deviceId);
    }
    // The picture is shared and never changed, so it is converted outside the lock.
    if (picture->data.empty())
        return false;
    const QImage image = PictureImage(picture);
    if (image.isNull())
        return false;
    const QString path = SaveName::Picture(folder, id, QDateTime::currentDateTime());
    QImageWriter writer(path, "jpg");
    writer.setQuality(100);
    if (!writer.write(image)) {
        qDebug() << "screenshot not written" << path << writer.errorString();
        return false;
    }
    // Sent only once the file is written; no picture, a failed conversion or a failed write
    // returns false without a signal.
    emit sigGetScreenshotSuc(image);
    return true;
}
