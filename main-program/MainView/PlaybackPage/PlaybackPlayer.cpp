/*
 * Builds the playback picture with its overlays and turns raw widget events into a few signals for
 * the owning tab. The constructor creates every widget and all the wiring; later calls only change
 * state. Frames enter through Display, which keeps the frame alive for as long as the video widget
 * reads from it. The volume goes through one shared int: the pop-up writes it, and the button
 * images and the pop-up's position of the slider are derived from it again at each use. Opening
 * and closing the pop-up both run through OnVolumeClicked, with m_volumeOpen as the deciding
 * state.
 */
#include "PlaybackPlayer.h"

#include "DateTimeHint.h"
#include "PlayProgressBar.h"
#include "PlaybackTexts.h"
#include "ScreenshotSucHint.h"
#include "VolumeWidget.h"
#include "render/GLYuvWidget.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QImage>
#include <QPushButton>

using QYkWidget::IButton;

// The video widget gets no parent here, so the caller has to place it in its page; nearly
// everything else is a child of it and goes with it. The volume pointer is kept and dereferenced
// later, so the int must outlive this object.
PlaybackPlayer::PlaybackPlayer(bool withSpeed, QWidget* popupHost, int* volume, int volumeGap, QObject* parent)
    : QObject(parent), m_video(new GLYuvWidget), m_popupHost(popupHost), m_volume(volume), m_volumeGap(volumeGap)
{
    m_video->setObjectName(QStringLiteral("playbackVideo"));
    auto* column = new QYkWidget::VBLayout(m_video);
    column->addItem(new QYkWidget::VSItem(16));
    m_dateTime = DateTimeHint::AddTopRight(column, m_video, 30, 20);
    m_dateTime->setObjectName(QStringLiteral("playbackDateTime"));

    column->addItem(new QYkWidget::FSItem);
    auto* spinnerRow = new QYkWidget::HBLayout;
    spinnerRow->addItem(new QYkWidget::FSItem);
    m_spinner = new LoadingWidget(QStringLiteral(":/UI/logging-in.png"), 49, m_video);
    m_spinner->setObjectName(QStringLiteral("playbackSpinner"));
    m_spinner->hide();
    spinnerRow->addWidget(m_spinner);
    spinnerRow->addItem(new QYkWidget::FSItem);
    column->addItem(new QYkWidget::VSItem(80));
    column->addLayout(spinnerRow);
    column->addItem(new QYkWidget::VSItem(80));
    column->addItem(new QYkWidget::FSItem);

    m_progress = new PlayProgressBar(m_video);
    m_progress->setObjectName(QStringLiteral("playbackProgress"));
    column->addWidget(m_progress);

    m_play = new IButton(QStringList{QStringLiteral(":/UI/previewing_btn_stop_nor .png"),
                                     QStringLiteral(":/UI/playback_btn_play.png")},
                         m_progress);
    m_play->setObjectName(QStringLiteral("playbackPlayButton"));
    m_screenshot = new IButton(QStringLiteral(":/UI/playback_btn_screenshot.png"), m_progress);
    m_screenshot->setObjectName(QStringLiteral("playbackScreenshotButton"));
    if (withSpeed) {
        QStringList images;
        for (const char* name : {"speed", "speed_sel", "speed_O", "speed_sel_O", "speed_T", "speed_T_sel", "speed_F",
                                 "speed_F_sel"})
            images << QStringLiteral(":/UI/playback_btn_%1.png").arg(QLatin1String(name));
        m_speed = new IButton(images, m_progress);
        m_speed->setObjectName(QStringLiteral("playbackSpeedButton"));
        m_speed->SetImageIndex(2);
    }
    m_download = new IButton(QStringLiteral(":/UI/playback_btn_download.png"), m_progress);
    m_download->setObjectName(QStringLiteral("playbackDownloadButton"));
    m_volumeButton = new IButton(QStringList{QStringLiteral(":/UI/playback_btn_volume.png"),
                                             QStringLiteral(":/UI/playback_btn_volume_sel.png"),
                                             QStringLiteral(":/UI/playback_btn_mute.png"),
                                             QStringLiteral(":/UI/playback_btn_mute_sel.png")},
                                 m_progress);
    m_volumeButton->setObjectName(QStringLiteral("playbackVolumeButton"));
    m_fullScreen = new IButton(QStringLiteral(":/UI/playback_btn_full-screen.png"), m_progress);
    m_fullScreen->setObjectName(QStringLiteral("playbackFullScreenButton"));

    // Play and its gap go in front of whatever the bar's row already holds, the other buttons
    // behind it. Without a row of this name the buttons exist but belong to no layout.
    if (auto* row = m_progress->findChild<QHBoxLayout*>(QStringLiteral("bottomLayout"))) {
        row->insertWidget(0, m_play);
        row->insertItem(1, new QYkWidget::HSItem(20));
        auto* group = new QYkWidget::HBLayout;
        group->setSpacing(20);
        // m_speed is null when the player was made without speed, hence the check.
        for (IButton* button : {m_screenshot, m_speed, m_download, m_volumeButton, m_fullScreen})
            if (button)
                group->addWidget(button);
        row->addLayout(group);
        row->addItem(new QYkWidget::HSItem(8));
    }

    m_toast = new ScreenshotSucHint(1, {PlaybackTexts::tr("截图完成!"), PlaybackTexts::tr("截图完成!已保存至文件")}, m_video);
    m_toast->setObjectName(QStringLiteral("playbackScreenshotToast"));
    m_toast->hide();

    m_volumePopup = new VolumeWidget(popupHost);
    m_volumePopup->setObjectName(QStringLiteral("playbackVolumePopup"));
    m_volumePopup->hide();

    // The click that belongs to a double click is dropped, so a double click toggles once.
    connect(m_play, &IButton::doubleClick, this, [this] { m_ignoreNextClick = true; });
    connect(m_play, &QPushButton::clicked, this, [this] {
        // The flag is used up by one click: in the sequence click, doubleClick, click the first is
        // passed on, the last dropped, and the next one counts again.
        if (m_ignoreNextClick) {
            m_ignoreNextClick = false;
            return;
        }
        emit sigPlayClicked();
    });
    connect(m_volumeButton, &QPushButton::clicked, this, &PlaybackPlayer::OnVolumeClicked);
    // Hiding by any means (a press elsewhere, the pop-up itself) closes it as the button does.
    connect(m_volumePopup, &VolumeWidget::sigHide, this, [this] {
        // OnVolumeClicked clears the flag before it hides the pop-up, so its own hide ends here
        // and does not open the pop-up again.
        if (m_volumeOpen)
            OnVolumeClicked();
    });
    connect(m_volumePopup, &VolumeWidget::sigVolumeChange, this, [this](int value) {
        *m_volume = value;
        m_volumeButton->SetImageIndex(value != 0 ? VolumeOpenImg : MuteOpenImg);
        emit sigVolumeChanged(value);
    });
    // The buttons are children of the bar, so they come and go with it as the pointer enters and
    // leaves the picture.
    connect(m_video, &GLYuvWidget::sigEnter, m_progress, &QWidget::show);
    connect(m_video, &GLYuvWidget::sigLeave, m_progress, &QWidget::hide);
}

void PlaybackPlayer::SetSpinning(bool on)
{
    m_spinner->setVisible(on);
    if (on) {
        m_spinner->raise();
        m_spinner->Start();
    } else {
        m_spinner->Stop();
    }
}

bool PlaybackPlayer::Spinning() const
{
    // isHidden tells only whether the spinner itself was hidden, so the answer holds even while
    // the whole page is not on screen; isVisible would then be false.
    return !m_spinner->isHidden();
}

void PlaybackPlayer::Display(const SharedFrame& frame)
{
    const auto& data = frame->data;
    // Planar 4:2:0 needs one and a half bytes per pixel, so 1920 x 1080 takes 3110400 bytes. A
    // shorter buffer is dropped and the previous picture stays. The product is formed in 64 bits
    // so that large sizes cannot overflow.
    if (frame->width <= 0 || frame->height <= 0 ||
        qint64(data.size()) < qint64(frame->width) * frame->height * 3 / 2)
        return;
    // The widget keeps the array by reference; it points into the frame kept here.
    m_frame = frame;
    m_picture = QByteArray::fromRawData(m_frame->data.data(), int(m_frame->data.size()));
    m_video->SetDisplay(m_picture, frame->width, frame->height);
}

void PlaybackPlayer::Clear()
{
    // m_frame and m_picture stay until the next accepted frame.
    m_video->ClearDisplay();
}

void PlaybackPlayer::ShowScreenshot(const QImage& image)
{
    m_toast->ShowImage(1, image);
    // The toast ends 61 px above the lower edge: a 100 px toast on a 600 px video is put at y =
    // 439.
    m_toast->move(16, m_video->height() - m_toast->height() - 61);
    m_toast->raise();
    m_toast->show();
}

void PlaybackPlayer::SetVolumeMuted(bool muted)
{
    // The shared value is left alone, so unmuting brings back the image that fits it.
    if (muted) {
        m_volumeButton->SetImageIndex(MuteImg);
        m_volumeButton->SetDisabled(true, false);
        return;
    }
    m_volumeButton->SetImageIndex(*m_volume != 0 ? VolumeImg : MuteImg);
    m_volumeButton->SetDisabled(false, false);
}

void PlaybackPlayer::HideVolumePopup()
{
    if (m_volumeOpen)
        OnVolumeClicked();
}

void PlaybackPlayer::OnVolumeClicked()
{
    // The value is shared with the other tab and may have changed since the pop-up was last open.
    m_volumePopup->SetVolume(*m_volume);
    if (m_volumeOpen) {
        m_volumeOpen = false;
        m_volumeButton->SetImageIndex(*m_volume != 0 ? VolumeImg : MuteImg);
        m_volumePopup->hide();
        return;
    }
    m_volumeOpen = true;
    PlaceVolumePopup();
    m_volumeButton->SetImageIndex(*m_volume != 0 ? VolumeOpenImg : MuteOpenImg);
}

void PlaybackPlayer::PlaceVolumePopup()
{
    // mapTo requires the host to be an ancestor of the button. With the button's top centre at
    // (800, 600), a gap of 10 and a 40 x 150 pop-up, the pop-up goes to (780, 440).
    const QPoint top = m_volumeButton->mapTo(m_popupHost, QPoint(m_volumeButton->width() / 2, 0));
    m_volumePopup->move(top.x() - m_volumePopup->width() / 2, top.y() - m_volumeGap - m_volumePopup->height());
    m_volumePopup->raise();
    m_volumePopup->show();
}
