/*
 * Downloads one recording at a time on a worker thread. For memory-card and cloud-storage
 * recordings a start slot makes a player and a writer, raises m_running and blocks while the frame
 * handler fills the file; an ending lowers the flag and the slot goes on. The cloud-disk slot
 * blocks in the transfer itself and gathers chunks in a buffer. m_lock guards the state that
 * slots, handlers and cancels share; signals are emitted and players stopped outside it. Whoever
 * takes a player or writer out of its map must release it.
 */
#include "DownloadSystem.h"

#include "CloudDiskMetaTypes.h"
#include "CloudStorageMetaType.h"
#include "LoginInfoMetaType.h"
#include "RecordFile.h"
#include "StallWatch.h"
#include "TFPlaybackSystem.h"

#include "account/Account.h"
#include "mp4/MP4Writter.h"

#include <QDebug>
#include <QFile>

#include <limits>
#include <memory>
#include <optional>

namespace TFCard = YK::Protocol::Device::TFCard;
namespace CloudDisk = YK::Protocol::CloudDisk;
namespace CloudStorage = YK::Protocol::CloudStorage;
using YK::Protocol::Account;
using YK::Protocol::Device::FrameData;
using YK::Protocol::Device::IsAudioFrame;
using YK::Protocol::Device::IsVideoFrame;
using YK::Utility::MP4Writter;

namespace {

constexpr int kDefaultFrameRate = 12;
constexpr auto kPollTime = std::chrono::milliseconds(500);
// Received chunks are small; the file takes them in blocks of this size.
constexpr int kDiskBlock = 1 << 20;

// The signals carry int sizes; the counts behind them are 64-bit.
int SignalSize(qint64 value)
{
    // A size of 3,000,000,000 is sent as 2,147,483,647 and a negative one as 0.
    return static_cast<int>(qBound<qint64>(0, value, std::numeric_limits<int>::max()));
}

// The writer's video type for a key frame that sets the file up, 0 for other frames.
int WriterVideoType(int frameType)
{
    switch (frameType) {
    case 0:
    case 50:
        return MP4Writter::VideoH264;
    case 40:
    case 52:
        return MP4Writter::VideoH265;
    default:
        return 0;
    }
}

// Sets type and size from a key frame that opens the file; false for any other frame.
bool SetVideoFrom(MP4Writter& writer, const FrameData& frame)
{
    const int videoType = WriterVideoType(frame.type);
    if (videoType == 0)
        return false;
    writer.SetVideoType(videoType);
    writer.SetWidth(frame.width);
    writer.SetHeight(frame.height);
    return true;
}

bool IsPanoramaFrame(int frameType)
{
    return frameType == 50 || frameType == 52;
}

const unsigned char* Bytes(const FrameData& frame)
{
    return reinterpret_cast<const unsigned char*>(frame.data.data());
}

int Length(const FrameData& frame)
{
    return static_cast<int>(frame.data.size());
}

// Sets the audio type from the first audio frame; the writer takes it only once the file exists.
void SetAudioFrom(MP4Writter& writer, const FrameData& frame)
{
    // A result of 0 leaves the audio type the writer was constructed with.
    if (const int audioType = RecordFile::WriterAudioType(frame.type)) {
        writer.SetAudioType(audioType);
        writer.SetAudioRateSelector(frame.audio16k);
    }
}

void RegisterMetaTypes()
{
    RegisterLoginInfoMetaTypes();
    RegisterCloudDiskMetaTypes();
    RegisterCloudStorageMetaTypes();
    qRegisterMetaType<TFCard::VideoInfo>("TFCard::VideoInfo");
    qRegisterMetaType<TFCard::VideoInfo>("YK::Protocol::Device::TFCard::VideoInfo");
    qRegisterMetaType<CloudStorage::VideoInfo>("YK::Protocol::CloudStorage::VideoInfo");
}

}  // namespace

DownloadSystem::DownloadSystem(QObject* parent) : QObject(parent)
{
    RegisterMetaTypes();
    m_stopObject = new StopNewTFDownload(m_running);
    m_thread.setObjectName(QStringLiteral("DownloadSystem"));
    m_thread.start(QThread::InheritPriority);
    moveToThread(&m_thread);
    // The stop object gets the player with the signal and so becomes responsible for it.
    connect(this, &DownloadSystem::sigStopTFDownload, m_stopObject, &StopNewTFDownload::StopTFDownload);
    // With this object as context the function runs on the worker's event loop, so only after the
    // start slot in progress has returned.
    connect(m_stopObject, &StopNewTFDownload::sigDelFile, this, [this](int downloadId) {
        MP4Writter* writer;
        {
            QMutexLocker locker(&m_lock);
            // take gives null when an ending has closed the writer already, so the file is closed
            // once.
            writer = m_writers.take(downloadId);
        }
        if (writer) {
            writer->Close();
            delete writer;
        }
        emit sigDelFile(downloadId);
    });
}

DownloadSystem::~DownloadSystem()
{
    // Set before anything is stopped, so starts still queued return at once and the waiting loop
    // ends even while frames arrive.
    m_closing = true;
    QList<TFCard::VideoPlayHelper*> tfPlayers;
    QList<CloudStorage::VideoPlayHelper*> cloudPlayers;
    {
        QMutexLocker locker(&m_lock);
        // From here on the frame handlers drop whatever the players still deliver.
        m_ended = true;
        m_stopMark = true;
        tfPlayers = m_tfPlayers.values();
        cloudPlayers = m_cloudPlayers.values();
        m_tfPlayers.clear();
        m_cloudPlayers.clear();
        for (CloudDisk::DownloadHelper* downloader : qAsConst(m_diskDownloaders))
            downloader->Stop();
    }
    // The players are deleted without the lock, since a final state delivered meanwhile makes the
    // handler take it.
    qDeleteAll(tfPlayers);
    qDeleteAll(cloudPlayers);
    // Wakes a start slot that waits for its player; without it, the thread would quit only after
    // that slot's next poll.
    m_running.Lower();
    m_thread.quit();
    m_thread.wait();
    // Players handed to the stop thread are released before it ends.
    QMetaObject::invokeMethod(m_stopObject, [] {}, Qt::BlockingQueuedConnection);
    delete m_stopObject;
    // By now neither the worker nor the stop object can touch a writer.
    qDeleteAll(m_writers);
}

void DownloadSystem::SetStallTime(std::chrono::milliseconds stallTime)
{
    // A download in progress keeps the time it read when its wait began; a new value counts from
    // the next one.
    m_stallMs = stallTime.count();
}

bool DownloadSystem::BeginDownload(int downloadId, const QString& filePath)
{
    // Starts still queued when the worker is torn down would write files nobody collects.
    if (m_closing)
        return false;
    {
        QMutexLocker locker(&m_lock);
        // A cancel that overtakes its start leaves its id here. The start uses the id up and
        // reports the file as deleted instead of running.
        if (!m_cancelledIds.remove(downloadId)) {
            m_stopMark = false;
            // Handlers compare their own id with this one, so late frames of an earlier player are
            // ignored.
            m_currentId = downloadId;
            m_filePath = filePath;
            return true;
        }
    }
    emit sigDelFile(downloadId);
    return false;
}

void DownloadSystem::StartTFDownload(bool isOled, YK::Protocol::Device::LoginInfo loginInfo, TFCard::VideoInfo info,
                                     QString filePath, int downloadId)
{
    if (!BeginDownload(downloadId, filePath))
        return;
    auto* player = new TFCard::VideoPlayHelper(
        info, [this, downloadId, isOled](TFCard::VideoPlayHelper::PlayState state, const FrameData& frame) {
            OnTFFrame(downloadId, isOled, state, frame);
        });
    {
        QMutexLocker locker(&m_lock);
        m_loginInfo = loginInfo;
        m_firstFrameTime = 0;
        // The seconds are widened before the multiplication, so long recordings do not overflow an
        // int; 90 s become 90000 ms.
        m_msTotal = static_cast<qint64>(info.lengthSec) * 1000;
        m_msSoFar = 0;
        // The state must be complete before Play, because frames can arrive as soon as the player
        // runs.
        BeginFrameDownload(downloadId, info.fileSize);
    }
    // Play runs before RunPlayer is entered, so the player is not in the map yet. A cancel in that
    // gap finds nothing to stop and is picked up by ApplyLateCancel.
    RunPlayer(downloadId, player, m_tfPlayers, player->Play() == TFCard::VideoPlayHelper::Started);
}

void DownloadSystem::StartCloudStorageDownload(QString token, int UserId, CloudStorage::VideoInfo info,
                                               YK::Protocol::Device::LoginInfo, QString filePath, int downloadId)
{
    if (!BeginDownload(downloadId, filePath))
        return;
    const std::string accessToken = token.toStdString();
    Account account(UserId, accessToken);
    // Nothing is open and the flag is not raised at this point, so a failure needs only its
    // signal.
    if (account.GetDiskHost().result != 0 || account.GetCloudPlaybackHost().result != 0) {
        emit sigDownloadFailed(downloadId);
        return;
    }
    auto* player = new CloudStorage::VideoPlayHelper(
        accessToken, UserId, account.cloudPlaybackHost(), info,
        [this, downloadId](CloudStorage::PlayState state, const FrameData& frame) {
            OnCloudStorageFrame(downloadId, state, frame);
        });
    {
        QMutexLocker locker(&m_lock);
        m_cloudInfo = info;
        // This stream's file times are counted up from 0 by the handler, not copied from the
        // frames.
        m_syntheticTime = 0;
        m_cloudFrameRate = kDefaultFrameRate;
        BeginFrameDownload(downloadId, info.size);
    }
    RunPlayer(downloadId, player, m_cloudPlayers, player->Play() == CloudStorage::VideoPlayHelper::PlayOk);
}

// The caller holds m_lock. Resets what both frame handlers share, for the one download that is
// current.
void DownloadSystem::BeginFrameDownload(int downloadId, qint64 byteTotal)
{
    m_firstVideo = true;
    m_firstAudio = true;
    m_byteTotal = byteTotal;
    m_bytesSoFar = 0;
    m_ended = false;
    // The stall clock starts now, so a player that never delivers a frame is given up as well.
    m_lastFrameAt = Clock::now();
    // The zeros and codec types are starting values; the handlers replace them from the first
    // suitable frames.
    m_writers.insert(downloadId, new MP4Writter(m_filePath.toUtf8().constData(), 0, 0, 0, MP4Writter::VideoH264,
                                               MP4Writter::AudioAac));
    // Raised before Play: an ending delivered while Play still runs would otherwise be
    // overwritten, and the slot would wait for an ending that has passed.
    m_running.Raise();
}

// Shared by both player kinds. It takes over the player: one that did not start is deleted here, a
// started one goes into the map, where a cancel can find it.
template <typename Player>
void DownloadSystem::RunPlayer(int downloadId, Player* player, QMap<int, Player*>& players, bool started)
{
    if (!started) {
        MP4Writter* writer;
        {
            QMutexLocker locker(&m_lock);
            // States that the unstarted player may still deliver are dropped from here on.
            m_ended = true;
            writer = m_writers.take(downloadId);
        }
        m_running.Lower();
        delete player;
        delete writer;
        emit sigDownloadFailed(downloadId);
        return;
    }
    {
        QMutexLocker locker(&m_lock);
        players.insert(downloadId, player);
    }
    // Must follow the insert, or a cancel that came during Play would again find no player.
    ApplyLateCancel(downloadId);
    WaitForPlayerEnd(downloadId);
}

void DownloadSystem::ApplyLateCancel(int downloadId)
{
    bool cancelled;
    {
        QMutexLocker locker(&m_lock);
        cancelled = m_cancelledIds.contains(downloadId);
    }
    // CancelDownload takes m_lock itself, so the test above has released it.
    if (cancelled)
        CancelDownload(downloadId);
}

// Blocks the worker until the download ends, stalls or the system closes, then deletes the player
// if nobody took it before. Blocking here is what keeps downloads one after another.
void DownloadSystem::WaitForPlayerEnd(int downloadId)
{
    const std::chrono::milliseconds stallTime = StallTime();
    // A stall time under half a second shortens the poll too; with 200 ms the check runs every 200
    // ms.
    const std::chrono::milliseconds pollTime = std::min<std::chrono::milliseconds>(kPollTime, stallTime);
    while (!m_running.WaitLowered(pollTime) && !m_closing) {
        bool stalled;
        {
            QMutexLocker locker(&m_lock);
            // With a stall time of 10 s and the last frame at 3.0 s, the first poll from 13.0 s on
            // gives up.
            stalled = Clock::now() - m_lastFrameAt >= stallTime;
        }
        if (stalled) {
            qWarning() << "download" << downloadId << "got no frame for" << stallTime.count() << "ms";
            GiveUpStalled(downloadId);
            break;
        }
    }
    // A player whose loop has ended is joined at once; a cancel or a failure took its player already.
    TFCard::VideoPlayHelper* tfPlayer;
    CloudStorage::VideoPlayHelper* cloudPlayer;
    {
        QMutexLocker locker(&m_lock);
        tfPlayer = m_tfPlayers.take(downloadId);
        cloudPlayer = m_cloudPlayers.take(downloadId);
    }
    // After a cancel or a stall both pointers are null, and deleting null does nothing.
    delete tfPlayer;
    delete cloudPlayer;
}

// Ends a download whose player has gone silent and hands the player to the stop thread.
void DownloadSystem::GiveUpStalled(int downloadId)
{
    TFCard::VideoPlayHelper* tfPlayer;
    CloudStorage::VideoPlayHelper* cloudPlayer;
    {
        QMutexLocker locker(&m_lock);
        // An ending can arrive between the stall test and this lock; it has been reported already
        // and wins.
        if (m_ended || m_currentId != downloadId)
            return;
        EndPlayerDownload(downloadId, Ending::Failed);
        tfPlayer = m_tfPlayers.take(downloadId);
        cloudPlayer = m_cloudPlayers.take(downloadId);
    }
    // Its final state reaches the handler as that of an ended download and is dropped.
    if (tfPlayer)
        ReleaseOnStopThread([tfPlayer] { delete tfPlayer; });
    if (cloudPlayer)
        ReleaseOnStopThread([cloudPlayer] { delete cloudPlayer; });
    ReportEnding(downloadId, Ending::Failed, 0);
    m_running.Lower();
}

void DownloadSystem::ReleaseOnStopThread(std::function<void()> release)
{
    // Queued calls run in order, so the destructor's blocking empty call comes after this release.
    QMetaObject::invokeMethod(m_stopObject, std::move(release), Qt::QueuedConnection);
}

// The caller holds m_lock. Closes the file, settles how the download really ended and returns
// that; the caller reports it after unlocking.
DownloadSystem::Ending DownloadSystem::EndPlayerDownload(int downloadId, Ending ending)
{
    // Later states of the same player are dropped, so one download is not ended twice by the
    // handlers.
    m_ended = true;
    // A cancel outranks both other endings, since stopping a player can look like a completion or
    // a failure.
    if (m_stopMark)
        ending = Ending::Cancelled;
    if (MP4Writter* writer = m_writers.take(downloadId)) {
        const int closed = writer->Close();
        delete writer;
        // A recording that gave no video frame made no file: nothing was downloaded.
        if (ending == Ending::Completed && closed != 0)
            ending = Ending::Failed;
    }
    // Only a failed file is removed here; for a cancelled one, sigDelFile tells the receivers.
    if (ending == Ending::Failed)
        QFile::remove(m_filePath);
    return ending;
}

// Called without m_lock, so a direct receiver may call back into this object.
void DownloadSystem::ReportEnding(int downloadId, Ending ending, qint64 total)
{
    switch (ending) {
    case Ending::Completed:
        // Progress is set to the full total first, because the last frame need not land exactly on
        // it.
        emit sigDownProgressChange(SignalSize(total), SignalSize(total), downloadId);
        emit sigDownloadOver(downloadId);
        break;
    case Ending::Cancelled:
        emit sigDelFile(downloadId);
        break;
    case Ending::Failed:
        emit sigDownloadFailed(downloadId);
        break;
    }
}

void DownloadSystem::Publish(int downloadId, const FrameOutcome& outcome)
{
    // A negative current means that the frame brought no progress.
    if (outcome.current >= 0)
        emit sigDownProgressChange(SignalSize(outcome.current), SignalSize(outcome.total), downloadId);
    if (outcome.ending) {
        ReportEnding(downloadId, *outcome.ending, outcome.total);
        // Lowered last: the worker may begin the next download at once, and this one's signals are
        // out by then.
        m_running.Lower();
    }
}

// Runs for each state the memory-card player delivers. It changes the shared state under the lock
// and only collects what to announce; Publish emits it afterwards.
void DownloadSystem::OnTFFrame(int downloadId, bool isOled, TFCard::VideoPlayHelper::PlayState state,
                               const FrameData& frame)
{
    FrameOutcome outcome;
    {
        QMutexLocker locker(&m_lock);
        if (m_ended || m_currentId != downloadId)
            return;
        const bool frameState =
            state == TFCard::VideoPlayHelper::Frame || state == TFCard::VideoPlayHelper::FirstFrameAfterJump;
        if (frameState && frame.type != -1) {
            // A frame of type -1 does not get here, so it does not count as a sign of life for the
            // stall watch.
            m_lastFrameAt = Clock::now();
            MP4Writter* writer = m_writers.value(downloadId);
            if (!writer)
                return;
            if (m_firstVideo) {
                // A frame that names no rate is taken as 12 pictures per second.
                writer->SetFrameRate(frame.frameRate != 0 ? frame.frameRate : kDefaultFrameRate);
                SetVideoFrom(*writer, frame);
                if (!isOled && IsPanoramaFrame(frame.type))
                    writer->SetPanoInfo(true, m_loginInfo.installMode, m_loginInfo.panoX, m_loginInfo.panoY,
                                        m_loginInfo.panoR, frame.timestamp);
                // Card timestamps need not start at 0, so the first one becomes the origin for
                // progress.
                m_firstFrameTime = frame.timestamp;
                m_firstVideo = false;
            } else if (m_firstAudio && IsAudioFrame(frame.type)) {
                m_firstAudio = false;
                SetAudioFrom(*writer, frame);
            }
            if (IsVideoFrame(frame.type))
                writer->WriteVideo(Bytes(frame), Length(frame), frame.timestamp);
            else if (IsAudioFrame(frame.type))
                writer->WriteAudio(Bytes(frame), Length(frame), frame.timestamp);
            if (isOled) {
                // For these recordings progress is measured in bytes, audio included; for the
                // others in milliseconds.
                m_bytesSoFar += Length(frame);
                outcome.current = m_bytesSoFar;
                outcome.total = m_byteTotal;
            } else {
                // With a first timestamp of 5000 and a current one of 65000, a 90 s recording
                // reports 60000 of 90000.
                m_msSoFar = frame.timestamp - m_firstFrameTime;
                outcome.current = m_msSoFar;
                outcome.total = m_msTotal;
            }
        } else if (state == TFCard::VideoPlayHelper::Ended) {
            outcome.ending = EndPlayerDownload(downloadId, Ending::Completed);
            // The total has to be in the unit the frames used, bytes or milliseconds, or the final
            // progress would jump.
            outcome.total = isOled ? m_byteTotal : m_msTotal;
        } else if (state < 0 && !m_stopMark) {
            // After a failed run the player starts the recording over, into the same file and
            // for ever when the stream breaks every time: a download is one run, and a broken
            // run fails it. The worker, woken by the ending, stops the player. (A cancel's stop
            // breaks the stream too: the cancel ends that download itself, once it has joined
            // the player.)
            qWarning() << "download" << downloadId << "player state" << state;
            outcome.ending = EndPlayerDownload(downloadId, Ending::Failed);
        }
    }
    Publish(downloadId, outcome);
}

// The counterpart for cloud storage. It differs in time and progress: file times are made from the
// frame rate, and progress is in bytes.
void DownloadSystem::OnCloudStorageFrame(int downloadId, CloudStorage::PlayState state, const FrameData& frame)
{
    FrameOutcome outcome;
    {
        QMutexLocker locker(&m_lock);
        if (m_ended || m_currentId != downloadId)
            return;
        if (state == CloudStorage::PlayStatePlaying && frame.type != -1) {
            m_lastFrameAt = Clock::now();
            MP4Writter* writer = m_writers.value(downloadId);
            if (!writer)
                return;
            if (m_firstVideo) {
                // The frame's own rate is used only when it carries no timestamp; otherwise 12 is
                // assumed.
                const int rate = frame.timestamp != 0 ? kDefaultFrameRate : frame.frameRate;
                // A rate of 0 would divide the synthetic time by zero.
                m_cloudFrameRate = rate > 0 ? rate : kDefaultFrameRate;
                if (SetVideoFrom(*writer, frame))
                    writer->SetFrameRate(m_cloudFrameRate);
                if (IsPanoramaFrame(frame.type))
                    writer->SetPanoInfo(true, m_cloudInfo.installMode, m_cloudInfo.panoX, m_cloudInfo.panoY,
                                        m_cloudInfo.panoR, frame.timestamp);
                m_firstVideo = false;
            } else if (m_firstAudio && IsAudioFrame(frame.type)) {
                m_firstAudio = false;
                SetAudioFrom(*writer, frame);
            }
            if (IsVideoFrame(frame.type)) {
                // At 12 pictures per second each video frame adds 83 ms, so the third is written
                // at 249. Fillers advance the time too, so the pictures after them keep their
                // place.
                m_syntheticTime += 1000 / m_cloudFrameRate;
                // One-byte frames are the stream's fillers, not pictures.
                if (Length(frame) != 1)
                    writer->WriteVideo(Bytes(frame), Length(frame), m_syntheticTime);
            } else if (IsAudioFrame(frame.type) && !m_firstAudio) {
                // Audio takes the time of the latest video frame. It is written only once its type
                // is set, so audio that opens the stream is left out.
                writer->WriteAudio(Bytes(frame), Length(frame), m_syntheticTime);
            }
            // Fillers and audio count as well, as the total is the size of the whole recording.
            m_bytesSoFar += Length(frame);
            outcome.current = m_bytesSoFar;
            outcome.total = m_byteTotal;
        } else if (state == CloudStorage::PlayStateEnd || state == CloudStorage::PlayStateFailed) {
            outcome.ending = EndPlayerDownload(
                downloadId, state == CloudStorage::PlayStateEnd ? Ending::Completed : Ending::Failed);
            outcome.total = m_byteTotal;
        }
    }
    Publish(downloadId, outcome);
}

// Fetches a file in one blocking transfer. The data callback gathers the bytes, while a cancel, a
// write error or the stall watch can stop the transfer; after Start returns, this slot alone
// decides the outcome and cleans up.
void DownloadSystem::StartCloudDiskDownload(QString token, int UserId, int downloadId, QString filePath,
                                            CloudDisk::VideoInfo info)
{
    if (!BeginDownload(downloadId, filePath))
        return;
    auto* file = new QFile(filePath);
    // A target that cannot be written fails before anything is asked of the service.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qWarning() << "open file failed" << file->errorString();
        delete file;
        emit sigDownloadFailed(downloadId);
        return;
    }
    qDebug() << "open file suc";

    const std::string accessToken = token.toStdString();
    Account account(UserId, accessToken);
    Account::ECSIP host;
    // The first request fills the host map. If the recording's bucket is missing from it, a second
    // request asks for that bucket, and the map is read again.
    bool hostFound = account.GetDiskHost().result == 0;
    if (hostFound) {
        auto hosts = account.diskHostMap();
        auto known = hosts.find(info.bucketIndex);
        if (known == hosts.end()) {
            hostFound = account.GetDiskHost(info.bucketIndex).result == 0;
            hosts = account.diskHostMap();
            known = hosts.find(info.bucketIndex);
            // A successful answer that still lacks the bucket counts as not found.
            hostFound = hostFound && known != hosts.end();
        }
        if (hostFound)
            host = known->second.download;
    }
    if (!hostFound) {
        qWarning() << "GetDiskHost failed";
        file->close();
        delete file;
        emit sigDownloadFailed(downloadId);
        return;
    }

    auto* downloader = new CloudDisk::DownloadHelper(info, accessToken, UserId, host);
    // A server that stops sending holds the queue until curl's own cap, half an hour: the
    // memory-card stall rule ends it instead. The stop only flags the transfer.
    const std::chrono::milliseconds stallTime = StallTime();
    auto watch = std::make_unique<StallWatch>(stallTime, [downloader] { downloader->Stop(); });
    // The callback holds a plain pointer to the watch, so the watch has to live until Start has
    // returned.
    downloader->SetCallback([this, downloadId, feed = watch.get()](char* data, unsigned int length,
                                                                  unsigned int current, unsigned int total) {
        feed->Feed();
        OnCloudDiskData(downloadId, data, length, current, total);
    });
    {
        QMutexLocker locker(&m_lock);
        m_diskFile = file;
        m_diskWriteFailed = false;
        m_diskBuffer.clear();
        m_diskBuffer.reserve(kDiskBlock);
        m_bytesSoFar = 0;
        // Registered before Start, so a cancel can reach the transfer while this thread is blocked
        // in it.
        m_diskDownloaders.insert(downloadId, downloader);
    }
    const int result = downloader->Start();
    // A stall seen after Start returned came too late to matter.
    const bool stalled = watch->Stalled();
    // The watch ends before the downloader is deleted, because its action calls Stop on it.
    watch.reset();
    if (stalled)
        qWarning() << "download" << downloadId << "got no bytes for" << stallTime.count() << "ms";
    bool stopped;
    bool complete;
    {
        QMutexLocker locker(&m_lock);
        // Taken out under the lock, so no cancel can pick up a pointer that is about to be
        // deleted.
        m_diskDownloaders.remove(downloadId);
        // Writes the last partial block; it needs m_diskFile and can still set the write failure
        // read below.
        FlushDiskBuffer();
        m_diskFile = nullptr;
        // A write error also stops the transfer, but it is a failure and must not pass for a
        // cancel.
        stopped = m_stopMark && !m_diskWriteFailed;
        m_stopMark = false;
        // Success from the transfer is not enough: with 10,000,000 bytes announced and 9,999,000
        // received, the file is removed and the download fails.
        complete = result == CloudDisk::DownloadHelper::kDownloadSuccess && !m_diskWriteFailed && !stalled &&
                   m_bytesSoFar >= static_cast<qint64>(info.sizeBytes);
    }
    delete downloader;
    file->close();
    if (stopped) {
        file->remove();
    } else if (complete) {
        const qint64 size = info.sizeBytes;
        emit sigDownProgressChange(SignalSize(size), SignalSize(size), downloadId);
        emit sigDownloadOver(downloadId);
    } else {
        qWarning() << "Download failed" << result;
        file->remove();
        emit sigDownloadFailed(downloadId);
    }
    delete file;
}

// Called for each received chunk while Start blocks the worker.
void DownloadSystem::OnCloudDiskData(int downloadId, const char* data, unsigned int length, unsigned int current,
                                     unsigned int total)
{
    {
        QMutexLocker locker(&m_lock);
        // After a write error the remaining chunks are dropped, though their progress is still
        // announced.
        if (m_diskFile && !m_diskWriteFailed) {
            m_diskBuffer.append(data, static_cast<int>(length));
            m_bytesSoFar += length;
            // Chunks of 16 KiB reach the disk 64 at a time, as one block of 1 MiB.
            if (m_diskBuffer.size() >= kDiskBlock && !FlushDiskBuffer()) {
                // The pointer is only borrowed from the map; the slot that made the downloader
                // deletes it.
                if (CloudDisk::DownloadHelper* downloader = m_diskDownloaders.value(downloadId))
                    downloader->Stop();
            }
        }
    }
    emit sigDownProgressChange(SignalSize(current), SignalSize(total), downloadId);
}

// The caller holds m_lock, and m_diskFile must be set while the buffer holds bytes. Returns false
// from the first failed write on.
bool DownloadSystem::FlushDiskBuffer()
{
    if (m_diskWriteFailed)
        return false;
    const qint64 size = m_diskBuffer.size();
    // A short write counts as a failure too, since the rest of the block is not tried again.
    if (size > 0 && m_diskFile->write(m_diskBuffer) != size) {
        // The disk refused the bytes: the file can no longer be whole.
        qWarning() << "write failed" << m_diskFile->errorString();
        m_diskWriteFailed = true;
    }
    m_diskBuffer.clear();
    return !m_diskWriteFailed;
}

// Finds the download in one of three maps and ends it in the way its kind needs. With no match
// only the id is kept, for a start that is still queued or under way.
void DownloadSystem::CancelDownload(int downloadId)
{
    QMutexLocker locker(&m_lock);
    // Stored under the same lock as the lookups, so a start sees either this id or its player is
    // found here.
    m_cancelledIds.insert(downloadId, true);
    if (TFCard::VideoPlayHelper* player = m_tfPlayers.value(downloadId)) {
        // Its end is reported and only the release is due: a cancel now would report the
        // finished download deleted.
        if (m_ended)
            return;
        // Set before the stop, so an ending the player delivers meanwhile is turned into a cancel.
        m_stopMark = true;
        // A player that tests false stays in the map, where the worker takes and deletes it after
        // its wait.
        if (!*player)
            return;
        // Out of the map before the lock is released, so the woken worker cannot delete it a
        // second time.
        m_tfPlayers.remove(downloadId);
        if (m_loginInfo.protocolVersion >= 3) {
            locker.unlock();
            // From protocol version 3 on, the stop object stops the player, so the calling thread
            // does not wait for it.
            emit sigStopTFDownload(player, downloadId);
            return;
        }
        // The final state reaches the handler during Stop, which must run without the lock.
        locker.unlock();
        player->Stop();
        delete player;
        locker.relock();
        // Null when the handler has closed the file during Stop.
        MP4Writter* writer = m_writers.take(downloadId);
        locker.unlock();
        if (writer) {
            writer->Close();
            delete writer;
        }
        // Only now may the worker go on, with the player joined and the file closed.
        m_running.Lower();
    } else if (CloudStorage::VideoPlayHelper* player = m_cloudPlayers.take(downloadId)) {
        // Set before Stop for the same reason as with a memory-card player.
        m_stopMark = true;
        locker.unlock();
        if (*player)
            player->Stop();
        delete player;
        locker.relock();
        m_ended = true;
        MP4Writter* writer = m_writers.take(downloadId);
        locker.unlock();
        m_running.Lower();
        // Nothing reported the cancel yet when the writer is still here.
        if (writer) {
            writer->Close();
            delete writer;
            emit sigDelFile(downloadId);
        }
    } else if (CloudDisk::DownloadHelper* downloader = m_diskDownloaders.value(downloadId)) {
        // Stop only flags the transfer; the blocked Start returns and removes the file.
        m_stopMark = true;
        // A stop that was not accepted takes the mark back, so the result of the transfer decides
        // how it ends.
        if (downloader->Stop() != CloudDisk::DownloadHelper::kDownloadSuccess)
            m_stopMark = false;
    }
}
