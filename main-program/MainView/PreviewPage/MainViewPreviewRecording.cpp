// Recording the focused window's device and taking its pictures: the record button's checks,
// the 10-second rule, the finishes and the toasts. The files are PreviewManager's. GUI thread only.
#include "MainView.h"

#include "AddDevHint.h"
#include "DiskSpace.h"
#include "PreviewManager.h"
#include "PreviewPageTexts.h"
#include "PreviewWidget.h"
#include "SavePaths.h"
#include "TextHintWidget.h"
#include "widgets/IButton.h"

#include <QDebug>
#include <QDir>
#include <QUrl>

namespace {
using LiveText = LivePreviewTexts;

// The checks compare with less-than, so a count of 9 still refuses a stop and 10 lets it through.
constexpr int kMinimumRecordSeconds = 10;
constexpr double kMinimumFreeGiB = 0.1;

// The setting is held as a URL, so it goes through toLocalFile() before QDir can look for the
// folder on disk.
bool RecordFolderExists()
{
    return QDir(QUrl(SavePaths::RecordPathUrl()).toLocalFile()).exists();
}
}  // namespace

void MainView::ShowNotice(const QString& text)
{
    m_noticeHint->SetHint(QStringLiteral(":/UI/tiips_icon_cancel.png"), text);
    CentreInWindow(m_noticeHint);
    m_noticeHint->raise();
    m_noticeHint->ShowHint();
}

// An empty list means every device with a running count; listed devices without a count are passed
// over. With counts of 12 for device 5 and 4 for device 7, device 7 brings up the hint and the
// answer is true.
bool MainView::RecordingTooShort(const QList<int>& devIds)
{
    const QList<int> checked = devIds.isEmpty() ? m_recordingSeconds.keys() : devIds;
    for (int devId : checked) {
        if (m_recordingSeconds.contains(devId) && m_recordingSeconds.value(devId) < kMinimumRecordSeconds) {
            ShowRecordMinHint();
            return true;
        }
    }
    return false;
}

void MainView::OnRecordClicked()
{
    const int devId = m_previewModel.DeviceAt(m_curPreviewAreaFocus);
    if (devId == 0)
        return;
    if (!m_recordButtonOn) {
        if (!RecordFolderExists()) {
            ShowNotice(LiveText::tr("路径不存在!"));
            return;
        }
        // An unknown figure does not refuse a recording.
        const auto freeGiB = DiskSpace::FreeGiB(SavePaths::RecordFolder());
        if (freeGiB && *freeGiB < kMinimumFreeGiB) {
            ShowNotice(LiveText::tr("保存录像磁盘低于100M"));
            return;
        }
        // OnRecordFinished returns at once while this flag is set, so it is cleared before a
        // recording whose finish must be handled.
        m_previewPaused = false;
        m_recordButton->SetImageIndex(1);
        AddRecording(devId);
        m_previewManager->StartRecord(devId, m_curPreviewAreaFocus);
        m_recordButtonOn = true;
        return;
    }
    // A device without a count reads as 0 here, so its stop is refused as too short.
    if (m_recordingSeconds.value(devId) < kMinimumRecordSeconds) {
        ShowRecordMinHint();
        return;
    }
    m_recordingSeconds.remove(devId);
    m_recordButton->SetImageIndex(0);
    m_recordButtonOn = false;
    if (m_recordingDevs.count(devId) != 0) {
        m_recordingDevs.erase(devId);
        emit sigStopRecord(devId);
    }
}

// Makes no ten-second check of its own; RecordingTooShort is the place for that. The record button
// is shared by the windows, so it is reset only when the focused one shows this device.
void MainView::EndRecording(int devId)
{
    m_recordingSeconds.remove(devId);
    m_recordingDevs.erase(devId);
    emit sigStopRecord(devId);
    if (m_previewModel.DeviceAt(m_curPreviewAreaFocus) == devId) {
        m_recordButton->SetImageIndex(0);
        m_recordButtonOn = false;
    }
}

void MainView::OnRecordStarted(int devId)
{
    qDebug() << "record started" << devId;
    const int window = m_previewModel.WindowOf(devId);
    // A negative index means that no window shows the device, so there is nothing to mark.
    if (window >= 0)
        m_previewWindows[window]->StartRecord();
}

void MainView::OnRecordFinished(int devId, QImage image)
{
    if (m_previewPaused)
        return;
    const auto windows = m_previewModel.VideoWindows();
    for (auto it = windows.constBegin(); it != windows.constEnd(); ++it) {
        qDebug() << "sigRecordFinish:" << it.value() << devId;
        if (it.value() != devId)
            continue;
        PreviewWidget* window = m_previewWindows[it.key()];
        // Without the folder the window stops with no picture to show. The break leaves only the
        // loop, so the list signal below still goes out.
        if (!RecordFolderExists()) {
            window->StopRecord();
            break;
        }
        window->StopRecord(image, m_curPreviewAreaMode);
        // The button speaks for the focused window alone; a finish in another window must not
        // switch it off.
        if (it.key() == m_curPreviewAreaFocus) {
            m_recordButton->SetImageIndex(0);
            m_recordButtonOn = false;
        }
        m_recordingDevs.erase(devId);
        // A recording the manager ended by itself leaves no count behind.
        m_recordingSeconds.remove(devId);
    }
    emit sigGetMyVideoList();
}

void MainView::OnRecordDirMissing()
{
    ShowNotice(LiveText::tr("路径不存在!"));
}

void MainView::OnScreenshotClicked()
{
    const int focus = m_curPreviewAreaFocus;
    const int devId = m_previewModel.DeviceAt(focus);
    if (devId == 0)
        return;
    m_previewManager->Screenshot(focus, m_previewModel.Devices().value(devId), QString());
}

void MainView::OnScreenshotTaken(int areaIndex, QImage& img)
{
    emit sigGetMyPicList();
    // The index is checked before it reaches the window list; the picture list has been refreshed
    // by then, whatever the index.
    if (areaIndex >= 0 && areaIndex < m_previewWindows.size())
        m_previewWindows[areaIndex]->ScreenshotSuc(img, m_curPreviewAreaMode);
}
