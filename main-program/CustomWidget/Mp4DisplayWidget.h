#pragma once
// The window "mp4播放" that plays one local MP4 file at a time: the pictures of the local MP4
// reader, its sound, the position with jumps, pause and replay, previous and next file,
// screenshots, volume and, for fisheye recordings, the dewarped views. It never talks to the
// reader: it emits requests, and its owner connects the reader and feeds the window back.
//
// GUI thread only, except PlayAudio, which runs on the thread that delivers the sound.
#include "AudioOut.h"
#include "Mp4SpliterSystem.h"
#include "widgets/Window.h"

#include <QByteArray>
#include <QString>

class DateTimeHint;
class GLYuvWidget;
class LoadingWidget;
class PlayProgressBar;
class SwitchModeWidget;
class VolumeWidget;

namespace QYkWidget {
class CheckBox;
class IButton;
class SLayout;
class Text;
class TitleBar;
}  // namespace QYkWidget

class Mp4DisplayWidget : public QYkWidget::Window {
    Q_OBJECT

public:
    // Expand mode of the plain picture.
    static constexpr int kNoExpandMode = 100;

    // makePort stands in for the sound device in tests; empty: the default device.
    explicit Mp4DisplayWidget(QWidget* parent = nullptr, AudioOut::PortFactory makePort = {});
    ~Mp4DisplayWidget() override;

    void SetTitleText(QString text);
    void SetSubTitleText(QString text);
    // "mm:ss" of the file's length.
    void SetTotalTime(QString mmss);
    void SetPanoInfo(const PanoInfo& info);
    // Off for files without panorama values: no dewarping and no recording time.
    void SetPanoDisabled(bool off);
    void SetPreVideoDisabled(bool disabled);
    void SetNextVideoDisabled(bool disabled);
    // The position of the picture shown, seconds of the file.
    void UpdatePlayTime(qint64 seconds);
    // The jump asked for by sigJumpProgress is being carried out.
    void FinishJump();
    // The dewarping mode shown; kNoExpandMode for the plain picture.
    int ExpandMode() const { return m_expandMode; }

public slots:
    void PlayVideo(QByteArray frameBuffer, int width, int height);
    // Thread of the sound; relies on AudioOut's own lock.
    void PlayAudio(YK::Protocol::Device::FrameData frameData);
    // Resets the window for a new file.
    void Start();
    void PlayOver();

signals:
    void sigPlayOver();
    void sigStopPlay();
    void sigPlayAgain();
    void sigJumpProgress(int curProgress);
    void sigPreVideo();
    void sigNextVideo();
    void sigReStartPlay();
    void sigClosePlay();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BuildTopBar();
    QWidget* BuildVideoPage();
    QWidget* BuildLoadingPage();
    QWidget* BuildBottomBar();
    void BuildModePopups();
    void Connect();

    void OnPlayChecked();
    void OnJump(int curProgress);
    // Ends the file once; false when it had ended already.
    bool EndFile();
    void OnSwitchFile(bool next);
    void OnDisplayChecked();
    void OnModeChosen(int popupInstallMode, int entry);
    void OnVolumeChange(int volume);
    void OnVolumeClicked();
    void HidePopups();
    void ShowDateTime(qint64 seconds);
    void TakeScreenshot();
    // Centres popup above anchor with its bottom gap pixels above the anchor's top.
    void PlaceAbove(QWidget* popup, QWidget* anchor, int gap);

    GLYuvWidget* m_video = nullptr;
    QYkWidget::SLayout* m_stack = nullptr;
    LoadingWidget* m_loading = nullptr;
    AudioOut* m_audioOut = nullptr;
    QYkWidget::Text* m_title = nullptr;
    QYkWidget::Text* m_subTitle = nullptr;
    QYkWidget::TitleBar* m_titleBar = nullptr;
    PlayProgressBar* m_progress = nullptr;
    DateTimeHint* m_dateTimeHint = nullptr;
    QYkWidget::IButton* m_previousButton = nullptr;
    QYkWidget::IButton* m_nextButton = nullptr;
    QYkWidget::IButton* m_screenshotButton = nullptr;
    QYkWidget::IButton* m_volumeButton = nullptr;
    QYkWidget::CheckBox* m_playButton = nullptr;
    QYkWidget::CheckBox* m_displayButton = nullptr;
    VolumeWidget* m_volumeSlider = nullptr;
    SwitchModeWidget* m_modePopupA = nullptr;  // installation mode 2
    SwitchModeWidget* m_modePopupB = nullptr;  // installation mode 1

    QByteArray m_lastFrame;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    double m_volume = 0.5;
    int m_expandMode = kNoExpandMode;
    PanoInfo m_panoInfo;
    qint64 m_timeAnchor = 0;
    qint64 m_totalSeconds = 0;
    int m_jumpPosition = 0;
    bool m_over = false;
    bool m_jumping = false;
    bool m_switching = false;
    bool m_volumeShown = false;
};
