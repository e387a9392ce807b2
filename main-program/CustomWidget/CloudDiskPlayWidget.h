#pragma once
// The window "云盘回放播放" that plays one cloud-disk recording at a time: the decoded pictures
// and sound, the position with jumps, pause and replay, previous and next file, screenshots,
// volume and the download request. It never talks to the cloud-disk worker: it emits requests,
// and its owner turns them into calls on the worker and feeds the worker's results back.
// Closing it only hides it; the owner makes one and reuses it for every file.
//
// GUI thread only.
#include "AudioOut.h"
#include "widgets/Window.h"

#include <QByteArray>
#include <QString>

class AddDevHint;
class DateTimeHint;
class GLYuvWidget;
class LoadingWidget;
class PlayProgressBar;
class TextHintWidget;
class VolumeWidget;

namespace QYkWidget {
class CheckBox;
class IButton;
class SLayout;
class Text;
class TitleBar;
}  // namespace QYkWidget

class CloudDiskPlayWidget : public QYkWidget::Window {
    Q_OBJECT

public:
    // Pages of the stacked area.
    enum Page { LoadingPage = 0, VideoPage = 1 };

    // makePort stands in for the sound device in tests; empty: the default device.
    explicit CloudDiskPlayWidget(QWidget* parent = nullptr, AudioOut::PortFactory makePort = {});
    ~CloudDiskPlayWidget() override;

    void SetTitleText(QString text);
    void SetSubTitleText(QString text);
    void SetDeviceId(int devId);
    // The overlay's date and time, "yyyy-MM-dd HH:mm:ss".
    void SetStartTime(QString text);
    // "mm:ss" of the file's length.
    void SetTotalTime(QString mmss);
    void SetTimeHintHidden(bool hidden);
    void SetPreDisabled(bool disabled);
    void SetNextDisabled(bool disabled);
    // The worker's answer to a play request.
    void SetPlayResult(bool success);
    // The time stamp of the picture about to be shown, seconds since the epoch.
    void SetPlayTime(qint64 seconds);
    // The jump asked for by sigJumpProgress has been passed on to the worker.
    void ConfirmJump();
    // Writes the picture shown as JPEG; an empty path picks a free name in the picture folder.
    // False without a picture or when the file cannot be written.
    bool Screenshot(QString path);

public slots:
    void PlayVideo(QByteArray frameBuffer, int width, int height);
    void PlayAudio(YK::Protocol::Device::FrameData frameData);
    // Resets the window for a new file or a new play.
    void Start();
    // The worker reached the end of the file.
    void PlayOver();

signals:
    void sigStart();
    void sigStop();
    void sigPlayAgain();
    void sigJumpProgress(int curProgress);
    void sigPlayOver();
    void sigPreVideo();
    void sigNextVideo();
    void sigStartDownload();
    void sigStopPlay();
    void sigClose();

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* BuildTitleRow();
    QWidget* BuildLoadingPage();
    QWidget* BuildVideoPage();
    QWidget* BuildControlRow();
    void Connect();

    // Flips the play button as a click would, also while it is disabled.
    void TogglePlayButton();
    void OnPlayChecked();
    void OnJump(int curProgress);
    void OnSwitchFile(bool next);
    void OnPageChanged(int page);
    void OnVolumeClicked();
    void OnVolumeChange(int volume);
    void OnDownloadClicked();
    void CentreNotice();
    void SetFileButtonsDisabled(bool disabled);
    QString FreeScreenshotName() const;

    QYkWidget::Text* m_title = nullptr;
    QYkWidget::Text* m_subTitle = nullptr;
    QYkWidget::TitleBar* m_titleBar = nullptr;
    QYkWidget::SLayout* m_stack = nullptr;
    LoadingWidget* m_loading = nullptr;
    GLYuvWidget* m_video = nullptr;
    DateTimeHint* m_dateTimeHint = nullptr;
    PlayProgressBar* m_progress = nullptr;
    QYkWidget::IButton* m_screenshotButton = nullptr;
    QYkWidget::IButton* m_volumeButton = nullptr;
    QYkWidget::IButton* m_previousButton = nullptr;
    QYkWidget::CheckBox* m_playButton = nullptr;
    QYkWidget::IButton* m_nextButton = nullptr;
    QYkWidget::IButton* m_downloadButton = nullptr;
    VolumeWidget* m_volumeSlider = nullptr;
    TextHintWidget* m_failHint = nullptr;
    AddDevHint* m_downloadNotice = nullptr;
    AudioOut* m_audioOut = nullptr;

    QByteArray m_lastFrame;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    double m_volume = 0.5;
    qint64 m_baseTime = 0;
    int m_devId = 0;
    bool m_volumeShown = false;
    bool m_over = false;
    bool m_jumping = false;
    bool m_playing = false;
    bool m_preDisabled = false;
    bool m_nextDisabled = false;
    int m_noticeTimerId = 0;
};
