#pragma once
// Live preview: one session per preview window, each showing one device's live stream.
// The library's receive threads hand raw frames to the frame callback, which only sorts
// them into the session's decoders and, while the device is recorded, into its record
// list; decoded pictures and sound come back on the manager's own thread. Sound leaves
// as signals from there; pictures go through a mailbox that keeps each window's newest
// one for the showing thread, so a slow painter never builds a backlog. Stopped sessions go to the release thread, which stops their streams away
// from the GUI thread. Recording is the LiveRecorder's, which the manager feeds.
#include "FrameDataMetaType.h"
#include "PreviewSession.h"
#include "RecordLimits.h"
#include "devicepreview/PreviewHelper.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <functional>
#include <memory>

class LiveRecorder;
class PictureMailbox;

class PreviewManager : public QObject {
    Q_OBJECT

public:
    enum State { Connecting = 0, StartFailed = 1, FirstPicture = 2, Stopped = 3 };
    Q_ENUM(State)

    using PreviewHelper = YK::Protocol::Device::PreviewHelper;
    using LoginInfo = YK::Protocol::Device::LoginInfo;
    using FrameData = YK::Protocol::Device::FrameData;
    // Makes the preview object of a session; tests give their own.
    using PreviewFactory =
        std::function<QSharedPointer<PreviewHelper>(const LoginInfo&, PreviewHelper::FrameCallback)>;

    // Stopped sessions waiting for their stream to be stopped. Each stream is stopped here,
    // never on the thread that ended its session.
    class ReleaseThread : public QThread {
    public:
        // Any thread.
        void Append(const PreviewSession& session);
        // Any thread. Sessions still waiting.
        int Pending();
        // Owner thread. Stops what still waits at once, then ends the thread and joins it.
        void Finish();

    protected:
        void run() override;

    private:
        QMutex m_lock;  // guards m_sessions and m_finishing
        QWaitCondition m_wake;
        QList<PreviewSession> m_sessions;
        bool m_finishing = false;
    };

    // GUI thread. factory: empty for the device library's PreviewHelper.
    explicit PreviewManager(PreviewFactory factory = {});
    // GUI thread, at program end. Streams are stopped on the release thread, recordings
    // waiting to be written are written.
    ~PreviewManager() override;

    // GUI thread. Returns at once: the device's stream opens on a start thread, and a
    // failed start is reported as sigPreview StartFailed. Stopping the window or the device
    // before the stream is open ends the start.
    void StartPreview(int areaIndex, const LoginInfo& info);
    // GUI thread. Ends the window's session; nothing happens without one.
    void StopPreview(int areaIndex);
    // GUI thread. Ends the device's session; nothing happens without one.
    void StopDevicePreview(int devId);
    // GUI thread. Returns at once: the device's stream reopens on a start thread
    // (sigRestartPreview when it runs, sigPreview StartFailed when it does not). 0 when the
    // restart was begun, -1 without a session.
    int Restart(int devId);
    // GUI thread. direction 0 left, 1 right, 2 up, 3 down; others send nothing.
    void PTZTurn(int devId, int direction);
    // GUI thread.
    void SetReverse(int devId);
    // GUI thread.
    void SetColor(int areaIndex, YK::Protocol::Device::ColorCtrl value);
    // GUI thread.
    void SetLight(int areaIndex, YK::Protocol::Device::LightCtrl value);
    // Any thread. The window whose session shares the device's preview object, -1 when none.
    int AreaOfDevice(int devId);
    // Any thread. The device whose session shares the window's preview object, -1 when none.
    int DeviceOfArea(int areaIndex);
    // Any thread. A session whose stream is still opening counts only once it is open.
    bool HasAreaSession(int areaIndex);
    // Any thread. Starts whose stream is still opening.
    int PendingStarts();
    // Any thread.
    bool HasDeviceSession(int devId);
    // Any thread.
    static bool IsVideoFrameType(int type);

    // GUI thread. Starts recording the device shown in window areaIndex.
    void StartRecord(int devId, int areaIndex);
    // GUI or manager thread. Ends the device's recording; its last file is written on the
    // writer thread (sigRecordWritten tells when).
    void StopRecord(int devId);
    // GUI thread. A JPEG of the window's last picture in the picture folder; true when
    // it was written.
    bool Screenshot(int areaIndex, int devId);
    // GUI thread. The same for the device of info, into dir (the picture folder when empty).
    bool Screenshot(int areaIndex, const YK::Protocol::Device::Info& info, const QString& dir);

    // GUI thread, before recordings start. The bounds of a segment held in memory.
    void SetRecordLimits(const RecordLimits& limits);

    // Any thread. Release thread's backlog, for tests.
    int PendingReleases();
    // Any thread. Picture deliveries queued to the showing thread, at most one per window.
    int QueuedPictureDeliveries();
    // Any thread. Frames waiting in the device's video decoder, for tests; 0 without a session.
    int QueuedVideoFrames(int devId);

signals:
    void sigPreview(int areaIndex, int devID, PreviewManager::State state);
    // sigGotFrameV and sigTimeChanged come on the thread that made the manager, the newest
    // picture of a window only: one arriving while the previous waits to be taken replaces
    // it. The picture is the window's last one, kept for screenshots: receivers read it only.
    void sigTimeChanged(QString time, int areaIndex);
    void sigGotFrameV(int areaIndex, int devID, YK::Protocol::Device::FrameData& frameData);
    void sigGotFrameA(int areaIndex, int devID, YK::Protocol::Device::FrameData& frameData);
    void sigRestartPreview();
    void sigReloginToPreview(int devId);
    void sigGetScreenshotSuc(int areaIndex, QImage& img);
    void sigRecordFinish(int devId, QImage image);
    void sigRecordStart(int devId);
    void sigStartAutoRecord(int devId);
    void sigDirNotExist();
    // A record file was written (fileName) or none could be (fileName empty).
    void sigRecordWritten(int devId, QString fileName, bool isSuc);

private:
    // Library threads.
    void OnFrame(int devId, quint64 serial, const FrameData& frame);
    // Manager thread.
    void OnPicture(int areaIndex, int devId, const FrameDecoder* source, SharedFrame& picture);
    void OnSound(int areaIndex, int devId, const FrameDecoder* source, FrameData& sound);
    void OnSegmentReady(int devId);
    // Takes the session of the window (or, with areaIndex -1, of the device) out of the
    // maps and hands it on; nothing when there is none.
    void StopSession(int areaIndex, int devId);
    // Start thread. The blocking part of StartPreview for the start serial.
    void OpenStream(quint64 serial, bool hd);
    // Start thread. The blocking part of Restart.
    void ReopenStream(int devId, quint64 serial, QSharedPointer<PreviewHelper> preview, bool hd);
    // Any thread, without m_lock. Ends the sessions' decoders and hands their preview
    // objects to the release thread.
    void Release(QList<PreviewSession>& copies);

    const PreviewFactory m_factory;

    // Guards every map and the flags of the sessions below; taken before the recorder's
    // and the mailbox's locks, never while holding them.
    QMutex m_lock;
    QMap<int, PreviewSession> m_areaSessions;
    QMap<int, PreviewSession> m_devSessions;
    // Starts whose stream is opening, by serial: the window, the record and the session to be.
    struct PendingStart {
        int areaIndex = -1;
        LoginInfo info;
        PreviewSession session;
    };
    QMap<quint64, PendingStart> m_pendingStarts;
    QMap<int, LoginInfo> m_devLogins;
    QMap<int, LoginInfo> m_areaLogins;
    // By window. Shared with the receivers of sigGotFrameV and never changed once stored.
    QMap<int, QSharedPointer<FrameData>> m_lastPictures;
    quint64 m_lastSerial = 0;
    quint64 m_lostWhileStarting = 0;  // serial of a stream lost before its session was stored

    ReleaseThread m_releaseThread;
    // Runs the blocking starts and restarts, so neither the GUI thread nor the picture
    // thread waits on a device.
    QThreadPool m_startThreads;
    std::unique_ptr<LiveRecorder> m_recorder;
    // Lives on the thread that made the manager, which takes the pictures from it.
    std::unique_ptr<PictureMailbox> m_mailbox;
    QThread m_worker;
};
