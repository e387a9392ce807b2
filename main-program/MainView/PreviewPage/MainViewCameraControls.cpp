// The camera tools of the preview page: pan and tilt, light, colour, flip, the fisheye display
// modes, high or standard definition and two-way talk. Each acts on the focused window's device,
// except the arrows, which turn the device of the window they sit on. The device calls are
// PreviewManager's and IntercomSystem's and wait for no answer. GUI thread only.
#include "MainView.h"

#include "AudioInput.h"
#include "DelDevView.h"
#include "DevHD.h"
#include "IntercomSystem.h"
#include "LoginManager.h"
#include "PreviewManager.h"
#include "PreviewPageTexts.h"
#include "PreviewWidget.h"
#include "SwitchModeWidget.h"
#include "ToolbarMarks.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/TButton.h"

#include <QCoreApplication>

namespace {
using PageText = PreviewPageTexts;

// The camera tools' own texts.
class CameraControlTexts
{
    Q_DECLARE_TR_FUNCTIONS(CameraControls)
};

// The dewarping model of a fisheye: installation mode 1 has its own; 2, and devices that report
// no fisheye mounting, the other.
GLYuvWidget::PanoMode PanoModeOf(int panoramaType)
{
    return panoramaType == 1 ? GLYuvWidget::PanoModeInstall1 : GLYuvWidget::PanoModeInstall2;
}
}  // namespace

void MainView::ConnectCameraControls()
{
    RegisterAudioBlockMetaTypes();
    connect(m_ptzBox, &QYkWidget::CheckBox::checkedChanged, this, [this] { OnPtzToggled(m_ptzBox->IsChecked()); });
    connect(m_lightModes, &SwitchModeWidget::sigBtnSwitch, this, &MainView::OnLightModeSwitched);
    connect(m_colorModes, &SwitchModeWidget::sigBtnSwitch, this, &MainView::OnColourModeSwitched);
    connect(m_flipButton, &QPushButton::clicked, this, &MainView::OnFlipClicked);
    connect(m_displayModes, &SwitchModeWidget::sigBtnSwitch, this, &MainView::OnDisplayModeSwitchedA);
    connect(m_displayModesFixed, &SwitchModeWidget::sigBtnSwitch, this, &MainView::OnDisplayModeSwitchedB);
    connect(m_qualityButton, &QYkWidget::TButton::sigPressed, this, &MainView::OnQualityButtonPressed);
    connect(m_talkButton, &QPushButton::clicked, this, &MainView::OnTalkClicked);

    IntercomSystem* intercom = m_intercomSystem.get();
    connect(this, &MainView::sigStartIntercom, intercom, &IntercomSystem::StartIntercom);
    connect(this, &MainView::sigStopAreaIntercom, intercom, &IntercomSystem::StopAreaIntercom);
    connect(this, &MainView::sigIntercomStart, m_audioInput.get(), &AudioInput::Start);
    // Blocks come from the capture thread as queued copies and leave for the focused window here.
    connect(m_audioInput.get(), &AudioInput::sigAudioInput, this, &MainView::OnTalkAudio);
}

// ---- pan and tilt ----

void MainView::OnPtzToggled(bool checked)
{
    const int focus = m_curPreviewAreaFocus;
    const int devId = m_previewModel.DeviceAt(focus);
    PreviewWidget* window = m_previewWindows[focus];
    if (checked) {
        if (devId == 0)
            return;
        m_ptzDevices.insert(devId, true);
        window->OpenPtz();
        return;
    }
    if (devId != 0)
        m_ptzDevices.remove(devId);
    window->ClosePtz();
}

void MainView::OnPtzTurn(int window, int direction)
{
    // Any window of a device in m_ptzDevices shows its arrows on hover, and pressing them moves
    // no focus: the window itself names the camera.
    const int devId = m_previewModel.DeviceAt(window);
    if (devId != 0)
        m_previewManager->PTZTurn(devId, direction);
}

// ---- light, colour and flip ----

void MainView::OnLightModeSwitched(int item)
{
    const int focus = m_curPreviewAreaFocus;
    const int value = ToolbarMarks::DeviceItemMode(item);
    m_previewManager->SetLight(focus, static_cast<YK::Protocol::Device::LightCtrl>(value));
    const int devId = m_previewModel.DeviceAt(focus);
    if (m_deviceLight.contains(devId))
        m_deviceLight[devId] = value;
}

void MainView::OnColourModeSwitched(int item)
{
    const int focus = m_curPreviewAreaFocus;
    const int value = ToolbarMarks::DeviceItemMode(item);
    m_previewManager->SetColor(focus, static_cast<YK::Protocol::Device::ColorCtrl>(value));
    const int devId = m_previewModel.DeviceAt(focus);
    if (m_deviceColour.contains(devId))
        m_deviceColour[devId] = value;
}

void MainView::OnFlipClicked()
{
    const int devId = m_previewModel.DeviceAt(m_curPreviewAreaFocus);
    if (devId != 0)
        m_previewManager->SetReverse(devId);
}

// ---- fisheye display modes ----

void MainView::OnDisplayModeSwitchedA(int item)
{
    ApplyExpandMode(ToolbarMarks::DisplayItemMode(item));
}

void MainView::OnDisplayModeSwitchedB(int item)
{
    ApplyExpandMode(ToolbarMarks::FixedDisplayItemMode(item));
}

void MainView::ApplyExpandMode(int expandMode)
{
    const int focus = m_curPreviewAreaFocus;
    const int devId = m_previewModel.DeviceAt(focus);
    if (devId == 0)
        return;
    PreviewWidget* window = m_previewWindows[focus];
    m_windowExpandMode[focus] = expandMode;
    if (expandMode == ToolbarMarks::kPlainPicture) {
        window->DisablePano();
        return;
    }
    if (!window->IsPanoHYEnabled()) {
        const auto info = m_loginManager->GetLoginInfo(devId);
        window->EnablePanoHY(PanoModeOf(info.panoramaType()), info.panoX, info.panoY, info.panoR);
    }
    window->SetExpandModeHY(expandMode);
}

// ---- high and standard definition ----

void MainView::OnQualityButtonPressed()
{
    const int focus = m_curPreviewAreaFocus;
    const int devId = m_previewModel.DeviceAt(focus);
    if (devId == 0 || m_previewWindows[focus]->IsConnecting())
        return;
    if (m_recordingDevs.count(devId) == 0) {
        SwitchQuality(devId);
        return;
    }
    const DelDevView* before = m_questionView.data();
    AskRecordingQuestion([this, devId] { OnQualitySwitchConfirmed(devId); });
    if (m_questionView && m_questionView.data() != before)
        m_questionView->SetTitle(CameraControlTexts::tr("切换清晰度"));
}

void MainView::OnQualitySwitchConfirmed(int devId)
{
    if (RecordingTooShort({devId}))
        return;
    if (m_recordingDevs.count(devId) != 0)
        EndRecording(devId);
    SwitchQuality(devId);
}

void MainView::SwitchQuality(int devId)
{
    const int window = m_previewModel.WindowOf(devId);
    if (window < 0)
        return;
    if (!g_devHD.contains(devId)) {
        m_qualityButton->setText(PageText::tr("高清"));
        g_devHD.insert(devId, true);
    } else {
        m_qualityButton->setText(PageText::tr("标清"));
        g_devHD.remove(devId);
    }
    PreviewWidget* widget = m_previewWindows[window];
    widget->ShowConnecting();
    widget->SetDeviceOnlineState(DeviceOnlineState(devId));
    // Without a session nothing would ever end the connecting page.
    if (m_previewManager->Restart(devId) != 0)
        widget->SetFailedType(PreviewWidget::ConnectionFailed, m_curPreviewAreaMode);
    if (m_ptzBox->IsChecked())
        m_ptzBox->SetChecked(false);
}

// ---- talk ----

void MainView::OnTalkClicked()
{
    const int focus = m_curPreviewAreaFocus;
    if (m_talkButton->GetImageIndex() == 1) {
        m_talkButton->SetImageIndex(0);
        EndWindowIntercom(focus);
        m_audioInput->Stop();
        return;
    }
    const int devId = m_previewModel.DeviceAt(focus);
    if (devId == 0)
        return;
    m_talkButton->SetImageIndex(1);
    // One talk session at a time.
    for (int window : m_talkWindows.keys())
        if (window != focus)
            EndWindowIntercom(window);
    m_talkWindows.insert(focus, true);
    m_previewWindows[focus]->StartIntercom(m_curPreviewAreaMode);
    emit sigStartIntercom(focus, m_loginManager->GetLoginInfo(devId));
    emit sigIntercomStart();
}

void MainView::OnTalkAudio(std::vector<char>& block)
{
    m_intercomSystem->InputAudio(m_curPreviewAreaFocus, block);
}
