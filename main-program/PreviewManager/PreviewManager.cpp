/*
 * Runs the live previews, from opening a stream to showing, recording and photographing its
 * pictures. StartPreview files a pending start, a pool thread opens the stream, and OpenStream
 * then moves the session into the window and device maps. Frames enter through OnFrame, which
 * feeds the recorder and the decoders; decoded pictures come back through OnPicture to the
 * mailbox, and sound through OnSound. Stopping takes the session out of the maps and leaves the
 * stream's Stop to the release thread. m_lock guards the maps, and a serial number per start tells
 * a late callback from the current session.
 */
#include "PreviewManager.h"

#include "DevHD.h"
#include "LiveRecorder.h"
#include "PictureImage.h"
#include "PictureMailbox.h"
#include "SaveName.h"
#include "SavePaths.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QImageWriter>
#include <QMutexLocker>

using YK::Protocol::Device::FrameData;
using YK::Protocol::Device::IsAudioFrame;
using YK::Protocol::Device::IsKeyFrame;
using YK::Protocol::Device::LoginInfo;
using YK::Protocol::Device::PreviewHelper;

namespace {

// Time stamps beyond 2099-12-31 16:00:00 UTC (or negative) are device nonsense.
constexpr quint64 kLastTimestamp = 4102416000000ULL;
// Frames waiting in a decoder's queue. Below 48, video flows normally; from 48 to 71 only key
// frames are added; from 72 on a key frame is still added, but the session then waits for another
// one. Audio is simply dropped at 72.
constexpr int kVideoQueueCalm = 48;
constexpr int kVideoQueueFull = 72;
constexpr int kAudioQueueFull = 72;
// The longest the release thread sleeps between two looks at its list.
constexpr int kReleasePauseMs = 500;

// The factory used when the constructor is given none; a replacement supplies its own preview
// object.
QSharedPointer<PreviewHelper> LibraryPreview(const LoginInfo& info, PreviewHelper::FrameCallback callback)
{
    return QSharedPointer<PreviewHelper>::create(info, std::move(callback));
}

RecordPano PanoOf(const LoginInfo& info)
{
    return RecordPano{info.installMode, info.panoX, info.panoY, info.panoR};
}

}  // namespace

// ---- release thread ----

void PreviewManager::ReleaseThread::Append(const PreviewSession& session)
{
    // Appending does not wake the thread, so a stopped stream may wait up to kReleasePauseMs
    // before its turn comes.
    QMutexLocker locker(&m_lock);
    m_sessions.append(session);
}

int PreviewManager::ReleaseThread::Pending()
{
    // The session being stopped at this moment is no longer counted, since run takes it off the
    // list first.
    QMutexLocker locker(&m_lock);
    return m_sessions.size();
}

void PreviewManager::ReleaseThread::Finish()
{
    {
        // The flag is set under the lock that run holds when it tests it, so the wake cannot fall
        // between that test and the wait.
        QMutexLocker locker(&m_lock);
        m_finishing = true;
    }
    m_wake.wakeAll();
    wait();
}

void PreviewManager::ReleaseThread::run()
{
    // Each round sleeps, then empties the list. Once finishing, it skips the sleep and returns
    // only when the list is empty, so sessions appended before Finish are still stopped.
    for (;;) {
        {
            QMutexLocker locker(&m_lock);
            if (!m_finishing)
                m_wake.wait(&m_lock, kReleasePauseMs);
        }
        for (;;) {
            PreviewSession session;
            {
                QMutexLocker locker(&m_lock);
                if (m_sessions.isEmpty()) {
                    if (m_finishing)
                        return;
                    break;
                }
                // One session is taken at a time and stopped outside the lock, so a Stop that
                // waits on a device does not hold up Append or Pending.
                session = m_sessions.takeFirst();
            }
            if (session.preview)
                session.preview->Stop();
        }
    }
}

// ---- construction ----

PreviewManager::PreviewManager(PreviewFactory factory)
    : m_factory(factory ? std::move(factory) : PreviewFactory(LibraryPreview)),
      m_recorder(std::make_unique<LiveRecorder>()),
      m_mailbox(std::make_unique<PictureMailbox>())
{
    // Queued signals copy their arguments by registered type, so the types are registered before
    // anything can be emitted.
    RegisterFrameDataMetaTypes();
    qRegisterMetaType<PreviewManager::State>("PreviewManager::State");
    qRegisterMetaType<QImage>("QImage&");
    m_releaseThread.start(QThread::InheritPriority);
    // Opening and reopening a stream both block a pool thread while the device answers. Up to 32
    // devices do so side by side; further ones wait in the pool's queue.
    m_startThreads.setMaxThreadCount(32);
    // The recorder's signals leave as the manager's, on the thread that raised them.
    connect(m_recorder.get(), &LiveRecorder::sigRecordFinish, this, &PreviewManager::sigRecordFinish,
            Qt::DirectConnection);
    connect(m_recorder.get(), &LiveRecorder::sigDirNotExist, this, &PreviewManager::sigDirNotExist,
            Qt::DirectConnection);
    connect(m_recorder.get(), &LiveRecorder::sigRecordWritten, this, &PreviewManager::sigRecordWritten,
            Qt::DirectConnection);
    // Pictures leave on this (the showing) thread, the newest of each window only.
    connect(m_mailbox.get(), &PictureMailbox::sigPicture, this, &PreviewManager::sigGotFrameV, Qt::DirectConnection);
    connect(m_mailbox.get(), &PictureMailbox::sigTime, this, &PreviewManager::sigTimeChanged, Qt::DirectConnection);
    // The connection type is settled at each emit: OnFrame raises the signal on a stream's thread
    // and this object lives on the worker, so the segment is passed on from there and not on the
    // stream's thread.
    connect(this, &PreviewManager::sigStartAutoRecord, this, &PreviewManager::OnSegmentReady);
    m_worker.start(QThread::InheritPriority);
    // The mailbox and the recorder are not children of this object, so they stay on the
    // constructing thread. That is what makes pictures arrive there while OnPicture and OnSound
    // run on the worker.
    moveToThread(&m_worker);
}

PreviewManager::~PreviewManager()
{
    // Swapping the maps out under the lock makes running callbacks find nothing: OnFrame ignores
    // its frame, and an OpenStream that finishes now sees its serial gone and stops the stream
    // itself.
    QMap<int, PreviewSession> areaSessions;
    QMap<int, PreviewSession> devSessions;
    QMap<quint64, PendingStart> pending;
    {
        QMutexLocker locker(&m_lock);
        areaSessions.swap(m_areaSessions);
        devSessions.swap(m_devSessions);
        pending.swap(m_pendingStarts);
    }
    // Outside the lock the decoders end; the streams go to the release thread, which stops
    // them (each within its short grace) while this thread only waits for it to finish.
    QList<PreviewSession> copies = areaSessions.values() + devSessions.values();
    for (const PendingStart& start : qAsConst(pending))
        copies.append(start.session);
    areaSessions.clear();
    devSessions.clear();
    pending.clear();
    Release(copies);
    // Starts still waiting on a device end with the release thread's Stop, or at their deadline.
    m_startThreads.waitForDone();
    // OnPicture runs on the worker and posts to the mailbox, so the worker has to end before the
    // mailbox is destroyed.
    m_worker.quit();
    m_worker.wait();
    m_mailbox.reset();
    // Joining here has the remaining streams stopped while m_lock and the maps, which their frame
    // callbacks use, still exist.
    m_releaseThread.Finish();
    // Segments already handed over are written before the writer thread ends.
    m_recorder.reset();
}

// ---- sessions ----

bool PreviewManager::IsVideoFrameType(int type)
{
    return YK::Protocol::Device::IsVideoFrame(type);
}

// Sets up a session and returns without waiting for the device; the outcome arrives later as a
// sigPreview state. The session stays in m_pendingStarts until OpenStream moves it, so the Has...
// and ...Of... lookups do not see it yet.
void PreviewManager::StartPreview(int areaIndex, const LoginInfo& info)
{
    const int devId = info.id;
    // The page stops the window's and the device's sessions first; one left over is
    // stopped the same way rather than overwritten.
    StopSession(areaIndex, -1);
    // Two calls are needed because the new pair may clash with two different sessions: with device
    // 7 in window 1 and device 9 in window 2, starting device 9 in window 1 ends both.
    StopSession(-1, devId);
    quint64 serial = 0;
    {
        QMutexLocker locker(&m_lock);
        serial = ++m_lastSerial;
    }
    // The callback carries the serial by value, so frames of an earlier stream of the same device
    // can be told from those of this one.
    QSharedPointer<PreviewHelper> preview =
        m_factory(info, [this, devId, serial](const FrameData& frame) { OnFrame(devId, serial, frame); });
    preview->SetAudioState(true);
    PreviewHelper::SetLogoutFunc(
        [](int, const std::string& text) { qDebug() << "preview msg:" << QString::fromStdString(text); });

    PendingStart pending;
    pending.areaIndex = areaIndex;
    pending.info = info;
    PreviewSession& session = pending.session;
    session.preview = preview;
    session.serial = serial;
    session.videoDecoder = QSharedPointer<VideoDecoder>::create();
    session.audioDecoder = QSharedPointer<AudioDecoder>::create();
    // The plain pointers serve only as identities that OnPicture and OnSound compare with the
    // current session's decoders. They are not dereferenced there, so a signal that comes after
    // the decoder has gone does no harm.
    const FrameDecoder* video = session.videoDecoder.data();
    const FrameDecoder* audio = session.audioDecoder.data();
    connect(session.videoDecoder.data(), &FrameDecoder::sigDecodedFrame, this,
            [this, areaIndex, devId, video](SharedFrame& picture) { OnPicture(areaIndex, devId, video, picture); });
    connect(session.audioDecoder.data(), &FrameDecoder::sigDecodedFrame, this,
            [this, areaIndex, devId, audio](SharedFrame& shared) {
                FrameData sound = shared.Take();
                OnSound(areaIndex, devId, audio, sound);
            });
    {
        // The entry has to be in the map before the pool thread starts, because OpenStream takes a
        // missing serial for a stopped start and returns.
        QMutexLocker locker(&m_lock);
        m_pendingStarts.insert(serial, pending);
    }
    emit sigPreview(areaIndex, devId, Connecting);
    // g_devHD has no lock, so it is read here and only the resulting flag goes to the pool thread.
    const bool hd = g_devHD.contains(devId);
    m_startThreads.start([this, serial, hd] { OpenStream(serial, hd); });
}

// Pool thread. Looks the start up, opens the stream without the lock, then looks it up again,
// since StopSession or the destructor may have removed it in between. Only a start that is still
// listed and did open becomes a live session.
void PreviewManager::OpenStream(quint64 serial, bool hd)
{
    QSharedPointer<PreviewHelper> preview;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_pendingStarts.constFind(serial);
        if (it == m_pendingStarts.constEnd())
            return;
        preview = it->session.preview;
    }
    const bool opened = preview->Start(hd) == PreviewHelper::PreviewOk;

    PendingStart pending;
    bool wanted = false;
    bool lost = false;
    {
        // Leaving the pending map and entering the live maps happen under one lock, so a
        // concurrent StopSession finds the session in one place or the other, not between them.
        QMutexLocker locker(&m_lock);
        wanted = m_pendingStarts.contains(serial);
        if (wanted)
            pending = m_pendingStarts.take(serial);
        if (wanted && opened) {
            const int devId = pending.info.id;
            // Both maps get a copy that shares the preview and the decoders. The flags are plain
            // values of each copy, and the frame code reads and changes those of the device map
            // only.
            m_areaSessions.insert(pending.areaIndex, pending.session);
            m_devSessions.insert(devId, pending.session);
            m_devLogins.insert(devId, pending.info);
            m_areaLogins.insert(pending.areaIndex, pending.info);
            // OnFrame notes the serial when the newest start reports a loss before its session is
            // listed. If start 5 did so, m_lostWhileStarting is 5 and the loss is reported once
            // the lock is released.
            lost = m_lostWhileStarting == serial;
        }
    }
    if (!wanted) {
        // Stopped while opening: the release thread stops the stream, unless it got there
        // before the stream was open.
        if (opened)
            preview->Stop();
        return;
    }
    const int areaIndex = pending.areaIndex;
    const int devId = pending.info.id;
    if (!opened) {
        // The session goes before the report, so a reader of the report finds nothing left;
        // a stream that never opened needs no stop.
        PreviewSession& session = pending.session;
        session.audioDecoder->Clear();
        session.videoDecoder->Clear();
        session = PreviewSession();
        preview.reset();
        emit sigPreview(areaIndex, devId, StartFailed);
        return;
    }
    // A stream lost between its start and this point would otherwise go unreported.
    if (lost)
        emit sigReloginToPreview(devId);
}

void PreviewManager::StopPreview(int areaIndex)
{
    StopSession(areaIndex, -1);
}

void PreviewManager::StopDevicePreview(int devId)
{
    StopSession(-1, devId);
}

int PreviewManager::PendingStarts()
{
    QMutexLocker locker(&m_lock);
    return m_pendingStarts.size();
}

// Ends what belongs to a window, or to a device when areaIndex is negative. Starts still opening
// are handled first, then the live session, because the two live in different maps. Signals are
// emitted without the lock, so a directly connected receiver may call back into the manager.
void PreviewManager::StopSession(int areaIndex, int devId)
{
    QList<PreviewSession> opening;
    QList<QPair<int, int>> ended;  // window, device
    {
        QMutexLocker locker(&m_lock);
        for (auto it = m_pendingStarts.begin(); it != m_pendingStarts.end();) {
            if (areaIndex >= 0 ? it->areaIndex == areaIndex : it->info.id == devId) {
                opening.append(it->session);
                ended.append(qMakePair(it->areaIndex, it->info.id));
                it = m_pendingStarts.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& stop : qAsConst(ended))
        emit sigPreview(stop.first, stop.second, Stopped);
    // The release thread's Stop also ends a Start still waiting on the device.
    Release(opening);

    if (areaIndex >= 0 ? !HasAreaSession(areaIndex) : !HasDeviceSession(devId))
        return;
    // The missing half of the pair has to be found while both maps still hold the session, since
    // the lookup matches their shared preview object.
    if (areaIndex >= 0)
        devId = DeviceOfArea(areaIndex);
    else
        areaIndex = AreaOfDevice(devId);
    emit sigPreview(areaIndex, devId, Stopped);

    QList<PreviewSession> copies;
    {
        // Both copies, the logins and the last picture go in one step, so no other thread sees a
        // window without its device or a picture without its session.
        QMutexLocker locker(&m_lock);
        if (m_areaSessions.contains(areaIndex))
            copies.append(m_areaSessions.take(areaIndex));
        if (m_devSessions.contains(devId))
            copies.append(m_devSessions.take(devId));
        m_devLogins.remove(devId);
        m_areaLogins.remove(areaIndex);
        m_lastPictures.remove(areaIndex);
        m_mailbox->Drop(areaIndex);
    }
    Release(copies);
}

// Takes sessions already removed from the maps and empties the list. It must run without m_lock,
// since joining a decoder can take a while and the frame path needs that lock.
void PreviewManager::Release(QList<PreviewSession>& copies)
{
    // Outside the lock, as their last owners go, the decoders end and are joined; the
    // preview objects go to the release thread, once each.
    for (PreviewSession& copy : copies) {
        if (copy.audioDecoder)
            copy.audioDecoder->Clear();
        copy.audioDecoder.reset();
    }
    for (PreviewSession& copy : copies) {
        if (copy.videoDecoder)
            copy.videoDecoder->Clear();
        copy.videoDecoder.reset();
    }
    QList<QSharedPointer<PreviewHelper>> released;
    for (const PreviewSession& copy : qAsConst(copies)) {
        // A live session arrives here twice, once from each map, with the same preview pointer.
        // The check turns the two copies into one entry for the release thread and so one Stop.
        // The decoders were reset above, so the copy handed on keeps only the stream alive.
        if (copy.preview && !released.contains(copy.preview)) {
            released.append(copy.preview);
            m_releaseThread.Append(copy);
        }
    }
    copies.clear();
}

// Reopens the stream of a live session, keeping its decoders and its window. Returns -1 without a
// session and 0 once the work is queued; whether the device answered is told later by
// sigRestartPreview or StartFailed.
int PreviewManager::Restart(int devId)
{
    QSharedPointer<PreviewHelper> preview;
    quint64 serial = 0;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_devSessions.find(devId);
        if (it == m_devSessions.end())
            return -1;
        // Frames that depend on earlier ones mean nothing after the break, so OnFrame holds video
        // back until a key frame comes.
        it->waitKeyFrame = true;
        it->audioDecoder->Clear();
        it->videoDecoder->Clear();
        preview = it->preview;
        serial = it->serial;
    }
    const bool hd = g_devHD.contains(devId);
    m_startThreads.start([this, devId, serial, preview, hd] { ReopenStream(devId, serial, preview, hd); });
    return 0;
}

// Pool thread. The shared pointer keeps the preview object alive even if the session is stopped
// during the wait. The serial then decides whether the result still concerns anyone; otherwise it
// ends without a signal.
void PreviewManager::ReopenStream(int devId, quint64 serial, QSharedPointer<PreviewHelper> preview, bool hd)
{
    const bool reopened = preview->Restart(hd) == PreviewHelper::PreviewOk;
    preview.reset();
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_devSessions.find(devId);
        // A session stopped meanwhile, or replaced by a new start, is not this one.
        if (it == m_devSessions.end() || it->serial != serial)
            return;
        if (reopened) {
            it->audioDecoder->Clear();
            it->videoDecoder->Clear();
        }
    }
    if (!reopened) {
        // AreaOfDevice takes m_lock itself, so it is called after the block above has released it.
        emit sigPreview(AreaOfDevice(devId), devId, StartFailed);
        return;
    }
    emit sigRestartPreview();
}

// Maps 0, 1, 2, 3 to left, right, up, down, so 2 turns the camera up; other values and devices
// without a live session are ignored.
void PreviewManager::PTZTurn(int devId, int direction)
{
    static const PreviewHelper::PTZTurnDirection kDirections[] = {PreviewHelper::TurnLeft, PreviewHelper::TurnRight,
                                                                  PreviewHelper::TurnUp, PreviewHelper::TurnDown};
    if (direction < 0 || direction > 3)
        return;
    QMutexLocker locker(&m_lock);
    const auto it = m_devSessions.constFind(devId);
    if (it != m_devSessions.constEnd())
        it->preview->PTZTurn(kDirections[direction], 1);
}

void PreviewManager::SetReverse(int devId)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_devSessions.constFind(devId);
    if (it != m_devSessions.constEnd())
        it->preview->SetReverse();
}

// Looks the session up by window, unlike SetReverse and PTZTurn, which go by device; both maps
// lead to the same preview object.
void PreviewManager::SetColor(int areaIndex, YK::Protocol::Device::ColorCtrl value)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_areaSessions.constFind(areaIndex);
    if (it != m_areaSessions.constEnd())
        it->preview->SetColor(value);
}

void PreviewManager::SetLight(int areaIndex, YK::Protocol::Device::LightCtrl value)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_areaSessions.constFind(areaIndex);
    if (it != m_areaSessions.constEnd())
        it->preview->SetLight(value);
}

// The maps hold no link to each other, so the window is found by comparing preview pointers. If
// device 12 plays in window 3, entry 12 and entry 3 share one object and the result is 3; -1 means
// no live session.
int PreviewManager::AreaOfDevice(int devId)
{
    QMutexLocker locker(&m_lock);
    const auto session = m_devSessions.constFind(devId);
    if (session == m_devSessions.constEnd())
        return -1;
    for (auto it = m_areaSessions.constBegin(); it != m_areaSessions.constEnd(); ++it) {
        if (it->preview == session->preview)
            return it.key();
    }
    return -1;
}

// The mirror image of AreaOfDevice, going from the window's entry to the device that shares its
// preview object.
int PreviewManager::DeviceOfArea(int areaIndex)
{
    QMutexLocker locker(&m_lock);
    const auto session = m_areaSessions.constFind(areaIndex);
    if (session == m_areaSessions.constEnd())
        return -1;
    for (auto it = m_devSessions.constBegin(); it != m_devSessions.constEnd(); ++it) {
        if (it->preview == session->preview)
            return it.key();
    }
    return -1;
}

// True only once the stream has opened; a start still connecting counts in PendingStarts instead.
bool PreviewManager::HasAreaSession(int areaIndex)
{
    QMutexLocker locker(&m_lock);
    return m_areaSessions.contains(areaIndex);
}

bool PreviewManager::HasDeviceSession(int devId)
{
    QMutexLocker locker(&m_lock);
    return m_devSessions.contains(devId);
}

int PreviewManager::PendingReleases()
{
    return m_releaseThread.Pending();
}

int PreviewManager::QueuedPictureDeliveries()
{
    return m_mailbox->QueuedDeliveries();
}

int PreviewManager::QueuedVideoFrames(int devId)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_devSessions.constFind(devId);
    return it == m_devSessions.constEnd() ? 0 : it->videoDecoder->Length();
}

// ---- frames ----

void PreviewManager::OnFrame(int devId, quint64 serial, const FrameData& frame)
{
    // Runs on the stream's own thread for each frame. Signals wait until the lock is released: the
    // segment report is remembered in this flag, and the loss report unlocks first.
    bool handedOver = false;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_devSessions.find(devId);
        if (it == m_devSessions.end() || it->serial != serial) {
            if (frame.type == -1 && serial == m_lastSerial)
                m_lostWhileStarting = serial;
            return;
        }
        // The type -1 marks a lost stream, not a picture, and is tested before the time stamp so
        // that the check below cannot discard it.
        if (frame.type == -1) {
            locker.unlock();
            emit sigReloginToPreview(devId);
            return;
        }
        // The cast folds two checks into one: a negative stamp such as -1 becomes a huge unsigned
        // number and fails the same comparison.
        if (static_cast<quint64>(frame.timestamp) > kLastTimestamp)
            return;
        const bool video = IsVideoFrameType(frame.type);
        if (!video && !IsAudioFrame(frame.type))
            return;
        // Recording comes before the queue limits, so frames left out of the display are still
        // recorded. Feed takes the recorder's lock inside m_lock; code holding the recorder's lock
        // must therefore not ask for m_lock.
        handedOver = m_recorder->Feed(devId, frame);

        PreviewSession& session = *it;
        if (!video) {
            if (session.audioDecoder->Length() < kAudioQueueFull)
                session.audioDecoder->Enqueue(frame);
        } else {
            const bool key = IsKeyFrame(frame.type);
            const int queued = session.videoDecoder->Length();
            // For example, with 30 frames queued any frame goes on unless a key frame is awaited,
            // and with 50 only a key frame does. A key frame added at 72 sets waitKeyFrame, so
            // when the queue is back at 40 other frames are still dropped until the next key
            // frame.
            if (queued < kVideoQueueCalm) {
                if (!session.waitKeyFrame || key) {
                    session.videoDecoder->Enqueue(frame);
                    session.waitKeyFrame = false;
                }
            } else if (queued < kVideoQueueFull) {
                if (key) {
                    session.videoDecoder->Enqueue(frame);
                    session.waitKeyFrame = false;
                }
            } else {
                // The decoder is behind: only key frames go on, and after this one it
                // waits for a key frame again until its queue has drained.
                if (key) {
                    session.videoDecoder->Enqueue(frame);
                    session.waitKeyFrame = true;
                }
                qDebug() << "videoDecoder->Length() > 72";
            }
        }
    }
    if (handedOver)
        emit sigStartAutoRecord(devId);
}

// Worker thread. Stores the picture as the window's newest, for screenshots and recording
// thumbnails, and posts it for showing. The first one of a session also starts the sound and is
// reported as FirstPicture.
void PreviewManager::OnPicture(int areaIndex, int devId, const FrameDecoder* source, SharedFrame& picture)
{
    bool first = false;
    QString time;
    QSharedPointer<FrameData> last;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_devSessions.find(devId);
        // A picture still queued from a session that was stopped belongs to nobody.
        if (it == m_devSessions.end() || it->videoDecoder.data() != source)
            return;
        // The decoder's picture is normally this slot's alone: it moves into the window's
        // last picture, which the mailbox hands out too, so one copy serves both.
        last = QSharedPointer<FrameData>::create(picture.Take());
        m_lastPictures.insert(areaIndex, last);
        first = it->waitFirstFrame;
        it->waitFirstFrame = false;
        // Done once per session: the sound decoder takes over the picture decoder's first time
        // stamp and start clock, so both count from the same origin.
        if (!it->clockSynced) {
            it->clockSynced = true;
            it->audioDecoder->SetFirstTimestamp(it->videoDecoder->FirstTimestamp());
            it->audioDecoder->SetStartClock(it->videoDecoder->StartClock());
        }
        // Only devices with a non-zero installMode get a time text. It is formatted in UTC, so no
        // local offset is added to the device's stamp.
        if (m_areaLogins.value(areaIndex).installMode != 0)
            time = QDateTime::fromMSecsSinceEpoch(last->timestamp, Qt::UTC)
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Under the lock, so a stop that has dropped the window's picture is not undone.
        m_mailbox->Post(areaIndex, devId, last, time);
    }
    // After the post, so the first picture is shown by the time the report is read.
    if (first)
        emit sigPreview(areaIndex, devId, FirstPicture);
}

// Worker thread. Passes sound on only for the current session's decoder; the signal is emitted
// after the lock is released.
void PreviewManager::OnSound(int areaIndex, int devId, const FrameDecoder* source, FrameData& sound)
{
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_devSessions.constFind(devId);
        // Sound before the first picture is dropped.
        if (it == m_devSessions.constEnd() || it->audioDecoder.data() != source || it->waitFirstFrame)
            return;
    }
    if (sound.data.empty()) {
        qDebug() << "decode is null";
        return;
    }
    emit sigGotFrameA(areaIndex, devId, sound);
}

// ---- recording ----

void PreviewManager::StartRecord(int devId, int areaIndex)
{
    // Recording needs a live session, since the mounting data comes from the device's login. The
    // thumbnail stays empty when the window has had no picture yet.
    FrameData thumbnail;
    RecordPano pano;
    {
        QMutexLocker locker(&m_lock);
        if (!m_devSessions.contains(devId))
            return;
        if (const auto last = m_lastPictures.value(areaIndex))
            thumbnail = *last;
        pano = PanoOf(m_devLogins.value(devId));
    }
    // Called after m_lock is released. Start refuses a device that is already recorded, so a
    // second request raises no second sigRecordStart.
    if (m_recorder->Start(devId, thumbnail, pano))
        emit sigRecordStart(devId);
}

void PreviewManager::SetRecordLimits(const RecordLimits& limits)
{
    m_recorder->SetLimits(limits);
}

// Worker thread, through sigStartAutoRecord. It only moves the finished segments to the writer
// thread, which does the file work.
void PreviewManager::OnSegmentReady(int devId)
{
    m_recorder->WriteSegments(devId);
}

// StopSession does not touch the recorder, so ending a preview leaves its recording open until
// this is called.
void PreviewManager::StopRecord(int devId)
{
    m_recorder->Stop(devId);
}

// ---- screenshots ----

bool PreviewManager::Screenshot(int areaIndex, int devId)
{
    // Only the id is filled in, as the file name needs nothing else; the empty folder selects the
    // configured picture folder.
    YK::Protocol::Device::Info info;
    info.id = devId;
    return Screenshot(areaIndex, info, QString());
}

bool PreviewManager::Screenshot(int areaIndex, const YK::Protocol::Device::Info& info, const QString& dir)
{
    // Only the shared pointer is taken under the lock. The conversion and the file write, which
    // are slow, run without it, and the picture stays valid even if a newer one replaces it or the
    // session stops.
    QSharedPointer<const FrameData> picture;
    {
        QMutexLocker locker(&m_lock);
        if (!m_areaSessions.contains(areaIndex))
            return false;
        picture = m_lastPictures.value(areaIndex);
    }
    if (!picture || picture->data.empty())
        return false;
    QImage image = PictureImage(*picture);
    if (image.isNull())
        return false;
    const QString folder = dir.isEmpty() ? SavePaths::PictureFolder() : dir;
    const QString path = SaveName::Picture(folder, QString::number(info.id), QDateTime::currentDateTime());
    // The format is given explicitly, so it does not depend on the ending of the file name; 100 is
    // the highest quality Qt accepts.
    QImageWriter writer(path, "jpg");
    writer.setQuality(100);
    if (!writer.write(image)) {
        qDebug() << "screenshot not written" << path << writer.errorString();
        return false;
    }
    // Emitted only after the file has been written, with the same image that was saved.
    emit sigGetScreenshotSuc(areaIndex, image);
    return true;
}
