// The live previews of the preview page: which window a device from the tree goes to, the log-in
// outcome, the pictures, the failure buttons and their credential dialogs, lost sessions and the
// stops of one window, every window or an unbound device. The sessions are PreviewManager's; the
// page only asks it to start and stop them. GUI thread only.
#include "MainView.h"

#include "AudioInput.h"
#include "ChangeDevInfoView.h"
#include "LoginManager.h"
#include "MainViewLog.h"
#include "PreviewManager.h"
#include "PreviewPageTexts.h"
#include "PreviewWidget.h"
#include "SetPwdHintWidget.h"
#include "SetPwdView.h"
#include "SharedState.h"
#include "widgets/IButton.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QStackedLayout>
#include <QTimer>

using YK::Protocol::Device::FrameData;
using YK::Protocol::Device::Info;

namespace {

// A camera whose link went down is tried again this long after each failure, for this long
// after the loss; then the window shows the failure and waits for the user.
constexpr int kLostLinkPauseMs = 2000;
constexpr qint64 kLostLinkRetryMs = 60000;

// Counts milliseconds from its first call, so a single reading means nothing and just the
// difference of two does. One static clock serves all devices, which is why a time stored by
// OnReloginToPreview can be compared later in RetryLostLink.
qint64 LinkClock()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

}  // namespace

// Runs from InitPreviewPage once the windows and toolbar buttons exist, because it connects them
// by pointer. A second call would connect each handler again and run it twice per signal.
void MainView::ConnectLivePreview()
{
    // sigUpdateDeviceInfo carries the old user name as a std::string. Qt can queue an argument to
    // another thread only if its type is registered.
    qRegisterMetaType<std::string>("std::string");
    connect(m_loginManager.get(), &LoginManager::loginFinished, this,
            [this](bool isSuc, int devId, LoginManager::ResultType type) { OnDevLoginFinished(isSuc, devId, type); });
    PreviewManager* previews = m_previewManager.get();
    connect(previews, &PreviewManager::sigGotFrameV, this, &MainView::OnGotVideoFrame);
    connect(previews, &PreviewManager::sigReloginToPreview, this, &MainView::OnReloginToPreview);
    connect(previews, &PreviewManager::sigRecordStart, this, &MainView::OnRecordStarted);
    connect(previews, &PreviewManager::sigRecordFinish, this, &MainView::OnRecordFinished);
    connect(previews, &PreviewManager::sigDirNotExist, this, &MainView::OnRecordDirMissing);
    // A recording the disk could not take must not pass for saved.
    connect(previews, &PreviewManager::sigRecordWritten, this, [this](int, const QString&, bool written) {
        if (!written)
            ShowNotice(RecordFailureTexts::tr("录像未能保存!"));
    });
    connect(previews, &PreviewManager::sigGetScreenshotSuc, this, &MainView::OnScreenshotTaken);
    // Queued, so StopRecord runs from the event loop after the emitting code has returned and not
    // in the middle of it.
    connect(this, &MainView::sigStopRecord, previews, &PreviewManager::StopRecord, Qt::QueuedConnection);
    if (m_devListSystem) {
        connect(this, &MainView::sigUpdateDeviceInfo, m_devListSystem.get(), &DevListSystem::UpdateDeviceInfo);
        connect(m_devListSystem.get(), &DevListSystem::sigUpdateDeviceInfoFinsih, this,
                &MainView::OnUpdateDeviceInfoFinished);
        connect(m_devListSystem.get(), &DevListSystem::sigUnbindUserDevFinsih, this, &MainView::OnDevUnbound);
    }
    // The position in m_previewWindows is the window number used by the model and the sessions. It
    // is captured by value, so each button press reports its own window.
    for (int i = 0; i < m_previewWindows.size(); ++i) {
        PreviewWidget* window = m_previewWindows[i];
        connect(window, &PreviewWidget::sigFailedBtnPressed, this,
                [this, i](PreviewWidget::FailedType type) { OnFailedButtonPressed(i, type); });
        connect(window, &PreviewWidget::sigRestartPreview, this, &MainView::OnWindowRestartRequest);
    }
    connect(m_pauseButton, &QPushButton::clicked, this, &MainView::OnStopButtonClicked);
    connect(m_pauseButton, &QYkWidget::IButton::doubleClick, this, &MainView::OnStopButtonDoubleClicked);
    connect(m_recordButton, &QPushButton::clicked, this, &MainView::OnRecordClicked);
    connect(m_screenshotButton, &QPushButton::clicked, this, &MainView::OnScreenshotClicked);
}

// ---- starting ----

void MainView::OnDevStartPlay(Info& devInfo, int groupId)
{
    Q_UNUSED(groupId)
    m_previewPaused = false;
    // On the card-playback and cloud-record pages a start from the tree must not open a live
    // session behind the page shown. The device-info page is let through.
    const int stack = m_rightStack->currentIndex();
    if (stack == CardPlaybackPage || stack == CloudRecordPage)
        return;
    const Info info = devInfo;
    m_previewModel.UpdateDevice(info);

    // A device already in a window of the current page is just pointed out and focused; placing it
    // again would give one device two windows.
    const int here = m_previewModel.WindowOf(info.id);
    if (here >= 0) {
        m_previewWindows[here]->PlayingHere(m_curPreviewAreaMode);
        setCurPreviewAreaFocus(here);
        return;
    }
    const auto& pages = m_previewModel.Pages();
    for (auto page = pages.constBegin(); page != pages.constEnd(); ++page) {
        for (auto window = page->constBegin(); window != page->constEnd(); ++window) {
            if (window.value().id != info.id)
                continue;
            // The handlers behind the emits below change the model, so the page and window numbers
            // are copied out of the iterators first and the walk ends with the return.
            const int pageNum = page.key();
            const int windowNum = window.key();
            // The pause comes while the model still points at the old page, so the windows stopped
            // are those of that page. Setting the page then continues the sessions of the new one.
            emit sigPausePreview();
            m_previewModel.SetCurrentPage(pageNum);
            emit sigSetPreviewPage(pageNum);
            setCurPreviewAreaFocus(windowNum);
            m_previewWindows[windowNum]->PlayingHere(m_curPreviewAreaMode);
            return;
        }
    }
    AssignFocusedWindow(info);
}

// Puts a device that has no window yet into the focused one. An empty window is used as it is, an
// occupied one on a full last page leads to a new page, and in the other cases the present device
// is replaced.
void MainView::AssignFocusedWindow(const Info& info)
{
    // Kept in a member because OnNextPageClicked reads it later, to decide whether a refused page
    // turn must also drop the page added here.
    m_pageWasFull = m_previewModel.IsPageFull();
    const int oldDevice = m_previewModel.DeviceAt(m_curPreviewAreaFocus);
    if (oldDevice != 0) {
        // Both conditions are needed: with three pages, a full page 2 has its focused device
        // replaced, while a full page 3 gets a fourth page after it.
        if (m_pageWasFull && m_previewModel.CurrentPage() == m_previewModel.PageCount()) {
            OpenPageForNewDevice();
        } else {
            const int focus = m_curPreviewAreaFocus;
            // The replaced device's recording is saved, not lost with its session.
            if (m_recordingDevs.count(oldDevice) != 0)
                EndRecording(oldDevice);
            m_previewManager->StopDevicePreview(oldDevice);
            m_previewWindows[focus]->StopPlay();
            m_ptzDevices.remove(oldDevice);
            m_previewModel.ClearWindow(focus);
            SyncDevicePlacement();
            m_previewWindows[focus]->ClosePtz();
        }
    }
    // A new page opened for the device paused the pictures for the recordings' ends; the
    // device's own pictures must still reach its window.
    m_previewPaused = false;

    // Read again here, since opening a page has moved the focus to window 0.
    const int focus = m_curPreviewAreaFocus;
    // The device must be in the model before the log-in is sent. OnDevLoginFinished finds the
    // window through WindowOf and drops an answer for a device without one.
    m_previewModel.Place(focus, info);
    SyncDevicePlacement();
    emit sigDevLogin(info);
    PreviewWidget* window = m_previewWindows[focus];
    window->SetDeviceOnlineState(DeviceOnlineState(info.id));
    window->ShowConnecting();
    window->SetDeviceName(WindowTitleOf(info.id));

    // With the page now full there is no empty window to move on to, so the focus stays on the new
    // device.
    const int perPage = m_previewModel.WindowsPerPage();
    if (m_previewModel.WindowDevices().size() >= perPage)
        return;
    // Moves the focus to the next empty window, wrapping at the end, so that the next start from
    // the tree fills it. With 4 windows and the focus on 3, the steps try 0, 1 and 2.
    for (int step = 1; step < perPage; ++step) {
        const int next = (focus + step) % perPage;
        if (m_previewModel.DeviceAt(next) == 0) {
            setCurPreviewAreaFocus(next);
            return;
        }
    }
}

void MainView::OpenPageForNewDevice()
{
    // The page turn below goes through AskToStopRecordings, so running recordings are stopped
    // before it.
    if (!m_recordingDevs.empty())
        StopAllRecordings();
    m_previewModel.AddPage();
    setCurPreviewAreaFocus(0);
    // Emits the signal instead of calling click(), so OnNextPageClicked runs whatever state the
    // button is in; UpdatePageBar disables it on the last page, which is where this is called.
    emit m_nextPageButton->clicked();
}

// ---- log-in and pictures ----

void MainView::OnDevLoginFinished(bool isSuc, int devID, int errorType)
{
    // The card-playback tab's own search follows its log-in (its page handles it).
    if (m_rightStack->currentIndex() == CardPlaybackPage)
        return;
    // The mark is taken away by the answer itself, even if the window is gone by then. It
    // therefore covers one answer, and a later log-in of the device gets its own try without
    // password.
    const bool retried = m_blankPasswordRetries.remove(devID);
    const int window = m_previewModel.WindowOf(devID);
    if (window < 0)
        return;
    PreviewWidget* widget = m_previewWindows[window];
    qDebug() << devID << "SetDeviceOnlineState";
    widget->SetDeviceOnlineState(DeviceOnlineState(devID));
    if (isSuc) {
        // The log-in worked but the device has no password: the window offers to set one, and no
        // session is started until a later log-in succeeds with it.
        if (errorType == LoginManager::LoginNoPassword) {
            widget->SetFailedType(PreviewWidget::NoPassword, 0);
            return;
        }
        m_previewManager->StartPreview(window, m_loginManager->GetLoginInfo(devID));
        qDebug() << devID << "Preview" << true << "index" << window;
        return;
    }
    if (errorType == LoginManager::LoginFailed) {
        // True means another attempt is already scheduled, so the window keeps its present hint
        // instead of showing a failure between two attempts.
        if (RetryLostLink(devID))
            return;
        widget->SetFailedType(PreviewWidget::ConnectionFailed, m_curPreviewAreaMode);
        return;
    }
    // A device that is no longer in the list gets neither a further log-in nor a failure button.
    if (!IsDeviceListed(devID))
        return;
    const Info stored = m_previewModel.Devices().value(devID);
    // A stored password that is refused leads to one log-in with an empty one. If that is refused
    // too, retried is true and the window shows the failure. With no password stored the second
    // try would be the same as the first, so it is skipped.
    if (!retried && !stored.password.empty()) {
        // One silent try without password, on a copy: the stored password stays until the
        // user enters new credentials.
        Info blank = stored;
        blank.password.clear();
        m_blankPasswordRetries.insert(devID);
        emit sigDevLogin(blank);
        return;
    }
    if (errorType == LoginManager::LoginRefused)
        widget->SetFailedType(PreviewWidget::WrongCredentials, 0);
    else
        widget->SetFailedType(PreviewWidget::ConnectionFailed, m_curPreviewAreaMode);
}

bool MainView::IsDeviceListed(int devId) const
{
    // Counts devices, not groups: a list whose groups are all empty is treated like one that has
    // not been read.
    bool anyListed = false;
    for (const DevListSystem::Group& group : m_devList) {
        for (const Info& info : group.devList) {
            if (info.id == devId)
                return true;
            anyListed = true;
        }
    }
    // Before the device list is read, the page's own devices stand for it.
    return !anyListed && m_previewModel.Devices().contains(devId);
}

void MainView::OnGotVideoFrame(int areaIndex, int devID, FrameData& frameData)
{
    // Sessions can go on delivering while another page is shown or the previews are paused, so
    // such pictures are dropped here before anything is copied.
    if (m_rightStack->currentIndex() != PreviewPage || m_previewPaused || areaIndex < 0 ||
        areaIndex >= m_previewWindows.size())
        return;
    // A picture of a device that left the window on its way here is not drawn.
    if (m_previewModel.DeviceAt(areaIndex) != devID)
        return;
    // Done for the first picture alone, as MarkPreviewVideo also sets the focus again, which is
    // too much to repeat for each frame.
    if (!m_previewModel.VideoWindows().contains(areaIndex))
        MarkPreviewVideo(areaIndex);
    // Default view settings are filled in just where an entry is missing, so a mode already chosen
    // for the window survives the following pictures. StopPreviewWindow removes both entries, and
    // the next device begins with 0 and 100 again.
    if (!m_windowInstallMode.contains(areaIndex))
        m_windowInstallMode.insert(areaIndex, 0);
    if (!m_windowExpandMode.contains(areaIndex))
        m_windowExpandMode.insert(areaIndex, 100);
    PreviewWidget* window = m_previewWindows[areaIndex];
    // The one copy into the window's buffer.
    const QByteArray picture(reinterpret_cast<const char*>(frameData.data.data()), int(frameData.data.size()));
    window->SetDisplay(picture, frameData.width, frameData.height);
    window->SetDeviceOnlineState(DeviceOnlineState(devID));
    // The time shown comes from the counted seconds, not from the frames: 125 seconds give 2
    // minutes and 5 seconds.
    if (m_recordingDevs.count(devID) != 0) {
        const int seconds = m_recordingSeconds.value(devID);
        window->StartRecord(seconds / 60, seconds % 60);
    }
    // The camera controls are remembered by device, not by window, so they come back with the
    // picture after a restart or a move to another window.
    if (m_ptzDevices.contains(devID))
        window->OpenPtz();
    // No repaint of the main window here: the video widget schedules its own, and each hint
    // repaints itself when it changes. Repainting the whole page for every picture of every
    // window redrew every widget on it and sent the whole window's image to the compositor.
}

// ---- failure buttons and credentials ----

void MainView::OnFailedButtonPressed(int window, int type)
{
    const int devId = m_previewModel.DeviceAt(window);
    if (devId == 0)
        return;
    if (type == PreviewWidget::ConnectionFailed) {
        emit sigDevLogin(m_previewModel.Devices().value(devId));
        m_previewWindows[window]->ShowConnecting();
    } else if (type == PreviewWidget::WrongCredentials) {
        // One dialog serves all windows. While it is open, a press in another window brings it to
        // the front, and it stays tied to the window it was opened for.
        if (m_changeDevInfoView && m_changeDevInfoView->isVisible()) {
            m_changeDevInfoView->raise();
            return;
        }
        // The assignment lets go of the earlier, hidden dialog, and its connections go with it
        // when it is destroyed.
        m_changeDevInfoView = QSharedPointer<ChangeDevInfoView>::create(devId, this);
        PresentDialog(m_changeDevInfoView.data());
        connect(m_changeDevInfoView.data(), &ChangeDevInfoView::sigChangeDevInfo, this,
                [this, window](QString username, QString password) { OnChangeDevInfo(window, username, password); });
    } else if (type == PreviewWidget::NoPassword) {
        if (m_setPwdHint && m_setPwdHint->isVisible()) {
            m_setPwdHint->raise();
            return;
        }
        m_setPwdHint = QSharedPointer<SetPwdHintWidget>::create(this);
        PresentDialog(m_setPwdHint.data());
        connect(m_setPwdHint.data(), &SetPwdHintWidget::sigSetPwd, this, [this, window] { OnSetPwdHintAccepted(window); });
    }
}

void MainView::OnChangeDevInfo(int window, QString username, QString password)
{
    // The dialog does not block the page, so the window may have been emptied while it was open.
    // The same check opens the other dialog handlers.
    const int devId = m_previewModel.DeviceAt(window);
    if (devId == 0)
        return;
    Info info = m_previewModel.Devices().value(devId);
    info.userName = username.toStdString();
    info.password = password.toStdString();
    emit sigDevLogin(info);
    // The new credentials are kept at once, without waiting for the log-in's answer. If they are
    // wrong, the window offers the same dialog again.
    StoreDeviceRecord(info);
    m_previewWindows[window]->ShowConnecting();
}

// Brings the page's model, the list held here and the list of m_devListSystem to the same record,
// so that a later start from the tree uses the new credentials.
void MainView::StoreDeviceRecord(const Info& info)
{
    m_previewModel.UpdateDevice(info);
    bool changed = false;
    for (DevListSystem::Group& group : m_devList) {
        for (Info& listed : group.devList) {
            if (listed.id == info.id) {
                // Just the user name and password decide whether the list is touched, but then the
                // whole record is replaced.
                if (listed.userName != info.userName || listed.password != info.password) {
                    listed = info;
                    changed = true;
                }
                // Leaves the inner loop alone: a device can be listed in more than one group, and
                // each copy has to be updated.
                break;
            }
        }
    }
    if (changed && m_devListSystem && m_devListSystem->devList() != m_devList)
        m_devListSystem->setDevList(m_devList);
}

void MainView::OnSetPwdHintAccepted(int window)
{
    const int devId = m_previewModel.DeviceAt(window);
    if (devId == 0)
        return;
    if (m_setPwdView && m_setPwdView->isVisible()) {
        m_setPwdView->raise();
        return;
    }
    const Info info = m_previewModel.Devices().value(devId);
    m_setPwdView = QSharedPointer<SetPwdView>::create(QString::fromStdString(info.userName), this, false);
    PresentDialog(m_setPwdView.data());
    m_setPwdView->raise();
    connect(m_setPwdView.data(), &SetPwdView::sigSetPwd, this,
            [this, window](QString username, QString password) { OnSetDevicePassword(window, username, password); });
}

void MainView::OnSetDevicePassword(int window, QString username, QString password)
{
    const int devId = m_previewModel.DeviceAt(window);
    if (devId == 0)
        return;
    Info info = m_previewModel.Devices().value(devId);
    // Saved before the record is overwritten, because the request has to name the present user
    // along with the new one.
    const std::string oldUsername = info.userName;
    info.userName = username.toStdString();
    info.password = password.toStdString();
    // The new credentials wait in the model during the write. OnUpdateDeviceInfoFinished reads
    // them back from there for the log-in, or overwrites them if the write failed.
    m_previewModel.UpdateDevice(info);
    // Set before the signal goes out, so that even an answer arriving during the emit is
    // recognised. It holds one device, so one write is followed at a time.
    m_setPwdDevice = devId;
    emit sigUpdateDeviceInfo(devId, username, password, oldUsername);
}

void MainView::OnUpdateDeviceInfoFinished(bool isSuc, int devId)
{
    // The answered device's window, wherever the focus went during the write.
    if (devId != m_setPwdDevice)
        return;
    // Cleared first, so a second report for the same write is ignored.
    m_setPwdDevice = 0;
    if (m_setPwdView)
        m_setPwdView->ConfigFinish(isSuc);
    Info info = m_previewModel.Devices().value(devId);
    const int window = m_previewModel.WindowOf(devId);
    // The record is logged in and stored even if the device has lost its window meanwhile; just
    // the hint needs a window.
    if (isSuc) {
        emit sigDevLogin(info);
        if (window >= 0)
            m_previewWindows[window]->ShowConnecting();
        StoreDeviceRecord(info);
        return;
    }
    // The model must not keep credentials the device did not take, so its record goes back to
    // admin without password. m_devList is left alone, as the new ones were not written there.
    info.userName = "admin";
    info.password.clear();
    m_previewModel.UpdateDevice(info);
}

// ---- lost sessions and restarts ----

void MainView::OnReloginToPreview(int devId)
{
    // The time of the first loss is kept. Repeated reports must not move it, or the retries would
    // not run out; the entry goes with the first picture, a stop or the end of the retry time.
    if (!m_lostLinks.contains(devId))
        m_lostLinks.insert(devId, LinkClock());
    const int window = m_previewModel.WindowOf(devId);
    if (window >= 0) {
        // Parked and not cleared: the device has to stay known to the window, so that
        // sigContinuePreview below can start it there again.
        m_previewModel.ParkWindow(window);
        m_previewManager->StopPreview(window);
        m_previewWindows[window]->StopPlay();
        SyncDevicePlacement();
    }
    const int focus = m_curPreviewAreaFocus;
    emit sigContinuePreview();
    // Continuing walks the focus over the restarted windows; it stays where the user left it.
    if (m_curPreviewAreaFocus != focus)
        setCurPreviewAreaFocus(focus);
}

// Returns true if another log-in has been scheduled, and the caller then leaves the window as it
// is. A device without a recorded loss gets false, so a first connection that fails is shown at
// once.
bool MainView::RetryLostLink(int devId)
{
    const auto lost = m_lostLinks.find(devId);
    if (lost == m_lostLinks.end())
        return false;
    // For a loss recorded at 10000, a failure at 69000 is tried again (59000 have passed) and one
    // at 71000 is not. Erasing the entry makes later failures ordinary ones and lets a new loss
    // begin a full period.
    if (LinkClock() - lost.value() > kLostLinkRetryMs || m_previewModel.WindowOf(devId) < 0) {
        m_lostLinks.erase(lost);
        return false;
    }
    // With this as its context, the timer does not fire once the main window has been destroyed.
    QTimer::singleShot(kLostLinkPauseMs, this, [this, devId] {
        // Looked up again rather than captured, as the device may have changed windows during the
        // pause.
        const int window = m_previewModel.WindowOf(devId);
        // The user stopped or replaced the window meanwhile: nothing to reconnect.
        if (!m_lostLinks.contains(devId) || window < 0) {
            m_lostLinks.remove(devId);
            return;
        }
        emit sigDevLogin(m_previewModel.Devices().value(devId));
        m_previewWindows[window]->ShowConnecting();
    });
    return true;
}

void MainView::OnWindowRestartRequest(int window)
{
    // Just a window that has shown video can be restarted; this also keeps empty windows from
    // sending a log-in with a blank record.
    if (window < 0 || window >= m_previewWindows.size() || !m_previewModel.VideoWindows().contains(window))
        return;
    emit sigDevLogin(m_previewModel.Devices().value(m_previewModel.DeviceAt(window)));
    m_previewWindows[window]->ShowConnecting();
}

// ---- stopping ----

void MainView::StopPreviewWindow(int window)
{
    // Read before ClearWindow empties the entry, since the device's session, lost link and camera
    // controls are all dropped by this id. An empty window gives 0, and the removals then find
    // nothing.
    const int devId = m_previewModel.DeviceAt(window);
    if (devId != 0)
        m_previewManager->StopDevicePreview(devId);
    m_lostLinks.remove(devId);
    m_previewManager->StopPreview(window);
    m_previewWindows[window]->StopPlay();
    m_ptzDevices.remove(devId);
    m_previewModel.ClearWindow(window);
    m_windowInstallMode.remove(window);
    m_windowExpandMode.remove(window);
    SyncDevicePlacement();
    m_previewWindows[window]->ClosePtz();
    // The window stopped gets the focus, even when the stop came from the tree and another one had
    // it, so the next device started goes there.
    setCurPreviewAreaFocus(window);
}

void MainView::EndWindowIntercom(int window)
{
    // Makes the call harmless for a window without intercom, so callers need not check first.
    if (!m_talkWindows.contains(window))
        return;
    m_previewWindows[window]->StopIntercom();
    m_talkWindows.remove(window);
    emit sigStopAreaIntercom(window);
}

void MainView::OnDevStopPlay(Info& devInfo, int groupId)
{
    Q_UNUSED(groupId)
    m_previewPaused = false;
    // The id is copied because the answer to the question may come after this function has
    // returned, when the caller's devInfo need not exist any more.
    const int devId = devInfo.id;
    if (m_recordingDevs.count(devId) == 0) {
        OnDevStopConfirmed(devId);
        return;
    }
    AskRecordingQuestion([this, devId] {
        // A recording that is still too short cancels the stop as a whole: neither the recording
        // nor the preview ends.
        if (RecordingTooShort({devId}))
            return;
        OnDevStopConfirmed(devId);
    });
}

void MainView::OnDevStopConfirmed(int devId)
{
    // Comes first, so that a reconnect still waiting in RetryLostLink finds no entry and does not
    // start the device again after the stop.
    m_lostLinks.remove(devId);
    if (m_recordingDevs.count(devId) != 0)
        EndRecording(devId);
    const int window = m_previewModel.WindowOf(devId);
    if (window >= 0)
        StopPreviewWindow(window);
}

void MainView::OnStopButtonClicked()
{
    m_previewPaused = false;
    const int devId = m_previewModel.DeviceAt(m_curPreviewAreaFocus);
    if (devId == 0)
        return;
    if (m_recordingDevs.count(devId) == 0) {
        OnStopWindowConfirmed();
        return;
    }
    AskRecordingQuestion([this, devId] {
        if (RecordingTooShort({devId}))
            return;
        // A click on the record button stops the focused device's recording, as always.
        if (m_recordButtonOn)
            m_recordButton->click();
        // Comes after the record button's click, because that click needs the device to be still
        // in the focused window, and this call empties it.
        OnStopWindowConfirmed();
    });
}

void MainView::OnStopWindowConfirmed()
{
    // Copied, so that the intercom and the preview are ended for the same window even if a handler
    // moves the focus in between.
    const int focus = m_curPreviewAreaFocus;
    m_talkButton->SetImageIndex(0);
    EndWindowIntercom(focus);
    if (m_audioInput)
        m_audioInput->Stop();
    StopPreviewWindow(focus);
}

void MainView::OnStopButtonDoubleClicked()
{
    AskToStopRecordings([this] { OnStopAllConfirmed(); }, true);
}

void MainView::OnStopAllConfirmed()
{
    // Takes a copy of the window numbers. The model itself stays filled during the loop, as
    // DeviceAt is still needed to drop each device's camera controls.
    const auto windows = m_previewModel.WindowDevices().keys();
    for (int window : windows) {
        m_previewManager->StopPreview(window);
        m_previewWindows[window]->StopPlay();
        m_ptzDevices.remove(m_previewModel.DeviceAt(window));
        m_windowInstallMode.remove(window);
        m_windowExpandMode.remove(window);
        m_previewWindows[window]->ClosePtz();
    }
    // keys() returns a copy, which matters because EndWindowIntercom removes entries from
    // m_talkWindows during the loop.
    for (int window : m_talkWindows.keys())
        EndWindowIntercom(window);
    if (m_audioInput)
        m_audioInput->Stop();
    m_talkButton->SetImageIndex(0);
    // Devices on the other pages go too, not just those stopped above. A reconnect still pending
    // in RetryLostLink then finds no window and gives up by itself.
    m_previewModel.Clear();
    SyncDevicePlacement();
    UpdatePageBar();
    setCurPreviewAreaFocus(0);
    emit sigRefreshPreviewPage();
}

void MainView::OnDevUnbound(bool isSuc, int devId)
{
    Q_UNUSED(isSuc)
    m_previewModel.ForgetDevice(devId);
    // Stops by device id, which does not depend on the device having a window on the current page.
    m_previewManager->StopDevicePreview(devId);
    m_ptzDevices.remove(devId);
    m_loginManager->RemoveLoginInfo(devId);
    const int window = m_previewModel.WindowOf(devId);
    if (window >= 0)
        StopPreviewWindow(window);
    // StopPreviewWindow rebuilds this map, but it does not run for a device without a window, so
    // the entry is also taken out directly.
    g_devPreviewArea.remove(devId);
    m_recordButton->SetImageIndex(0);
    m_recordButtonOn = false;
    if (m_recordingDevs.count(devId) != 0) {
        m_previewManager->StopRecord(devId);
        m_recordingDevs.erase(devId);
    }
    // Its count goes with the recording, so it cannot hold up a later "all" action.
    m_recordingSeconds.remove(devId);
}
