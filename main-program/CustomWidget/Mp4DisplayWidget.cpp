/*
 * Builds the player window from a top bar, a stack holding a loading page and a picture page, and
 * a bottom bar, and turns clicks into signals for the owner. The owner calls Start for a new file,
 * then feeds pictures to PlayVideo, sound to PlayAudio and positions to UpdatePlayTime; the first
 * picture accepted replaces the loading page. The flags m_over, m_jumping and m_switching are set
 * before the code changes the play button, because OnPlayChecked reads them to decide whether the
 * change becomes a request. A file can end through the progress bar or through PlayOver, and
 * EndFile lets only the first of them take effect.
 */
#include "Mp4DisplayWidget.h"

#include "DateTimeHint.h"
#include "PlayProgressBar.h"
#include "PlayerPictureLayout.h"
#include "SaveName.h"
#include "SavePaths.h"
#include "ScreenshotSucHint.h"
#include "SwitchModeWidget.h"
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
#include <QIcon>
#include <QImage>
#include <QImageWriter>

#include <array>
#include <vector>

namespace {

// Must match the order in which the constructor adds the pages to m_stack.
constexpr int kLoadingPage = 0;
constexpr int kVideoPage = 1;

// Expand modes of the dewarping views, by pop-up entry; kNoExpandMode turns dewarping off.
constexpr std::array<int, 6> kPopupAModes{3, 11, 7, 6, 0, Mp4DisplayWidget::kNoExpandMode};
// The position in either mode array is the entry number of the pop-up, so both must keep the order
// of namesA and namesB in BuildModePopups. Entry 1 of this array, for example, is mode 0 and
// belongs to the second name in namesB.
constexpr std::array<int, 3> kPopupBModes{5, 0, Mp4DisplayWidget::kNoExpandMode};

// Indexes into the image list given to m_volumeButton in BuildBottomBar. The Open variants are for
// the time the slider is shown, the Mute ones for volume 0.
constexpr int kVolumeImage = 0;
constexpr int kVolumeOpenImage = 1;
constexpr int kMuteImage = 2;
constexpr int kMuteOpenImage = 3;

// The entry of a pop-up that shows mode; the last entry (off) for any other.
template <std::size_t N>
int EntryOfMode(const std::array<int, N>& modes, int mode)
{
    // With the modes {5, 0, 100}, mode 0 gives entry 1; mode 7 is not in the list and falls
    // through to entry 2.
    for (std::size_t i = 0; i < N; ++i) {
        if (modes[i] == mode)
            return int(i);
    }
    return int(N) - 1;
}

// Expands each name to a resource path, in the order given: "display5" with state "nor" becomes
// ":/UI/previewing_btn_display5_nor.png".
QStringList PopupImages(const QStringList& names, const QString& state)
{
    QStringList images;
    for (const QString& name : names)
        images << QStringLiteral(":/UI/previewing_btn_%1_%2.png").arg(name, state);
    return images;
}

// Seconds of an "mm:ss" text; the minutes may have any number of digits. 0 when unreadable.
qint64 SecondsOf(const QString& mmss)
{
    const QStringList parts = mmss.split(QLatin1Char(':'));
    bool minutesOk = false;
    bool secondsOk = false;
    // Exactly two parts are needed, so "1:02:03" gives 0. "02:05" gives 2 * 60 + 5 = 125 and
    // "90:00" gives 5400; the seconds are not limited to 59, so "1:75" gives 135.
    const qint64 minutes = parts.size() == 2 ? parts[0].toLongLong(&minutesOk) : 0;
    const qint64 seconds = parts.size() == 2 ? parts[1].toLongLong(&secondsOk) : 0;
    return minutesOk && secondsOk ? minutes * 60 + seconds : 0;
}

}  // namespace

// The order of construction matters: m_progress must exist before BuildVideoPage lays it over the
// picture, and Connect comes last because it uses the widgets made by all the Build methods.
Mp4DisplayWidget::Mp4DisplayWidget(QWidget* parent, AudioOut::PortFactory makePort)
    : QYkWidget::Window(QSize(800, 565), parent)
{
    RemoveShadow();
    m_audioOut = new AudioOut(nullptr, std::move(makePort));
    m_audioOut->SetVolume(m_volume);
    m_volumeSlider = new VolumeWidget(this);
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_progress = new PlayProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    setWindowIcon(QIcon(QStringLiteral(":/UI/icon.ico")));
    setWindowTitle(tr("mp4播放"));
    SetBackgroundColor(QStringLiteral("#cccccc"));
    QWidget::setFixedSize(820, 585);
    SetDoubleClickMaximize(true);

    auto* mainLayout = new QYkWidget::VBLayout;
    mainLayout->addWidget(BuildTopBar());
    auto* stackHolder = new QWidget(this);
    m_stack = new QYkWidget::SLayout(stackHolder);
    m_stack->addWidget(BuildLoadingPage());
    m_stack->addWidget(BuildVideoPage());
    // The window starts on the picture page; the loading page appears with the first call of
    // Start.
    m_stack->setCurrentIndex(kVideoPage);
    mainLayout->addWidget(stackHolder, 1);
    mainLayout->addWidget(BuildBottomBar());
    AddLayout(mainLayout);
    BuildModePopups();
    Connect();
}

Mp4DisplayWidget::~Mp4DisplayWidget()
{
    // The audio output was created with a null first argument and is deleted here by hand.
    // PlayAudio uses this pointer from another thread, so the delivery of sound must have ended
    // before the window is destroyed.
    delete m_audioOut;
}

QWidget* Mp4DisplayWidget::BuildTopBar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(48);
    bar->setStyleSheet(QStringLiteral("QWidget{ background: #FFFFFF;border-width: 1px 1px 0px 1px;border-style: solid;border-color: #e6e6e6 }"));
    auto* row = new QYkWidget::HBLayout(bar);
    row->setContentsMargins(0, 0, 1, 0);
    row->addItem(new QYkWidget::HSItem(20));
    auto* titleBox = new QYkWidget::Widget(bar);
    titleBox->setFixedWidth(152);
    auto* titleRow = new QYkWidget::HBLayout(titleBox);
    m_title = new QYkWidget::Text(QString(), titleBox);
    m_title->SetColor(QColor(QStringLiteral("#666666")));
    m_title->SetFontSize(16);
    titleRow->addWidget(m_title);
    row->addWidget(titleBox);
    row->addItem(new QYkWidget::FSItem);
    m_subTitle = new QYkWidget::Text(QString(), bar);
    m_subTitle->SetColor(QColor(QStringLiteral("#666666")));
    m_subTitle->SetFontSize(17);
    row->addWidget(m_subTitle);
    row->addItem(new QYkWidget::FSItem);
    m_titleBar = new QYkWidget::TitleBar(QString(), 1, 1, QStringLiteral(":/UI/top_btn_minimizes.png"),
                                         QStringLiteral(":/UI/top_btn_maximizes.png"), QStringLiteral(":/UI/top_btn_reduction.png"),
                                         QStringLiteral(":/UI/top_btn_close.png"), 20, this);
    m_titleBar->setFixedSize(152, 46);
    m_titleBar->SetBackgroundColor(QStringLiteral("#FFFFFF"));
    row->addWidget(m_titleBar);
    // The child widgets cover much of the bar and get the mouse events there, so they are
    // registered along with the bar itself.
    for (QWidget* handle : {bar, static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_subTitle),
                            static_cast<QWidget*>(titleBox), static_cast<QWidget*>(m_titleBar)})
        AddMoveWidget(handle);
    return bar;
}

QWidget* Mp4DisplayWidget::BuildLoadingPage()
{
    auto* page = new QWidget(this);
    // The leading dot restricts the style to plain QWidget objects, unlike the bars' selectors,
    // which also match subclasses among their children.
    page->setStyleSheet(QStringLiteral(".QWidget{ background: #000000;}"));
    auto* column = new QYkWidget::VBLayout(page);
    column->addItem(new QYkWidget::FSItem);
    auto* row = new QYkWidget::HBLayout;
    row->addItem(new QYkWidget::VSItem(80));
    m_loading = new LoadingWidget(QStringLiteral(":/UI/logging-in.png"), 47, this);
    row->addWidget(m_loading);
    row->addItem(new QYkWidget::VSItem(80));
    column->addLayout(row);
    column->addItem(new QYkWidget::FSItem);
    return page;
}

QWidget* Mp4DisplayWidget::BuildVideoPage()
{
    m_video = new GLYuvWidget(this);
    m_video->setObjectName(QStringLiteral("video"));
    // The progress bar is handed over to be laid out with the picture, and the date and time hint
    // that comes back is kept for ShowDateTime and SetPanoDisabled.
    m_dateTimeHint = LayOutPlayerPicture(m_video, m_progress, 26);
    m_dateTimeHint->setObjectName(QStringLiteral("dateTimeHint"));
    return m_video;
}

QWidget* Mp4DisplayWidget::BuildBottomBar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(58);
    bar->setStyleSheet(QStringLiteral("QWidget{ background: #ffffff;border-width: 0px 1px 1px 1px;border-style: solid;border-color: #e6e6e6 }"));
    auto* row = new QYkWidget::HBLayout(bar);
    row->addItem(new QYkWidget::HSItem(22));
    auto* leftBox = new QYkWidget::Widget(bar);
    leftBox->setFixedWidth(106);
    row->addWidget(leftBox);
    row->addItem(new QYkWidget::VSItem(58));
    m_previousButton = new QYkWidget::IButton(QStringLiteral(":/UI/icon_up_page.png"), bar);
    m_previousButton->setObjectName(QStringLiteral("previousButton"));
    row->addWidget(m_previousButton);
    row->addItem(new QYkWidget::HSItem(20));
    m_playButton = new QYkWidget::CheckBox(QStringLiteral(":/UI/alarmvideo_btn_play.png"), QStringLiteral(":/UI/alarm_btn_stop.png"), bar);
    m_playButton->setObjectName(QStringLiteral("playButton"));
    // Unchecked stands for playing and checked for standing still: OnPlayChecked emits sigStopPlay
    // on checking, and EndFile leaves the button checked.
    m_playButton->SetChecked(false);
    row->addWidget(m_playButton);
    row->addItem(new QYkWidget::HSItem(20));
    m_nextButton = new QYkWidget::IButton(QStringLiteral(":/UI/icon_down_page.png"), bar);
    m_nextButton->setObjectName(QStringLiteral("nextButton"));
    row->addWidget(m_nextButton);
    row->addItem(new QYkWidget::VSItem(58));
    m_displayButton = new QYkWidget::CheckBox(QStringLiteral(":/UI/previewing_btn_display_unsel .png"),
                                              QStringLiteral(":/UI/previewing_btn_display_unsel_sel.png"), bar);
    m_displayButton->setObjectName(QStringLiteral("displayButton"));
    row->addWidget(m_displayButton);
    row->addItem(new QYkWidget::HSItem(20));
    m_screenshotButton = new QYkWidget::IButton(QStringLiteral(":/UI/file_btn_screenshot.png"), bar);
    m_screenshotButton->setObjectName(QStringLiteral("screenshotButton"));
    row->addWidget(m_screenshotButton);
    row->addItem(new QYkWidget::HSItem(20));
    m_volumeButton = new QYkWidget::IButton(QStringList{QStringLiteral(":/UI/previewing_btn_volume_nor.png"),
                                                        QStringLiteral(":/UI/previewing_btn_volume_sel.png"),
                                                        QStringLiteral(":/UI/previewing_btn_mute_nor.png"),
                                                        QStringLiteral(":/UI/previewing_btn_mute_sel.png")},
                                            bar);
    m_volumeButton->setObjectName(QStringLiteral("volumeButton"));
    row->addWidget(m_volumeButton);
    row->addItem(new QYkWidget::HSItem(22));
    return bar;
}

void Mp4DisplayWidget::BuildModePopups()
{
    const QStringList namesA{QStringLiteral("cylindrical-display"), QStringLiteral("display5"), QStringLiteral("display4"),
                             QStringLiteral("display2"), QStringLiteral("display_circular-display"), QStringLiteral("display")};
    const QStringList namesB{QStringLiteral("square-display"), QStringLiteral("display_circular-display"), QStringLiteral("display")};
    // The sixth image of this pop-up and the third of the other one belong to kNoExpandMode, the
    // last element of each mode array.
    m_modePopupA = new SwitchModeWidget(PopupImages(namesA, QStringLiteral("nor")), PopupImages(namesA, QStringLiteral("sel")), 0, true, this);
    m_modePopupB = new SwitchModeWidget(PopupImages(namesB, QStringLiteral("nor")), PopupImages(namesB, QStringLiteral("sel")), 0, true, this);
    m_modePopupA->setObjectName(QStringLiteral("modePopupA"));
    m_modePopupB->setObjectName(QStringLiteral("modePopupB"));
    for (SwitchModeWidget* popup : {m_modePopupA, m_modePopupB}) {
        popup->SetButtonSize(20, 13, 10);
        popup->hide();
    }
}

void Mp4DisplayWidget::Connect()
{
    connect(m_titleBar, &QYkWidget::TitleBar::sigClose, this, [this] {
        // close() delivers the close event before it returns, so the sigStopPlay from closeEvent
        // goes out ahead of sigClosePlay.
        close();
        emit sigClosePlay();
    });
    connect(m_video, &GLYuvWidget::sigEnter, m_progress, &QWidget::show);
    connect(m_video, &GLYuvWidget::sigLeave, m_progress, &QWidget::hide);
    connect(m_playButton, &QYkWidget::CheckBox::checkedChanged, this, &Mp4DisplayWidget::OnPlayChecked);
    // The bar reached the end by itself. If PlayOver has already ended the file, EndFile returns
    // false and the owner is not told a second time.
    connect(m_progress, &PlayProgressBar::sigPlayOver, this, [this] {
        if (EndFile())
            emit sigPlayOver();
    });
    connect(m_screenshotButton, &QPushButton::clicked, this, &Mp4DisplayWidget::TakeScreenshot);
    connect(m_volumeButton, &QPushButton::clicked, this, &Mp4DisplayWidget::OnVolumeClicked);
    connect(m_volumeSlider, &VolumeWidget::sigVolumeChange, this, &Mp4DisplayWidget::OnVolumeChange);
    connect(this, &Window::sigMousePress, this, &Mp4DisplayWidget::HidePopups);
    // A sigHide from the slider goes through the same toggle as a user's click, so OnVolumeClicked
    // keeps m_volumeShown and the button's image in step. The two mode pop-ups do the same with
    // the display button.
    connect(m_volumeSlider, &VolumeWidget::sigHide, m_volumeButton, &QPushButton::click);
    connect(m_displayButton, &QYkWidget::CheckBox::checkedChanged, this, &Mp4DisplayWidget::OnDisplayChecked);
    connect(m_modePopupA, &SwitchModeWidget::sigHide, m_displayButton, &QPushButton::click);
    connect(m_modePopupB, &SwitchModeWidget::sigHide, m_displayButton, &QPushButton::click);
    // The first argument is the installation mode the pop-up serves; OnModeChosen uses it to pick
    // the mode array that entry refers to.
    connect(m_modePopupA, &SwitchModeWidget::sigBtnSwitch, this, [this](int entry) { OnModeChosen(2, entry); });
    connect(m_modePopupB, &SwitchModeWidget::sigBtnSwitch, this, [this](int entry) { OnModeChosen(1, entry); });
    connect(m_progress, &PlayProgressBar::sigJumpProgress, this, &Mp4DisplayWidget::OnJump);
    connect(m_nextButton, &QPushButton::clicked, this, [this] { OnSwitchFile(true); });
    connect(m_previousButton, &QPushButton::clicked, this, [this] { OnSwitchFile(false); });
}

void Mp4DisplayWidget::SetTitleText(QString text)
{
    m_title->SetText(text);
}

void Mp4DisplayWidget::SetSubTitleText(QString text)
{
    m_subTitle->SetText(text);
}

void Mp4DisplayWidget::SetTotalTime(QString mmss)
{
    // Kept as a number for the upper limit in UpdatePlayTime. An unreadable text gives 0, which
    // switches that limit off.
    m_totalSeconds = SecondsOf(mmss);
    m_progress->SetTotalTime(mmss);
}

void Mp4DisplayWidget::SetPanoInfo(const PanoInfo& info)
{
    // Only stores the values. ShowDateTime reads the time with the next position, and OnModeChosen
    // passes the panorama values on when it has to enable dewarping.
    m_panoInfo = info;
}

void Mp4DisplayWidget::SetPanoDisabled(bool off)
{
    m_displayButton->SetDisabled(off, false);
    m_dateTimeHint->setVisible(!off);
}

void Mp4DisplayWidget::SetPreVideoDisabled(bool disabled)
{
    m_previousButton->SetDisabled(disabled, false);
}

void Mp4DisplayWidget::SetNextVideoDisabled(bool disabled)
{
    m_nextButton->SetDisabled(disabled, false);
}

void Mp4DisplayWidget::FinishJump()
{
    m_progress->ConfirmJump();
}

// Clears what the previous file left behind: its picture, position, dewarping and volume. The
// length and the panorama values are not touched here, so those of the earlier file hold until the
// owner sets new ones.
void Mp4DisplayWidget::Start()
{
    m_jumpPosition = 0;
    m_lastFrame.clear();
    m_lastWidth = 0;
    m_lastHeight = 0;
    m_over = false;
    m_loading->Start();
    m_stack->setCurrentIndex(kLoadingPage);
    m_video->DisablePano();
    m_video->ClearDisplay();
    m_expandMode = kNoExpandMode;
    // The same level on two scales: 0.5 for the audio output is 50 on the slider.
    m_volume = 0.5;
    m_audioOut->SetVolume(m_volume);
    m_volumeSlider->SetVolume(50);
    // The click takes the closing branch of OnVolumeClicked, which hides the slider. m_volume must
    // be set by then, as it decides which image the button gets.
    if (m_volumeShown)
        m_volumeButton->click();
    m_progress->Reset();
    // 0 means no anchor yet, so the next position reported becomes the start of the count in
    // UpdatePlayTime.
    m_timeAnchor = 0;
}

void Mp4DisplayWidget::PlayVideo(QByteArray frameBuffer, int width, int height)
{
    // Pictures that arrive after the end are dropped; the last one stays on screen and remains
    // available to TakeScreenshot until Start, a replay, a jump or a file switch clears m_over.
    if (m_over)
        return;
    m_lastFrame = frameBuffer;
    m_lastWidth = width;
    m_lastHeight = height;
    m_video->SetDisplay(m_lastFrame, width, height);
    m_loading->Stop();
    m_stack->setCurrentIndex(kVideoPage);
}

void Mp4DisplayWidget::PlayAudio(YK::Protocol::Device::FrameData frameData)
{
    // Runs on the sound's thread and therefore touches nothing but m_audioOut, a pointer that
    // stays the same from the constructor to the destructor.
    m_audioOut->GetAudioFrameSlot(std::move(frameData));
}

void Mp4DisplayWidget::PlayOver()
{
    // The owner reports the end here, so no sigPlayOver goes back to it; only the progress bar is
    // moved to its end.
    if (EndFile())
        m_progress->ShowEnd();
}

bool Mp4DisplayWidget::EndFile()
{
    if (m_over)
        return false;
    // Must be set before the click: the click checks the button, and OnPlayChecked would otherwise
    // emit sigStopPlay for a file that has ended by itself. A button already checked by a pause is
    // left alone, since a click would uncheck it and start a replay.
    m_over = true;
    if (!m_playButton->IsChecked())
        m_playButton->click();
    return true;
}

void Mp4DisplayWidget::UpdatePlayTime(qint64 seconds)
{
    // The first position after a reset is shown as it is and becomes the anchor. A position of 0
    // leaves the anchor at 0, so the next one is again treated as the first.
    if (m_timeAnchor == 0) {
        m_timeAnchor = seconds;
        m_progress->SetCurrentTime(int(seconds));
        ShowDateTime(seconds);
        return;
    }
    if (seconds == m_timeAnchor)
        return;
    // A position before the anchor, as after a jump back, moves the anchor there. The elapsed time
    // is then 0, so the display changes only with the next later position.
    if (seconds < m_timeAnchor)
        m_timeAnchor = seconds;
    const qint64 elapsed = seconds - m_timeAnchor;
    // Only positions past the end of the file are stray; the end itself comes through PlayOver.
    if (elapsed == 0 || (m_totalSeconds > 0 && elapsed > m_totalSeconds))
        return;
    // The 1 makes up for the anchor itself: with an anchor of 1, position 5 has an elapsed time of
    // 4 and is shown as 5. With a length of 90 seconds, position 91 is still accepted and 92 is
    // ignored.
    m_progress->SetCurrentTime(int(elapsed + 1));
    ShowDateTime(seconds);
}

void Mp4DisplayWidget::ShowDateTime(qint64 seconds)
{
    // The panorama time is an offset in milliseconds, added to the position: position 5 with an
    // offset of 1000 gives 6000 ms, shown as 00:00:06. Formatting in UTC keeps the computer's time
    // zone out of the result.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(seconds * 1000 + m_panoInfo.time, Qt::UTC);
    m_dateTimeHint->SetText(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void Mp4DisplayWidget::OnPlayChecked()
{
    // Checking the button is a pause and asks the owner to stop, except when EndFile caused it,
    // which m_over tells.
    if (m_playButton->IsChecked()) {
        if (!m_over)
            emit sigStopPlay();
        return;
    }
    // The order of these tests matters. A jump comes first, so that jumping back from the end of a
    // file does not also restart it; OnJump sends its own request.
    if (m_jumping) {
        m_jumping = false;
    } else if (m_over) {
        // Play pressed after the end replays the file. The position is cleared before the signal,
        // so positions reported in answer to it start a new count.
        m_progress->Reset();
        m_over = false;
        m_timeAnchor = 0;
        m_jumpPosition = 0;
        emit sigReStartPlay();
    } else if (!m_switching) {
        // An ordinary resume after a pause. When m_switching is set, the file is being changed or
        // the window closed, and the button changes without a request.
        emit sigPlayAgain();
    } else {
        m_switching = false;
    }
}

void Mp4DisplayWidget::OnJump(int curProgress)
{
    m_jumping = true;
    // A jump also ends a pause. If the button is checked, the click runs OnPlayChecked, which
    // clears m_jumping; if it is not, no click follows and the flag is cleared here, so it does
    // not swallow a later resume.
    if (m_playButton->IsChecked())
        m_playButton->click();
    else
        m_jumping = false;
    // Cleared before the request goes out, because PlayVideo drops pictures while m_over is set
    // and the jump may start from the end of the file.
    m_over = false;
    m_jumpPosition = curProgress;
    emit sigJumpProgress(curProgress);
}

void Mp4DisplayWidget::OnSwitchFile(bool next)
{
    // Both flags are set before the button changes, so that a call of OnPlayChecked caused by it
    // emits neither sigReStartPlay nor sigPlayAgain.
    m_over = false;
    m_switching = true;
    m_playButton->SetChecked(false);
    if (next)
        emit sigNextVideo();
    else
        emit sigPreVideo();
}

void Mp4DisplayWidget::OnDisplayChecked()
{
    // Closing the pop-up leaves the chosen view as it is; m_expandMode keeps it for the next
    // opening.
    if (!m_displayButton->IsChecked()) {
        m_modePopupA->hide();
        m_modePopupB->hide();
        return;
    }
    SwitchModeWidget* popup = nullptr;
    int entry = 0;
    if (m_panoInfo.installMode == 2) {
        popup = m_modePopupA;
        entry = EntryOfMode(kPopupAModes, m_expandMode);
    } else if (m_panoInfo.installMode == 1) {
        popup = m_modePopupB;
        entry = EntryOfMode(kPopupBModes, m_expandMode);
    }
    // Only installation modes 1 and 2 have a pop-up; for any other value nothing is shown or
    // changed.
    if (!popup)
        return;
    popup->SelectButton(entry);
    // Applies the preselected view again, so picture and pop-up agree. With mode 7 and
    // installation mode 2, entry 2 is selected and mode 7 is set once more; after Start the entry
    // is the last one, which leaves the picture plain.
    OnModeChosen(m_panoInfo.installMode, entry);
    PlaceAbove(popup, m_displayButton, 2);
    popup->raise();
    popup->show();
}

void Mp4DisplayWidget::OnModeChosen(int popupInstallMode, int entry)
{
    const bool popupA = popupInstallMode == 2;
    const int count = popupA ? int(kPopupAModes.size()) : int(kPopupBModes.size());
    // Entries come from a signal and index a fixed array, so anything outside it is ignored and
    // the current view stays.
    if (entry < 0 || entry >= count)
        return;
    const int mode = popupA ? kPopupAModes[std::size_t(entry)] : kPopupBModes[std::size_t(entry)];
    // Dewarping has to be enabled with the file's panorama values before a view can be set on it.
    // Once enabled, a change of view only sets the mode.
    if (!m_video->IsPanoHYEnabled()) {
        m_video->EnablePanoHY(popupA ? GLYuvWidget::PanoModeInstall2 : GLYuvWidget::PanoModeInstall1, m_panoInfo.panoX,
                              m_panoInfo.panoY, m_panoInfo.panoR);
    }
    if (mode == kNoExpandMode) {
        m_video->DisablePano();
    } else {
        m_video->SetExpandModeHY(mode);
    }
    m_expandMode = mode;
}

void Mp4DisplayWidget::OnVolumeChange(int volume)
{
    // The slider counts from 0 to 100 and the audio output from 0.0 to 1.0, so 30 becomes 0.3. A
    // slider value of 0 gives exactly 0.0, which lets OnVolumeClicked test for mute with a plain
    // comparison.
    m_audioOut->SetVolume(volume / 100.0);
    m_volume = volume / 100.0;
    m_volumeButton->SetImageIndex(volume != 0 ? kVolumeOpenImage : kMuteOpenImage);
}

void Mp4DisplayWidget::OnVolumeClicked()
{
    if (m_volumeShown) {
        m_volumeButton->SetImageIndex(m_volume != 0 ? kVolumeImage : kMuteImage);
        m_volumeShown = false;
        m_volumeSlider->hide();
        return;
    }
    // Placed anew on each opening, since the button moves when the window changes its size.
    PlaceAbove(m_volumeSlider, m_volumeButton, 6);
    m_volumeSlider->raise();
    m_volumeSlider->show();
    m_volumeShown = true;
    m_volumeButton->SetImageIndex(m_volume != 0 ? kVolumeOpenImage : kMuteOpenImage);
}

// Hides the pop-ups without touching m_volumeShown or the display button's checked state; the
// sigHide connections are what carry a hide over to the buttons.
void Mp4DisplayWidget::HidePopups()
{
    m_modePopupA->hide();
    m_modePopupB->hide();
    m_volumeSlider->hide();
}

void Mp4DisplayWidget::PlaceAbove(QWidget* popup, QWidget* anchor, int gap)
{
    // Works in this window's coordinates, the window being the parent of the pop-ups. If the
    // middle of the anchor's top edge lies at (600, 540), a pop-up of 40 x 100 with a gap of 6
    // goes to (580, 434) and ends at 534.
    const QPoint top = anchor->mapTo(this, QPoint(anchor->width() / 2, 0));
    popup->move(top.x() - popup->width() / 2, top.y() - gap - popup->height());
}

void Mp4DisplayWidget::TakeScreenshot()
{
    // The screenshot is made from the last decoded frame, not from the screen, so it shows the
    // plain picture even while a dewarped view is on. Before the first frame there is nothing to
    // save.
    if (m_lastFrame.isEmpty() || m_lastWidth <= 0 || m_lastHeight <= 0)
        return;
    const QString fileName = SaveName::Picture(SavePaths::PictureFolder(), m_subTitle->GetText(), QDateTime::currentDateTime());
    // Three bytes for each pixel: 1920 x 1080 needs 6220800 bytes. The factors are widened first
    // so that the product is not computed in int.
    std::vector<uchar> rgb(std::size_t(m_lastWidth) * std::size_t(m_lastHeight) * 3);
    if (!Yuv420ToRgb888(rgb.data(), reinterpret_cast<const uchar*>(m_lastFrame.constData()), m_lastFrame.size(),
                        m_lastWidth, m_lastHeight))
        return;
    // The line length is passed because QImage otherwise expects lines padded to 4 bytes: a width
    // of 10 has 30 bytes here, not 32. The copy is needed because this QImage only refers to rgb,
    // which is gone when the method returns.
    const QImage image = QImage(rgb.data(), m_lastWidth, m_lastHeight, m_lastWidth * 3, QImage::Format_RGB888).copy();
    QImageWriter writer(fileName, "jpg");
    writer.setQuality(100);
    // The hint reports success, so a failed write ends here without one, as does a failed
    // conversion above.
    if (!writer.write(image))
        return;
    auto* hint = new ScreenshotSucHint(1, image, QStringList{tr("截图完成!"), tr("截图完成!已保存至文件")}, this);
    // Puts the hint at the left with its bottom edge 118 pixels above the window's, clear of the
    // 58-pixel bottom bar.
    hint->move(16, height() - hint->height() - 118);
    hint->show();
}

void Mp4DisplayWidget::closeEvent(QCloseEvent* event)
{
    m_video->ClearDisplay();
    if (m_playButton->IsChecked()) {
        // Only to show play again: a closed window must not start the file over.
        m_over = false;
        // With m_over cleared, this flag leads OnPlayChecked to the branch that emits nothing and
        // resets the flag, so the click changes only the button.
        m_switching = true;
        m_playButton->click();
    }
    m_progress->ClearCurrentTime();
    // Leaves the loading page in front, so the next opening does not begin with the picture of the
    // closed file.
    m_stack->setCurrentIndex(kLoadingPage);
    // Sent on every close, whether the file was playing, paused or over, because the click above
    // asks the owner for nothing.
    emit sigStopPlay();
    Window::closeEvent(event);
}
