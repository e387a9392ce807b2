#pragma once
// The video area both playback tabs share: the picture with its date-time label, the spinner
// over it and the progress bar, whose button row receives play, screenshot, speed (cloud tab
// only), download, volume and full screen. It keeps the volume pop-up and its button images,
// the screenshot toast and the play button's rule that a double click acts as one click.
// GUI thread only.
#include "SharedFrame.h"

#include <QObject>
#include <QPointer>

class DateTimeHint;
class GLYuvWidget;
class LoadingWidget;
class PlayProgressBar;
class QImage;
class ScreenshotSucHint;
class VolumeWidget;

namespace QYkWidget {
class IButton;
}

class PlaybackPlayer : public QObject
{
    Q_OBJECT

public:
    enum PlayImage { NotPlayingImage = 0, PlayingImage = 1 };
    enum VolumeImage { VolumeImg = 0, VolumeOpenImg = 1, MuteImg = 2, MuteOpenImg = 3 };

    // popupHost holds the volume pop-up (the tab's page, so the pop-up is not clipped by the video);
    // volume is the value both tabs share; volumeGap the pixels between pop-up and button.
    PlaybackPlayer(bool withSpeed, QWidget* popupHost, int* volume, int volumeGap, QObject* parent = nullptr);

    GLYuvWidget* Video() const { return m_video; }
    DateTimeHint* DateTime() const { return m_dateTime; }
    LoadingWidget* Spinner() const { return m_spinner; }
    PlayProgressBar* Progress() const { return m_progress; }
    QYkWidget::IButton* PlayButton() const { return m_play; }
    QYkWidget::IButton* ScreenshotButton() const { return m_screenshot; }
    QYkWidget::IButton* SpeedButton() const { return m_speed; }
    QYkWidget::IButton* DownloadButton() const { return m_download; }
    QYkWidget::IButton* VolumeButton() const { return m_volumeButton; }
    QYkWidget::IButton* FullScreenButton() const { return m_fullScreen; }
    VolumeWidget* VolumePopup() const { return m_volumePopup; }

    // Shows the spinner turning, or hides and stops it.
    void SetSpinning(bool on);
    bool Spinning() const;
    // Draws the frame's picture; the frame is kept until the next one, so it is not copied.
    void Display(const SharedFrame& frame);
    void Clear();
    // The screenshot toast over the picture's lower left corner.
    void ShowScreenshot(const QImage& image);
    // Disabled on the mute image (sound off at this speed), or enabled on the image of the value.
    void SetVolumeMuted(bool muted);
    void HideVolumePopup();

signals:
    // A click on the play button that is not the second half of a double click.
    void sigPlayClicked();
    void sigVolumeChanged(int volume);

private:
    void OnVolumeClicked();
    void PlaceVolumePopup();

    GLYuvWidget* m_video;
    DateTimeHint* m_dateTime = nullptr;
    LoadingWidget* m_spinner = nullptr;
    PlayProgressBar* m_progress = nullptr;
    QYkWidget::IButton* m_play = nullptr;
    QYkWidget::IButton* m_screenshot = nullptr;
    QYkWidget::IButton* m_speed = nullptr;
    QYkWidget::IButton* m_download = nullptr;
    QYkWidget::IButton* m_volumeButton = nullptr;
    QYkWidget::IButton* m_fullScreen = nullptr;
    ScreenshotSucHint* m_toast = nullptr;
    VolumeWidget* m_volumePopup = nullptr;
    QWidget* m_popupHost;
    int* m_volume;
    int m_volumeGap;
    bool m_volumeOpen = false;
    bool m_ignoreNextClick = false;
    SharedFrame m_frame;
    QByteArray m_picture;
};
