/*
 * Plays a cloud recording that is fed in from outside: frames through PlayVideo, sound through
 * PlayAudio and stamps through SetPlayTime, while the user's wishes go out as signals. Start
 * resets everything and shows the loading page, SetPlayResult(true) lets frames in, and the first
 * frame switches to the picture. m_playing and m_over decide whether a frame is accepted; a
 * checked play button means paused or ended. The last frame is kept for screenshots. Closing
 * resets the view and ends with sigStopPlay.
 */
#include "CloudDiskPlayWidget.h"

#include "AddDevHint.h"
#include "DateTimeHint.h"
#include "PlayProgressBar.h"
#include "PlayerPictureLayout.h"
#include "SavePaths.h"
#include "ScreenshotSucHint.h"
#include "TextHintWidget.h"
#include "VolumeWidget.h"
#include "render/GLYuvWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"
#include "widgets/Widget.h"
#include "yuv/Yuv420ToRgb888.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <QTimerEvent>

#include <vector>

namespace {

// Positions in the image list that BuildControlRow gives to the volume button; keep both in the
// same order. The "Open" ones are used while the slider is shown.
constexpr int kVolumeImage = 0;
constexpr int kVolumeOpenImage = 1;
constexpr int kMuteImage = 2;
constexpr int kMuteOpenImage = 3;

// A stamp this far past the base belongs to another stream, not to this file.
constexpr qint64 kMaxPlaySeconds = 3000;
constexpr int kNoticeMs = 2000;

// Formats in UTC, so the computer's time zone doesn't shift the stamp: 3661 seconds ends in
// 01:01:01 everywhere.
QString TimeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

CloudDiskPlayWidget::CloudDiskPlayWidget(QWidget* parent, AudioOut::PortFactory makePort)
    : QYkWidget::Window(QSize(800, 565), parent)
{
    // Created without a parent, so the destructor has to delete it.
    m_audioOut = new AudioOut(nullptr, std::move(makePort));
    m_audioOut->SetVolume(m_volume);
    // 20 pixels more in each direction than the size passed to Window. The qualified name makes
    // sure that QWidget's own setFixedSize is called.
    QWidget::setFixedSize(820, 585);
    SetBackgroundColor(QStringLiteral("#FFFFFF"));
    setWindowIcon(QIcon(QStringLiteral(":/UI/icon.ico")));
    setWindowTitle(tr("云盘回放播放"));
    SetDoubleClickMaximize(true);

    // Must exist before BuildVideoPage, which lays the bar out on the picture.
    m_progress = new PlayProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    auto* column = new QYkWidget::VBLayout;
    column->addWidget(BuildTitleRow());
    auto* stackHolder = new QWidget(this);
    m_stack = new QYkWidget::SLayout(stackHolder);
    m_stack->addWidget(BuildLoadingPage());
    m_stack->addWidget(BuildVideoPage());
    m_stack->setCurrentIndex(LoadingPage);
    column->addWidget(stackHolder, 1);
    column->addWidget(BuildControlRow());
    AddLayout(column);

    m_volumeSlider = new VolumeWidget(this);
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    // A child of the picture, so it can only be made after BuildVideoPage, and its position is
    // relative to the picture.
    m_failHint = new TextHintWidget(tr("播放失败!"), 12, m_video);
    m_failHint->setObjectName(QStringLiteral("failHint"));
    m_failHint->SetDuration(1000);
    m_failHint->setFixedSize(84, 26);
    m_failHint->hide();
    m_downloadNotice = new AddDevHint(this);
    m_downloadNotice->setObjectName(QStringLiteral("downloadNotice"));
    m_downloadNotice->SetHint(QStringLiteral(":/UI/tips_icon_topsuccess.png"), tr("已添加下载列表"));
    m_downloadNotice->setFixedSize(190, 50);
    m_downloadNotice->hide();
    // Comes last because it connects widgets made in all the steps above.
    Connect();
}

CloudDiskPlayWidget::~CloudDiskPlayWidget()
{
    delete m_audioOut;
}

QWidget* CloudDiskPlayWidget::BuildTitleRow()
{
    auto* row = new QYkWidget::Widget(this);
    row->setFixedHeight(48);
    row->SetBackgroundColor(QStringLiteral("#FFFFFF"));
    auto* layout = new QYkWidget::HBLayout(row);
    layout->addItem(new QYkWidget::HSItem(20));
    m_title = new QYkWidget::Text(QStringLiteral("1111-11-11 11:11:11"), row);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedWidth(152);
    m_title->SetColor(QColor(QStringLiteral("#888888")));
    m_title->SetFontSize(16);
    layout->addWidget(m_title);
    layout->addItem(new QYkWidget::FSItem);
    m_subTitle = new QYkWidget::Text(tr("人形检测报警 (ID:35890616)"), row);
    m_subTitle->setObjectName(QStringLiteral("subTitle"));
    m_subTitle->SetColor(QColor(QStringLiteral("#5E5E5E")));
    m_subTitle->SetFontSize(17);
    layout->addWidget(m_subTitle);
    layout->addItem(new QYkWidget::FSItem);
    m_titleBar = new QYkWidget::TitleBar(QString(), 1, 1, QStringLiteral(":/UI/top_btn_minimizes.png"),
                                         QStringLiteral(":/UI/top_btn_maximizes.png"),
                                         QStringLiteral(":/UI/top_btn_reduction.png"),
                                         QStringLiteral(":/UI/top_btn_close.png"), 20, this);
    m_titleBar->setFixedSize(152, 48);
    m_titleBar->SetBackgroundColor(QStringLiteral("#FFFFFF"));
    layout->addWidget(m_titleBar);
    // Mouse events go to the child under the cursor and not to the row behind it, so each widget
    // of the row is registered as well.
    for (QWidget* handle : {static_cast<QWidget*>(row), static_cast<QWidget*>(m_title),
                            static_cast<QWidget*>(m_subTitle), static_cast<QWidget*>(m_titleBar)})
        AddMoveWidget(handle);
    return row;
}

QWidget* CloudDiskPlayWidget::BuildLoadingPage()
{
    auto* page = new QWidget(this);
    // The leading dot limits the rule to plain QWidget objects, so the dark background is not
    // applied to subclasses such as the animation and the text.
    page->setStyleSheet(QStringLiteral(".QWidget{ background: #333333;}"));
    auto* column = new QYkWidget::VBLayout(page);
    column->addItem(new QYkWidget::FSItem);
    auto* animationRow = new QYkWidget::HBLayout;
    animationRow->addItem(new QYkWidget::FSItem);
    m_loading = new LoadingWidget(QStringLiteral(":/UI/home_icon_gif.png"), 50, page);
    m_loading->setObjectName(QStringLiteral("loading"));
    animationRow->addWidget(m_loading);
    animationRow->addItem(new QYkWidget::FSItem);
    column->addLayout(animationRow);
    auto* textRow = new QYkWidget::HBLayout;
    textRow->addItem(new QYkWidget::FSItem);
    auto* text = new QYkWidget::Text(tr("加载中请稍后..."), page);
    text->SetFontSize(12);
    text->SetColor(QColor(QStringLiteral("#999999")));
    textRow->addWidget(text);
    textRow->addItem(new QYkWidget::FSItem);
    column->addLayout(textRow);
    column->addItem(new QYkWidget::FSItem);
    return page;
}

QWidget* CloudDiskPlayWidget::BuildVideoPage()
{
    m_video = new GLYuvWidget(this);
    m_video->setObjectName(QStringLiteral("video"));
    m_dateTimeHint = LayOutPlayerPicture(m_video, m_progress, 28);
    m_dateTimeHint->setObjectName(QStringLiteral("dateTimeHint"));
    return m_video;
}

QWidget* CloudDiskPlayWidget::BuildControlRow()
{
    auto* row = new QYkWidget::Widget(this);
    row->setFixedHeight(58);
    row->SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* layout = new QYkWidget::HBLayout(row);
    layout->addItem(new QYkWidget::FSItem);
    m_screenshotButton = new QYkWidget::IButton(QStringLiteral(":/UI/file_btn_screenshot.png"), row);
    m_screenshotButton->setObjectName(QStringLiteral("screenshotButton"));
    m_volumeButton = new QYkWidget::IButton(QStringList{QStringLiteral(":/UI/previewing_btn_volume_nor.png"),
                                                        QStringLiteral(":/UI/previewing_btn_volume_sel.png"),
                                                        QStringLiteral(":/UI/previewing_btn_mute_nor.png"),
                                                        QStringLiteral(":/UI/previewing_btn_mute_sel.png")},
                                            row);
    m_volumeButton->setObjectName(QStringLiteral("volumeButton"));
    m_previousButton = new QYkWidget::IButton(QStringLiteral(":/UI/icon_up_page.png"), row);
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    m_playButton = new QYkWidget::CheckBox(QStringLiteral(":/UI/alarmvideo_btn_play.png"),
                                           QStringLiteral(":/UI/alarm_btn_stop.png"), row);
    m_playButton->setObjectName(QStringLiteral("playButton"));
    m_nextButton = new QYkWidget::IButton(QStringLiteral(":/UI/icon_down_page.png"), row);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    m_downloadButton = new QYkWidget::IButton(QStringLiteral(":/UI/alarmvideo_btn_download.png"), row);
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    const QList<QWidget*> buttons{m_screenshotButton, m_volumeButton, m_previousButton,
                                  m_playButton,       m_nextButton,   m_downloadButton};
    // The order of the list is the order on screen, with a gap between neighbours but none before
    // the first.
    for (int i = 0; i < buttons.size(); ++i) {
        if (i > 0)
            layout->addItem(new QYkWidget::HSItem(22));
        layout->addWidget(buttons[i]);
    }
    layout->addItem(new QYkWidget::FSItem);
    // Needed here because the constructor selects the loading page before currentChanged is
    // connected, so OnPageChanged doesn't run for it.
    SetFileButtonsDisabled(true);
    return row;
}

void CloudDiskPlayWidget::Connect()
{
    // Listeners get sigClose first and then sigStopPlay from closeEvent. Closing the window in
    // another way sends only sigStopPlay.
    connect(m_titleBar, &QYkWidget::TitleBar::sigClose, this, [this] {
        emit sigClose();
        close();
    });
    connect(m_stack, &QStackedLayout::currentChanged, this, &CloudDiskPlayWidget::OnPageChanged);
    // The bar appears under the mouse only once playing has succeeded, while leaving the picture
    // hides it in any state.
    connect(m_video, &GLYuvWidget::sigEnter, this, [this] {
        if (m_playing)
            m_progress->show();
    });
    connect(m_video, &GLYuvWidget::sigLeave, m_progress, &QWidget::hide);
    connect(m_playButton, &QYkWidget::CheckBox::checkedChanged, this, &CloudDiskPlayWidget::OnPlayChecked);
    connect(m_progress, &PlayProgressBar::sigJumpProgress, this, &CloudDiskPlayWidget::OnJump);
    // The bar has reached the end by itself. m_over is set before the toggle because the toggle
    // runs OnPlayChecked, which would otherwise send sigStop; it also makes a second report of the
    // end harmless.
    connect(m_progress, &PlayProgressBar::sigPlayOver, this, [this] {
        if (m_over)
            return;
        m_over = true;
        TogglePlayButton();
        emit sigPlayOver();
    });
    connect(m_previousButton, &QAbstractButton::clicked, this, [this] { OnSwitchFile(false); });
    connect(m_nextButton, &QAbstractButton::clicked, this, [this] { OnSwitchFile(true); });
    connect(m_screenshotButton, &QAbstractButton::clicked, this, [this] { Screenshot(QString()); });
    connect(m_volumeButton, &QAbstractButton::clicked, this, &CloudDiskPlayWidget::OnVolumeClicked);
    connect(m_volumeSlider, &VolumeWidget::sigVolumeChange, this, &CloudDiskPlayWidget::OnVolumeChange);
    // Turned into a button click so that it takes the path through OnVolumeClicked, which puts the
    // closed icon back and clears m_volumeShown.
    connect(m_volumeSlider, &VolumeWidget::sigHide, m_volumeButton, &QAbstractButton::click);
    connect(this, &QYkWidget::Window::sigMousePress, m_volumeSlider, &QWidget::hide);
    connect(m_downloadButton, &QAbstractButton::clicked, this, &CloudDiskPlayWidget::OnDownloadClicked);
    connect(this, &QYkWidget::Window::sigMaximized, this, &CloudDiskPlayWidget::CentreNotice);
}

void CloudDiskPlayWidget::SetTitleText(QString text)
{
    m_title->SetText(text);
}

void CloudDiskPlayWidget::SetSubTitleText(QString text)
{
    m_subTitle->SetText(text);
}

// Used only for the file names of screenshots.
void CloudDiskPlayWidget::SetDeviceId(int devId)
{
    m_devId = devId;
}

void CloudDiskPlayWidget::SetStartTime(QString text)
{
    m_dateTimeHint->SetText(text);
}

void CloudDiskPlayWidget::SetTotalTime(QString mmss)
{
    m_progress->SetTotalTime(mmss);
}

void CloudDiskPlayWidget::SetTimeHintHidden(bool hidden)
{
    m_dateTimeHint->setHidden(hidden);
}

void CloudDiskPlayWidget::SetPreDisabled(bool disabled)
{
    // Remembered as well as applied, because the loading page disables the button and
    // OnPageChanged later has to restore the caller's choice.
    m_preDisabled = disabled;
    m_previousButton->SetDisabled(disabled, true);
}

void CloudDiskPlayWidget::SetNextDisabled(bool disabled)
{
    m_nextDisabled = disabled;
    m_nextButton->SetDisabled(disabled, false);
}

void CloudDiskPlayWidget::SetPlayResult(bool success)
{
    if (success) {
        m_progress->show();
        // Opens the gate in PlayVideo. The loading page stays up until the first frame arrives.
        m_playing = true;
        m_over = false;
        // m_over is already cleared, so unchecking the button sends sigStart rather than
        // sigPlayAgain, unless a jump is under way.
        if (m_playButton->IsChecked())
            m_playButton->SetChecked(false);
        return;
    }
    m_dateTimeHint->hide();
    m_playing = false;
    m_loading->Stop();
    // Must come before the buttons are disabled below: the page change runs OnPageChanged, which
    // enables them.
    m_stack->setCurrentIndex(VideoPage);
    m_failHint->move((m_video->width() - m_failHint->width()) / 2, (m_video->height() - m_failHint->height()) / 2);
    m_failHint->raise();
    m_failHint->ShowHint();
    // The previous and next buttons are left out, so the user can still move on to another file
    // after a failure.
    for (QYkWidget::IButton* button : {m_screenshotButton, static_cast<QYkWidget::IButton*>(m_playButton), m_downloadButton})
        button->SetDisabled(true, true);
    m_progress->hide();
}

void CloudDiskPlayWidget::SetPlayTime(qint64 seconds)
{
    // 0 stands for "no stamp yet". The first stamp becomes the base and is shown without moving
    // the bar.
    if (m_baseTime == 0) {
        m_baseTime = seconds;
        m_dateTimeHint->SetText(TimeText(seconds));
        return;
    }
    // An earlier stamp moves the base back. With base 1000, stamp 1012 sets the bar to 12; stamp
    // 990 becomes the new base and changes nothing on screen, and stamp 992 then sets it to 2.
    if (seconds < m_baseTime)
        m_baseTime = seconds;
    const qint64 elapsed = seconds - m_baseTime;
    // With base 1000 the last stamp accepted is 3999; 4000 is dropped.
    if (elapsed <= 0 || elapsed >= kMaxPlaySeconds)
        return;
    m_dateTimeHint->SetText(TimeText(seconds));
    m_progress->SetCurrentTime(int(elapsed));
}

void CloudDiskPlayWidget::ConfirmJump()
{
    m_progress->ConfirmJump();
}

QString CloudDiskPlayWidget::FreeScreenshotName() const
{
    const QString folder = SavePaths::PictureFolder();
    const QDateTime now = QDateTime::currentDateTime();
    const QString timeText = now.toString(QStringLiteral("yyyyMMddhhmmss"));
    // Device 7 gives "7-", the time and ".jpg". If that file exists, the names tried next leave
    // the device out and count up after the time: "_1", "_2" and so on. The time is taken once, so
    // only the counter changes in the loop.
    QString path = QDir(folder).filePath(QStringLiteral("%1-%2.jpg").arg(m_devId).arg(timeText));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1_%2.jpg").arg(timeText).arg(n));
    return path;
}

bool CloudDiskPlayWidget::Screenshot(QString path)
{
    if (path.isEmpty())
        path = FreeScreenshotName();
    // Start clears the last frame, so until a new one arrives no file is written and the result is
    // false.
    if (m_lastFrame.isEmpty() || m_lastWidth <= 0 || m_lastHeight <= 0)
        return false;
    // Three bytes per pixel, 1920 x 1080 needing 6220800. The factors are widened before
    // multiplying so that the product isn't computed in int.
    std::vector<uchar> rgb(std::size_t(m_lastWidth) * std::size_t(m_lastHeight) * 3);
    if (!Yuv420ToRgb888(rgb.data(), reinterpret_cast<const uchar*>(m_lastFrame.constData()), m_lastFrame.size(),
                        m_lastWidth, m_lastHeight))
        return false;
    // The rows are packed, so the line length is given explicitly; QImage would otherwise expect
    // lines padded to four bytes. The image only borrows the vector's memory, and copy() gives it
    // its own, which the hint can keep after this method returns.
    const QImage image = QImage(rgb.data(), m_lastWidth, m_lastHeight, m_lastWidth * 3, QImage::Format_RGB888).copy();
    QImageWriter writer(path, "jpg");
    writer.setQuality(100);
    if (!writer.write(image)) {
        qWarning() << "screenshot not written:" << writer.errorString();
        return false;
    }
    // Reached only after the file was written. The window is the hint's parent and so owns it.
    auto* hint = new ScreenshotSucHint(1, image, QStringList{tr("截图完成!"), tr("截图完成!已保存至文件")}, this);
    hint->setObjectName(QStringLiteral("screenshotHint"));
    hint->move(16, height() - hint->height() - 118);
    hint->show();
    return true;
}

void CloudDiskPlayWidget::PlayVideo(QByteArray frameBuffer, int width, int height)
{
    // Drops frames that arrive before SetPlayResult(true) or after the end, such as late ones from
    // the previous file.
    if (m_over || !m_playing)
        return;
    // QByteArray shares its data, so keeping the frame for Screenshot doesn't copy the pixels.
    m_lastFrame = frameBuffer;
    m_lastWidth = width;
    m_lastHeight = height;
    m_video->SetDisplay(m_lastFrame, width, height);
    m_loading->Stop();
    // Does work for the first frame only: selecting the current page again sends no
    // currentChanged, so later frames don't touch the buttons.
    m_stack->setCurrentIndex(VideoPage);
}

void CloudDiskPlayWidget::PlayAudio(YK::Protocol::Device::FrameData frameData)
{
    if (m_over)
        return;
    m_audioOut->GetAudioFrameSlot(std::move(frameData));
}

void CloudDiskPlayWidget::Start()
{
    // Cleared first, so that frames still arriving from the old file can't replace the loading
    // page.
    m_playing = false;
    m_over = false;
    m_lastFrame.clear();
    m_lastWidth = 0;
    m_lastHeight = 0;
    SetFileButtonsDisabled(true);
    m_loading->Start();
    m_stack->setCurrentIndex(LoadingPage);
    m_video->ClearDisplay();
    // The slider shows the default again; the sound keeps its level until the slider moves.
    m_volume = 0.5;
    m_volumeSlider->SetVolume(50);
    // Closes an open slider through OnVolumeClicked. m_volume is already 0.5 here, so the button
    // gets the sound icon and not the mute one.
    if (m_volumeShown)
        m_volumeButton->click();
    m_progress->Reset();
    m_baseTime = 0;
}

// The end as told from outside; unlike the bar's own end it sends no sigPlayOver. m_over is set
// first, so that OnPlayChecked stays quiet during the toggle and a sigPlayOver caused by ShowEnd
// is ignored.
void CloudDiskPlayWidget::PlayOver()
{
    if (m_over)
        return;
    m_over = true;
    TogglePlayButton();
    m_progress->ShowEnd();
}

void CloudDiskPlayWidget::TogglePlayButton()
{
    m_playButton->SetChecked(!m_playButton->IsChecked());
}

// Runs for clicks and for changes made by the code alike, and the two flags tell them apart.
// Checking means pause, or the end if m_over is set, which sends nothing. Unchecking means a jump,
// a replay or a plain resume, tested in that order.
void CloudDiskPlayWidget::OnPlayChecked()
{
    if (m_playButton->IsChecked()) {
        if (!m_over)
            emit sigStop();
        return;
    }
    if (m_jumping) {
        // The button was released by OnJump, which sends its own signal, so the flag is used up
        // here and no sigStart goes out.
        m_jumping = false;
    } else if (m_over) {
        // Playing again after the end starts from nothing: the bar is reset and the next stamp
        // becomes the new base.
        m_progress->Reset();
        m_over = false;
        m_baseTime = 0;
        emit sigPlayAgain();
    } else {
        emit sigStart();
    }
}

void CloudDiskPlayWidget::OnJump(int curProgress)
{
    // Raised so that releasing a paused button doesn't also send sigStart. If the button isn't
    // checked, OnPlayChecked won't run to clear the flag, so it is lowered here; left up, it would
    // swallow the next resume.
    m_jumping = true;
    if (m_playButton->IsChecked())
        TogglePlayButton();
    else
        m_jumping = false;
    // A jump after the end brings playback back to life, so frames are accepted again.
    m_over = false;
    emit sigJumpProgress(curProgress);
}

void CloudDiskPlayWidget::OnSwitchFile(bool next)
{
    // Releasing a paused or ended button may itself send sigStart or sigPlayAgain. sigStop follows
    // it, so the old file is stopped before the next one is asked for.
    m_playButton->SetChecked(false);
    m_over = false;
    emit sigStop();
    if (next)
        emit sigNextVideo();
    else
        emit sigPreVideo();
}

// The volume button is not among these: Start closes the slider by calling click() on it, and
// click() does nothing on a disabled button.
void CloudDiskPlayWidget::SetFileButtonsDisabled(bool disabled)
{
    for (QYkWidget::IButton* button : {m_screenshotButton, m_previousButton, static_cast<QYkWidget::IButton*>(m_playButton),
                                       m_nextButton, m_downloadButton})
        button->SetDisabled(disabled, true);
}

void CloudDiskPlayWidget::OnPageChanged(int page)
{
    if (page == LoadingPage) {
        SetFileButtonsDisabled(true);
        return;
    }
    for (QYkWidget::IButton* button : {m_screenshotButton, static_cast<QYkWidget::IButton*>(m_playButton), m_downloadButton})
        button->SetDisabled(false, true);
    // These two go back to what the caller last set, so the first and last file of a list keep
    // their ends closed after loading.
    m_previousButton->SetDisabled(m_preDisabled, true);
    m_nextButton->SetDisabled(m_nextDisabled, true);
}

void CloudDiskPlayWidget::OnVolumeClicked()
{
    if (m_volumeShown) {
        m_volumeButton->SetImageIndex(m_volume != 0 ? kVolumeImage : kMuteImage);
        m_volumeSlider->hide();
        m_volumeShown = false;
        return;
    }
    // The button sits inside a row while the slider is a child of the window, so the point is
    // converted by way of global coordinates.
    const QPoint top = m_volumeButton->mapToGlobal(QPoint(m_volumeButton->width() / 2, 0));
    const QPoint local = mapFromGlobal(top);
    // Centred above the button with a gap of 6 pixels: for the point (400, 530) and a slider of 30
    // x 120 the corner is (385, 404).
    m_volumeSlider->move(local.x() - m_volumeSlider->width() / 2, local.y() - 6 - m_volumeSlider->height());
    m_volumeSlider->raise();
    m_volumeSlider->show();
    m_volumeShown = true;
    m_volumeButton->SetImageIndex(m_volume != 0 ? kVolumeOpenImage : kMuteOpenImage);
}

void CloudDiskPlayWidget::OnVolumeChange(int volume)
{
    // The slider counts from 0 to 100 and the sound from 0 to 1, so 50 becomes 0.5.
    m_audioOut->SetVolume(volume / 100.0);
    m_volume = volume / 100.0;
    m_volumeButton->SetImageIndex(volume != 0 ? kVolumeOpenImage : kMuteOpenImage);
}

void CloudDiskPlayWidget::OnDownloadClicked()
{
    // A second click while the notice is up restarts its time; the old timer would otherwise hide
    // it too early.
    if (m_noticeTimerId != 0) {
        killTimer(m_noticeTimerId);
        m_noticeTimerId = 0;
        m_downloadNotice->hide();
    }
    CentreNotice();
    m_downloadNotice->show();
    m_downloadNotice->raise();
    m_noticeTimerId = startTimer(kNoticeMs);
    emit sigStartDownload();
}

// Also connected to sigMaximized, so the notice returns to the middle when the window changes
// size. At 820 x 585 its corner is (315, 267).
void CloudDiskPlayWidget::CentreNotice()
{
    m_downloadNotice->move((width() - m_downloadNotice->width()) / 2, (height() - m_downloadNotice->height()) / 2);
}

void CloudDiskPlayWidget::timerEvent(QTimerEvent* event)
{
    // 0 means that no notice is showing. Ticks of other timers are ignored.
    if (event->timerId() != m_noticeTimerId || m_noticeTimerId == 0)
        return;
    m_downloadNotice->hide();
    // Qt timers repeat, so this one is stopped at its first tick.
    killTimer(m_noticeTimerId);
    m_noticeTimerId = 0;
}

void CloudDiskPlayWidget::resizeEvent(QResizeEvent*)
{
}

void CloudDiskPlayWidget::closeEvent(QCloseEvent* event)
{
    hide();
    m_video->ClearDisplay();
    // Leaves the button released for the next opening. The toggle may send sigStart or
    // sigPlayAgain, so sigStopPlay has to come after it.
    if (m_playButton->IsChecked())
        TogglePlayButton();
    m_progress->ClearCurrentTime();
    // Going back to the loading page also disables the file buttons through OnPageChanged.
    m_stack->setCurrentIndex(LoadingPage);
    emit sigStopPlay();
    event->accept();
}

void CloudDiskPlayWidget::hideEvent(QHideEvent*)
{
}

void CloudDiskPlayWidget::changeEvent(QEvent* event)
{
    QYkWidget::Window::changeEvent(event);
}
