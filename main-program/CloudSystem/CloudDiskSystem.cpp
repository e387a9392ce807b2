/*
 * Fetches cloud recording lists and plays recordings, with the object living on its own worker
 * thread. List calls block that thread inside a request helper, while stop and timeout calls reach
 * the same helper through a pointer guarded by m_requestLock. In playback, PlayHelper hands frames
 * to OnPlayFrame, which filters them during jumps and speed changes, paces video and feeds two
 * decoders; the decoded frames come back through direct slots and go out as signals. Hosts must be
 * known before a list is asked for or a recording played, so they are fetched on demand and kept
 * in m_hostMap.
 */
#include "CloudDiskSystem.h"

#include "CloudPacing.h"
#include "PictureImage.h"
#include "SaveName.h"
#include "SavePaths.h"
#include "Timer.h"
#include "clouddisk/ThumbnailsHelper.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QImageWriter>
#include <QMetaObject>
#include <QMutexLocker>

#include <chrono>

using namespace YK::Protocol;
using CloudDisk::PlayHelper;
using Device::FrameData;

namespace {

constexpr int kCondensedRecord = 4;
constexpr int kKeepsMicrocosm = 3;
constexpr int kListSuccess = 200;
constexpr int kListEmpty = 1;
constexpr int kListStopped = 0;
constexpr int kStreamEnded = 2;  // never given by the library we have; kept for a service that sends it

}  // namespace

CloudDiskSystem::CloudDiskSystem(Sleep sleep)
    : m_sleep(std::move(sleep))
{
    RegisterCloudDiskMetaTypes();
    // Without a given sleep the pacing uses PaceWait, which WakePacing can cut short; a given one
    // runs its own course.
    if (!m_sleep)
        m_sleep = [this](int ms) { PaceWait(ms); };

    connect(this, &CloudDiskSystem::sigStopPlay, this, &CloudDiskSystem::StopPlay);
    connect(this, &CloudDiskSystem::sigJump, this, &CloudDiskSystem::onSigJump);
    // Direct connections run these slots on whichever thread emits the decoded frame, without
    // waiting for the worker's event loop. That is why the slots take m_lock.
    connect(&m_videoDecoder, &FrameDecoder::sigDecodedFrame, this, &CloudDiskSystem::onSigDecodedFrameV,
            Qt::DirectConnection);
    connect(&m_audioDecoder, &FrameDecoder::sigDecodedFrame, this, &CloudDiskSystem::onSigDecodedFrameA,
            Qt::DirectConnection);

    m_timer = new Timer(this);
    connect(this, &CloudDiskSystem::sigStartSearchDateTimer, m_timer, &Timer::StartSearchDateTimer);
    connect(this, &CloudDiskSystem::sigStopSearchDateTimer, m_timer, &Timer::StopSearchDateTimer);
    connect(this, &CloudDiskSystem::sigStartSearchVideoTimer, m_timer, &Timer::StartSearchVideoTimer);
    connect(this, &CloudDiskSystem::sigStopSearchVideoTimer, m_timer, &Timer::StopSearchVideoTimer);
    connect(this, &CloudDiskSystem::sigStartPlayTimer, m_timer, &Timer::StartPlayTimer);
    connect(this, &CloudDiskSystem::sigStopPlayTimer, m_timer, &Timer::StopPlayTimer);

    m_thread.start(QThread::InheritPriority);
    // The move comes last: m_timer is a child, so it changes thread together with this object.
    // From then on, automatic connections to either one are queued when the signal comes from
    // another thread.
    moveToThread(&m_thread);
}

CloudDiskSystem::~CloudDiskSystem()
{
    // Playback is marked ended and a pacing wait woken before the thread is told to exit. wait()
    // then lasts until the job the worker is running returns, so nothing on the worker uses the
    // helpers when they are released below.
    m_playing = false;
    WakePacing();
    m_thread.exit(0);
    m_thread.wait();
    // The worker has ended: what it owned is released here.
    if (m_playHelper)
        m_playHelper->Stop();
    m_playHelper.reset();
    {
        QMutexLocker locker(&m_requestLock);
        m_devListRequest.reset();
        m_dateListRequest.reset();
        m_videoListRequest.reset();
    }
    delete m_timer;
}

bool CloudDiskSystem::OnWorkerThread() const
{
    return QThread::currentThread() == &m_thread;
}

// ---------------------------------------------------------------- lists

void CloudDiskSystem::FetchHostsIfNone(const QString& token, int userId, JWError::Code* error)
{
    // Hosts already held are reused without a request, and then error is left as the caller set
    // it. GetCloudVideoList therefore still reports its initial NoReply in that case.
    if (!m_hostMap.empty())
        return;
    Account account(userId, token.toStdString());
    const Account::Response response = account.GetDiskHost();
    if (error)
        *error = static_cast<JWError::Code>(response.errorCode);
    if (response.result == 0) {
        m_hostMap = account.diskHostMap();
        m_bucketIndex = account.diskBucketIndex();
    }
}

Account::ECSIP CloudDiskSystem::ListHost()
{
    return m_hostMap[m_bucketIndex].list;
}

void CloudDiskSystem::GetCloudDevList(QString token, int UserId)
{
    Account account(UserId, token.toStdString());
    const Account::Response response = account.GetDiskHost();
    const auto error = static_cast<JWError::Code>(response.errorCode);
    Device::List devices;
    if (response.result != 0) {
        emit sigGetCloudDevListFinish(false, devices, error);
        return;
    }
    // This call refreshes the hosts each time, unlike the date and video lists, which ask only
    // when the map is empty.
    m_hostMap = account.diskHostMap();
    m_bucketIndex = account.diskBucketIndex();
    CloudDisk::DeviceListHelper* request;
    {
        // The lock covers only the replacement of the helper. Holding it through the blocking
        // query below would make StopGetDevList wait for the very request it is meant to stop.
        QMutexLocker locker(&m_requestLock);
        m_devListRequest = std::make_unique<CloudDisk::DeviceListHelper>(token.toStdString(), UserId, ListHost());
        request = m_devListRequest.get();
    }
    const int result = request->GetDeviceList(devices);
    // A query the user stopped ends without a finish signal.
    if (result == kListStopped)
        return;
    // A list query with no usable answer (none, an error page, cut-off JSON) is reported as no
    // reply: the page then asks the user to retry instead of claiming there are no recordings.
    const bool unanswered = result < 0;
    emit sigGetCloudDevListFinish(result == kListSuccess, devices, unanswered ? JWError::NoReply : error);
}

void CloudDiskSystem::StopGetDevList()
{
    QMutexLocker locker(&m_requestLock);
    if (m_devListRequest)
        m_devListRequest->Stop();
}

void CloudDiskSystem::GetCloudDateList(Device::Info info, QString token, int UserId)
{
    // Cleared before the request starts, so a timeout of an earlier query cannot mark this one as
    // failed.
    m_listTimedOut = false;
    FetchHostsIfNone(token, UserId, nullptr);
    emit sigGetCloudDateListStart();
    CloudDisk::DateListHelper* request;
    {
        QMutexLocker locker(&m_requestLock);
        m_dateListRequest = std::make_unique<CloudDisk::DateListHelper>(info, token.toStdString(), UserId, ListHost());
        request = m_dateListRequest.get();
    }
    std::vector<std::string> dates;
    // The signal reaches the timer before the blocking call begins, so the limit covers the whole
    // query. The matching stop follows directly after the call, whatever its result.
    emit sigStartSearchDateTimer(kTimeoutMs);
    const int result = request->GetDateList(dates, 0);
    emit sigStopSearchDateTimer();
    if (result == kListStopped)
        return;
    // An empty list is still a valid answer: 200 and 1 both report success, and other codes, or a
    // timeout in the meantime, report failure.
    const bool ok = (result == kListSuccess || result == kListEmpty) && !m_listTimedOut;
    emit sigGetCloudDateListFinish(ok, dates, JWError::NoReply);
}

void CloudDiskSystem::DateSearchTimeOut()
{
    // The flag is set before Stop, so the query that returns because of it already sees that it
    // timed out. The failure is reported from here, since a stopped query sends nothing itself.
    m_listTimedOut = true;
    {
        QMutexLocker locker(&m_requestLock);
        if (m_dateListRequest)
            m_dateListRequest->Stop();
    }
    std::vector<std::string> none;
    emit sigGetCloudDateListFinish(false, none, JWError::NoReply);
}

void CloudDiskSystem::GetCloudVideoList(Device::Info info, QString date, QString token, int UserId)
{
    m_listTimedOut = false;
    JWError::Code error = JWError::NoReply;
    emit sigGetCloudVideoListStart();
    FetchHostsIfNone(token, UserId, &error);
    CloudDisk::VideoListHelper* request;
    {
        QMutexLocker locker(&m_requestLock);
        m_videoListRequest = std::make_unique<CloudDisk::VideoListHelper>(info, token.toStdString(), UserId, ListHost());
        request = m_videoListRequest.get();
    }
    CloudDisk::VideoListHelper::SetLogoutFunc([](const std::string&) {});
    CloudDisk::VideoInfoList files;
    std::string key;
    emit sigStartSearchVideoTimer(kTimeoutMs);
    const int result = request->GetFileList(files, key, date.toStdString(), 0);
    emit sigStopSearchVideoTimer();
    // VideoSearchTimeOut has already reported the failure, so a query that came back as stopped
    // adds nothing.
    if (m_listTimedOut) {
        if (result != kListStopped)
            emit sigGetCloudVideoListFinish(false, files, key, error);
        return;
    }
    // Only a list the service gave counts as one: a failure reports no files.
    if (result == kListSuccess || result == kListEmpty) {
        emit sigGetCloudVideoListFinish(true, files, key, error);
    } else {
        CloudDisk::VideoInfoList none;
        std::string noKey;
        emit sigGetCloudVideoListFinish(false, none, noKey, error);
    }
}

void CloudDiskSystem::VideoSearchTimeOut()
{
    m_listTimedOut = true;
    {
        QMutexLocker locker(&m_requestLock);
        if (m_videoListRequest)
            m_videoListRequest->Stop();
    }
    CloudDisk::VideoInfoList none;
    std::string noKey;
    emit sigGetCloudVideoListFinish(false, none, noKey, JWError::NoReply);
}

void CloudDiskSystem::GetThumbnails(int, std::string imgKey, QString, int timeLength)
{
    m_thumbnails.clear();
    CloudDisk::ThumbnailsHelper helper(imgKey, m_hostMap[m_bucketIndex].download);
    for (int slot = 0; slot < timeLength; ++slot) {
        // The entry is added before the request, so a slot that fails keeps an empty one and the
        // list index stays equal to the slot number. With three slots and a failure in slot 1,
        // slot 2 is still found at index 2.
        m_thumbnails.append(Img());
        std::map<int, std::string> idToUrl;
        const int result = helper.GetThumbnails(idToUrl, slot);
        qDebug() << "ret:" << result;
        if (result != CloudDisk::ThumbnailsHelper::kThumbnailsSuccess) {
            qDebug() << __FILE__ << __LINE__ << "get thumbnailsMap failed";
            continue;
        }
        // The map runs by rising id and each address goes to the front: ids 1, 2, 3 end up as 3,
        // 2, 1.
        for (const auto& [id, url] : idToUrl)
            m_thumbnails.last().urls.prepend(QString::fromStdString(url));
    }
    qDebug() << "sigGetThumbnailsFinish";
    emit sigGetThumbnailsFinish(true, m_thumbnails);
}

// ---------------------------------------------------------------- playback

void CloudDiskSystem::StartPlay(QString token, int UserId, bool isTimeLine, CloudDisk::VideoInfo info)
{
    m_timeLine = isTimeLine;
    // Type 4 switches the mode on and type 3 keeps what was set before; every other type switches
    // it off.
    if (info.recType == kCondensedRecord)
        m_microcosm = true;
    else if (info.recType != kKeepsMicrocosm)
        m_microcosm = false;
    m_currentFile = info;
    m_currentDeviceId = info.deviceId;
    // Frames of the old recording are refused and a pacing wait is ended before its helper is
    // destroyed.
    m_playing = false;
    WakePacing();
    m_playHelper.reset();

    Account::ECSIP host;
    // A recording may lie in another bucket than the one used for lists. Hosts fetched here for an
    // unknown bucket are not added to m_hostMap, so the next start from that bucket asks again.
    const auto known = m_hostMap.find(info.bucketIndex);
    if (known != m_hostMap.end()) {
        host = known->second.video;
    } else {
        Account account(UserId, token.toStdString());
        if (account.GetDiskHost(info.bucketIndex).result != 0) {
            emit sigPlayResult(false);
            return;
        }
        host = account.diskHostMap()[info.bucketIndex].video;
    }

    m_playHelper = std::make_unique<PlayHelper>(
        info, token.toStdString(), UserId, host,
        [this](CloudDisk::PlayState state, const FrameData& frame) { OnPlayFrame(state, frame); });
    PlayHelper::SetLogout([](int, const std::string& text) { qDebug() << "playHelper logout:" << text.c_str(); });
    if (info.recType == kKeepsMicrocosm)
        m_playHelper->MicrocosmPlay(m_microcosm);

    int result;
    // On the time line, playback begins at the offset last given to SetTimeLineOffset, by way of a
    // jump; otherwise it begins with a plain Play.
    if (m_timeLine) {
        m_playHelper->ChangeTimeLine(true);
        result = m_playHelper->Jump(m_timeLineOffset, 0);
    } else {
        result = m_playHelper->Play(false);
    }
    ReportStart(result, false);
}

void CloudDiskSystem::ReportStart(int result, bool continued)
{
    // A start the library refused is a failure the page has to hear of.
    if (result != PlayHelper::kPlayStarted) {
        emit sigPlayResult(false);
        return;
    }
    // Set before the signals, so that frames are accepted by the time listeners hear of the start.
    // The play timer runs until OnPlayFrame gets an ordinary frame or StopPlay ends it.
    m_playing = true;
    if (continued) {
        emit sigStartPlay();
        emit sigStartPlayTimer(kTimeoutMs);
    } else {
        emit sigStartPlayTimer(kTimeoutMs);
        emit sigStartPlay();
    }
    emit sigPlayResult(true);
}

void CloudDiskSystem::ContinuePlay(bool isTimeLine)
{
    if (!m_playHelper)
        return;
    m_timeLine = isTimeLine;
    if (m_currentFile.recType == kKeepsMicrocosm)
        m_playHelper->MicrocosmPlay(m_microcosm);
    ReportStart(m_playHelper->ContinuePlay(m_timeLine), true);
}

void CloudDiskSystem::StopPlay()
{
    emit sigStopPlayTimer();
    // The flags change at once on the calling thread, so OnPlayFrame drops frames even while the
    // library's own Stop is still queued for the worker. Clearing both pending marks keeps an
    // unfinished jump or speed change from blocking the next playback.
    m_playing = false;
    m_jumpPending = false;
    m_speedPending = false;
    WakePacing();
    if (!OnWorkerThread()) {
        // The library is driven from the worker thread only.
        QMetaObject::invokeMethod(this, [this] {
            if (m_playHelper)
                m_playHelper->Stop();
        });
        return;
    }
    if (m_playHelper)
        m_playHelper->Stop();
}

void CloudDiskSystem::Start()
{
    m_playing = true;
    emit sigDecFrameList();
}

void CloudDiskSystem::PlayAgain()
{
    Start();
}

void CloudDiskSystem::Stop()
{
    QMutexLocker locker(&m_lock);
    m_playing = false;
}

void CloudDiskSystem::MicrocosmPlay(bool isOpen)
{
    // Only stores the mode. The library is told at the next StartPlay or ContinuePlay of a type 3
    // recording, while pacing and ChangeSpeed use the new value from now on.
    m_microcosm = isOpen;
}

void CloudDiskSystem::IsTimeLine(bool isTimeLine)
{
    m_timeLine = isTimeLine;
    if (!OnWorkerThread()) {
        QMetaObject::invokeMethod(this, [this, isTimeLine] {
            if (m_playHelper)
                m_playHelper->ChangeTimeLine(isTimeLine);
        });
        return;
    }
    if (m_playHelper)
        m_playHelper->ChangeTimeLine(isTimeLine);
}

void CloudDiskSystem::SetTimeLineOffset(int offset)
{
    m_timeLineOffset = offset;
}

void CloudDiskSystem::onSigJump(int TimeOffset)
{
    if (!m_playHelper)
        return;
    // A jump also resumes acceptance of frames after a stop; those before the jump mark are still
    // dropped through m_jumpPending.
    m_playing = true;
    // Pending before the library restarts, so its jump mark cannot come first.
    m_jumpPending = true;
    WakePacing();
    m_playHelper->Jump(TimeOffset, 0);
}

void CloudDiskSystem::ChangeSpeed(double speed)
{
    if (!OnWorkerThread()) {
        QMetaObject::invokeMethod(this, [this, speed] { ChangeSpeed(speed); });
        return;
    }
    const double current = m_speed;
    if (speed == current)
        return;
    // The library takes part only in microcosm mode, and even there not for a change between 1.0
    // and 0.5. In the local cases the new speed acts through the pacing delay alone, and the
    // change is reported as finished at once.
    const bool localOnly = !m_microcosm || (current == 1.0 && speed == 0.5) || (current == 0.5 && speed == 1.0);
    if (localOnly) {
        m_speed = speed;
        m_jumpPending = false;
        emit sigChangeSpeedOver();
        return;
    }
    if (!m_playHelper)
        return;
    m_speed = speed;
    // Set before the library is called, so frames of the old speed are dropped until the speed
    // mark arrives in OnPlayFrame.
    m_speedPending = true;
    WakePacing();
    // The library takes whole speeds, and 0.5 would be cut to 0. Going from 4.0 to 0.5 therefore
    // sends 1 and leaves the halving to the pacing, while 1.0 to 2.0 sends 2.
    m_playHelper->ChangeSpeed(speed == 0.5 && current > 1.0 ? 1 : static_cast<int>(speed));
}

void CloudDiskSystem::PlayTimeOut()
{
    // Emitted instead of calling StopPlay, so the stop runs on this object's thread whichever
    // thread the timeout comes from.
    emit sigStopPlay();
    emit sigPlayResult(false);
}

void CloudDiskSystem::PaceWait(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_paceMutex);
    // The wait ends early only if the counter moves after this point. A wake that came before is
    // not remembered, and a spurious wake-up goes back to waiting for the rest of the time.
    const uint64_t generation = m_paceGeneration;
    m_paceWake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                        [&] { return m_paceGeneration != generation; });
}

void CloudDiskSystem::WakePacing()
{
    {
        // Counting under the mutex closes the gap between a waiter's check and its sleep, in which
        // a bare notify would be lost.
        std::lock_guard<std::mutex> lock(m_paceMutex);
        ++m_paceGeneration;
    }
    m_paceWake.notify_all();
}

void CloudDiskSystem::OnPlayFrame(CloudDisk::PlayState state, const FrameData& frame)
{
    // The marks are handled ahead of the filter below, because they are what lifts it. After a
    // jump, frames are dropped until the mark clears m_jumpPending.
    if (state == CloudDisk::kPlayJumpFrame) {
        m_jumpPending = false;
        emit sigJumpOver();
    } else if (state == CloudDisk::kPlaySpeedFrame) {
        m_speedPending = false;
        emit sigChangeSpeedOver();
    }
    if (m_jumpPending || m_speedPending || !m_playing)
        return;

    // The marked calls carry the same frame again as an ordinary one.
    if (state == CloudDisk::kPlayFrame && frame.type != -1) {
        // The first ordinary frame proves that the stream is alive and ends the start timeout; on
        // later frames the repeat changes nothing.
        emit sigStopPlayTimer();
        if (Device::IsVideoFrame(frame.type)) {
            // The delay is worked out from the gap to the previous video timestamp, so
            // m_lastVideoTime may only move on after this call. Audio frames are passed on without
            // waiting.
            const int delay = CloudPacing::VideoDelayMs(frame.timestamp, m_lastVideoTime, m_speed, m_microcosm);
            if (delay > 0)
                m_sleep(delay);
            m_videoDecoder.Enqueue(frame);
            m_lastVideoTime = frame.timestamp;
        } else if (Device::IsAudioFrame(frame.type)) {
            m_audioDecoder.Enqueue(frame);
        }
    }
    if (state == kStreamEnded) {
        emit sigPlayOver();
    } else if (state == CloudDisk::kPlayFinished) {
        // The end of a recording on the time line asks for the next one; a single recording ends
        // playback.
        if (m_timeLine) {
            qDebug() << "sigNextVideo";
            emit sigNextVideo(m_microcosm);
        } else {
            qDebug() << "not TimeLine video one over";
            emit sigPlayOver();
        }
    }
}

void CloudDiskSystem::onSigDecodedFrameV(const FrameData& frameData)
{
    QMutexLocker locker(&m_lock);
    // Kept for Screenshot, which may run on another thread; m_lock stops it from copying a
    // half-replaced picture.
    m_lastPicture = frameData;
    emit sigGotFrameV(frameData);
}

void CloudDiskSystem::onSigDecodedFrameA(const FrameData& frameData)
{
    QMutexLocker locker(&m_lock);
    // Sound is passed on at normal speed only; at any other speed the decoded audio is dropped.
    if (m_speed == 1.0)
        emit sigGotFrameA(frameData);
}

bool CloudDiskSystem::Screenshot()
{
    FrameData picture;
    {
        QMutexLocker locker(&m_lock);
        // Copied under the lock and converted outside it, so the slow JPEG writing does not hold
        // up the decoder slots.
        picture = m_lastPicture;
    }
    if (picture.data.empty())
        return false;
    const QImage image = PictureImage(picture);
    const QString folder = SavePaths::PictureFolder();
    QDir().mkpath(folder);
    const QString path = SaveName::Picture(folder, QString::number(m_currentDeviceId), QDateTime::currentDateTime());
    QImageWriter writer(path, "jpg");
    writer.setQuality(100);
    if (!image.isNull() && writer.write(image))
        emit sigGetScreenshotSuc(image);
    else
        qDebug() << "screenshot not written" << path << writer.errorString();
    // True means that there was a picture to take. Whether the file was written is told only by
    // sigGetScreenshotSuc.
    return true;
}
