// The cloud-record tab (right stack page 3): one device's recordings of a day on the cloud
// disk, on the time line or the event strip, played through the second cloud-disk worker with
// pause, seeking, speeds, sound, screenshots, full screen and downloads.
#include "AddDevHint.h"
#include "AudioOut.h"
#include "CalendarWidget.h"
#include "CloudDiskMetaTypes.h"
#include "CloudRecordTab.h"
#include "DateTimeHint.h"
#include "DownloadBook.h"
#include "DownloadSystem.h"
#include "MainViewLog.h"
#include "PlayProgressBar.h"
#include "PlaybackBottomBar.h"
#include "PlaybackPanels.h"
#include "PlaybackPlayer.h"
#include "PlaybackTexts.h"
#include "PlaybackTime.h"
#include "SwitchModeWidget.h"
#include "SwitchTButton.h"
#include "TFPlaybackVideoList.h"
#include "TimeLineWidget.h"
#include "render/GLYuvWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/HBLayout.h"
#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"

#include <QStackedLayout>

#include <algorithm>

namespace {
using namespace PlaybackPanels;
using Tab = MainView::CloudRecordTab;
using YK::Protocol::CloudDisk::VideoInfo;
// StartText builds its text in this same layout, so a file's start and a frame's stamp can be
// parsed alike and subtracted in seconds.
const QString kDashFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kPanelBorders = QStringLiteral("1px 1px 1px 0px");

// Speeds by the pop-up's entries, fastest first.
constexpr double kSpeeds[] = {4.0, 2.0, 1.0, 0.5};

// Finds a speed's row in kSpeeds. The exact comparison of doubles holds because the tab's speed is
// either 1.0 or copied from that table; a value outside it falls back to entry 2, which is 1X.
int EntryOfSpeed(double speed)
{
    for (int i = 0; i < 4; ++i)
        if (kSpeeds[i] == speed)
            return i;
    return 2;
}

// The speed button's closed image; the open one follows it.
int SpeedImage(double speed)
{
    // The images run from slowest to fastest, two for each speed, while the entries run the other
    // way. So 0.5 (entry 3) gives image 0, 1.0 (entry 2) gives 2 and 4.0 (entry 0) gives 6.
    return 2 * (3 - EntryOfSpeed(speed));
}

// A file's time is one number read as HHMMSS: 93005 splits into hour 9, minute 30 and second 5.
// The result must stay parseable with kDashFormat, since the position and time-line sums depend on
// it.
QString StartText(const QString& date, const VideoInfo& info)
{
    return date + QLatin1Char(' ') + PlaybackTime::Clock(info.time / 10000, info.time / 100 % 100, info.time % 100);
}

// Files of recType 4 are muted at every speed, files of recType 3 only when the speed is not 1.0.
bool SoundOff(const VideoInfo& info, double speed)
{
    return info.recType == 4 || (info.recType == 3 && speed != 1.0);
}
}  // namespace

// Builds the tab from the inside out: the state first, then the pages, the bar and the pop-ups,
// and the connections last, because ConnectCloudRecord dereferences the worker, the video, the bar
// and the speed pop-up.
void MainView::InitCloudRecordPage()
{
    VYR_LINE_LOG() << "InitCloudRecordPage";
    // Queued connections can carry the cloud-disk types only once these are registered with Qt, so
    // this comes before any connection is made.
    RegisterCloudDiskMetaTypes();
    m_cloudTab = std::make_shared<CloudRecordTab>();
    Tab& c = *m_cloudTab;
    c.worker = std::make_unique<CloudDiskSystem>();
    c.root = new QWidget;
    c.root->setObjectName(QStringLiteral("cloudRecordPage"));
    auto* column = new QYkWidget::VBLayout(c.root);
    auto* outerHolder = new QWidget(c.root);
    c.outer = new QYkWidget::SLayout(outerHolder);

    QWidget* searching = Panel(QStringLiteral("#ffffff"), kPanelBorders);
    auto* searchingIcon = new LoadingWidget(QStringLiteral(":/UI/icon_gif.png"), 24, searching);
    searchingIcon->Start();
    CentreColumn(searching, {{0, searchingIcon}, {20, Label(PlaybackTexts::tr("加载中..."), 16, QStringLiteral("#333333"), searching)}});
    // Pages are chosen by number, so the order of the addWidget calls on the outer layout has to
    // match the OuterPage enum.
    c.outer->addWidget(searching);

    QWidget* failure = Panel(QStringLiteral("#ffffff"), QStringLiteral("1px 1px 0px 0px"));
    CentreColumn(failure, {{0, Picture(QStringLiteral(":/UI/playback_img_no-network.png"), failure)},
                           {20, Label(PlaybackTexts::tr("网络连接失败、请刷新后重试"), 14, QStringLiteral("#5E5E5E"), failure)}});
    c.outer->addWidget(failure);

    QWidget* empty = Panel(QStringLiteral("#ffffff"), kPanelBorders);
    CentreColumn(empty, {{0, Picture(QStringLiteral(":/UI/playback_img_null_cloud_video.png"), empty)},
                         {20, Label(PlaybackTexts::tr("未搜索到云录像！"), 14, QStringLiteral("#666666"), empty)},
                         {10, Label(PlaybackTexts::tr("请在手机APP开通绑定云录像"), 14, QStringLiteral("#0080FF"), empty)}});
    c.outer->addWidget(empty);

    QWidget* playerPage = Panel(QStringLiteral("#ffffff"), QStringLiteral("0px 1px 0px 0px"));
    c.inner = new QYkWidget::SLayout(playerPage);
    c.inner->setContentsMargins(4, 3, 4, 3);
    QWidget* loadingPage = Panel(QStringLiteral("#333333"), QStringLiteral("0px"));
    c.loading = new LoadingWidget(QStringLiteral(":/UI/home_icon_gif.png"), 50, loadingPage);
    c.loading->setObjectName(QStringLiteral("cloudRecordLoading"));
    CentreColumn(loadingPage, {{0, c.loading}, {0, Label(PlaybackTexts::tr("加载中请稍后..."), 12, QStringLiteral("#999999"), loadingPage)}});
    // The same holds for the inner layout and the InnerPage enum: loading, idle, then video.
    c.inner->addWidget(loadingPage);
    QWidget* idle = Panel(QStringLiteral("#333333"), QStringLiteral("0px"));
    CentreColumn(idle, {{0, Picture(QStringLiteral(":/UI/home_icon_null.png"), idle)}});
    c.inner->addWidget(idle);
    c.video = new PlaybackPlayer(true, c.root, &m_playbackVolume, 4, c.root);
    c.inner->addWidget(c.video->Video());
    c.inner->setCurrentIndex(Tab::NothingPlaying);
    c.outer->addWidget(playerPage);
    c.outer->setCurrentIndex(Tab::SearchingPage);
    column->addWidget(outerHolder, 1);

    // The tab starts in time-line mode, where seeking on the progress bar and downloading are off;
    // OnCloudModeChanged switches both when the mode changes.
    c.video->Progress()->SetSeekDisabled(true);
    c.video->DownloadButton()->SetDisabled(true, false);
    c.bar = new PlaybackBottomBar(2, m_settings->value(QStringLiteral("AppLanguage/language"), 0).toInt(), c.root, c.root);
    column->addWidget(c.bar);

    // The entries must keep the order of kSpeeds, because the pop-up reports only an entry number
    // and OnCloudSpeedChosen uses it as an index into that table.
    c.speedPopup = new SwitchModeWidget({QStringLiteral("4X"), QStringLiteral("2X"), QStringLiteral("1X"), QStringLiteral("0.5X")},
                                        QSize(44, 24), 1, true, c.root);
    c.speedPopup->setObjectName(QStringLiteral("cloudRecordSpeeds"));
    c.speedPopup->SetButtonFontSize(12);
    c.speedPopup->SetButtonRadius(4);
    {
        using Group = QYkWidget::ButtonColors::Group;
        const QColor box("#DAECFD");
        const QColor text("#0073e5");
        c.speedPopup->SetButtonColors(SwitchModeWidget::DefaultNormalColors(),
                                      QYkWidget::ButtonColors(Group{box, box, box, box}, Group{box, box, box, box},
                                                              Group{text, text, text, text},
                                                              Group{text, text, text, text}));
    }
    c.speedPopup->hide();
    c.failToast = Toast(QStringLiteral(":/UI/tiips_icon_cancel.png"), PlaybackTexts::tr("回放失败!"), c.root);
    c.downloadToast = Toast(QStringLiteral(":/UI/tips_icon_topsuccess.png"), PlaybackTexts::tr("已添加下载列表"), c.root);

    ConnectCloudRecord();
    m_rightStack->addWidget(c.root);
    VYR_LINE_LOG() << "InitCloudRecordPage end";
}

// Ties the tab together in three groups: requests from this window to the worker, the worker's
// answers back to the handlers here, and the user's actions on the player and the bar. It needs
// every widget that InitCloudRecordPage creates.
void MainView::ConnectCloudRecord()
{
    Tab& c = *m_cloudTab;
    CloudDiskSystem* worker = c.worker.get();
    connect(this, &MainView::sigGetCloudRecordVideoList, worker, &CloudDiskSystem::GetCloudVideoList);
    connect(this, &MainView::sigRecordStartPlay, worker, &CloudDiskSystem::StartPlay);
    connect(this, &MainView::sigRecordContinuePlay, worker, &CloudDiskSystem::ContinuePlay);
    connect(this, &MainView::sigRecordChangeSpeed, worker, &CloudDiskSystem::ChangeSpeed);
    connect(this, &MainView::sigRecordMicrocosmPlay, worker, &CloudDiskSystem::MicrocosmPlay);
    connect(this, &MainView::sigRecordStopPlay, worker, &CloudDiskSystem::StopPlay);
    connect(this, &MainView::sigCloudRecordStartDownload, m_downloadSystem.get(), &DownloadSystem::StartCloudDiskDownload);
    // New files from the strip, the time line and the automatic advance all go through this
    // signal, so OnCloudPlayVideo is the one place that prepares the tab for a different file.
    connect(this, &MainView::sigPlayVideo, this, &MainView::OnCloudPlayVideo);

    connect(worker, &CloudDiskSystem::sigGetCloudVideoListStart, this, [this] {
        m_cloudTab->outer->setCurrentIndex(Tab::SearchingPage);
        m_cloudTab->bar->TimeLine()->StartSearch();
        m_cloudTab->bar->Strip()->StartSearch();
    });
    connect(worker, &CloudDiskSystem::sigGetCloudVideoListFinish, this,
            [this](bool isSuc, const YK::Protocol::CloudDisk::VideoInfoList& files, const std::string&, JWError::Code) {
                OnCloudListFinished(isSuc, files);
            });
    connect(worker, &CloudDiskSystem::sigPlayResult, this, &MainView::OnCloudPlayResult);
    connect(worker, &CloudDiskSystem::sigGotFrameV, this, &MainView::OnCloudFrameV);
    // Sound passes the same gate as the pictures, so both fall silent together while a seek, a
    // speed change or a new start is pending.
    connect(worker, &CloudDiskSystem::sigGotFrameA, this, [this](YK::Protocol::Device::FrameData frame) {
        if (!CloudFramesDropped() && m_audioOut)
            m_audioOut->GetAudioFrameSlot(frame);
    });
    connect(worker, &CloudDiskSystem::sigGetScreenshotSuc, this, [this](QImage img) { m_cloudTab->video->ShowScreenshot(img); });
    // Clearing seeking lets frames through again. The buttons locked by OnCloudSeek stay locked
    // here and come back with the first frame in OnCloudFrameV.
    connect(worker, &CloudDiskSystem::sigJumpOver, this, [this] {
        m_cloudTab->video->SetSpinning(false);
        m_cloudTab->seeking = false;
    });
    // The buttons are released here and not by the next frame, because OnCloudSpeedChosen does not
    // set awaitingFirstFrame.
    connect(worker, &CloudDiskSystem::sigChangeSpeedOver, this, [this] {
        PlaybackPlayer* video = m_cloudTab->video;
        video->SetSpinning(false);
        m_cloudTab->speedChanging = false;
        video->SpeedButton()->SetDisabled(false, false);
        video->PlayButton()->SetDisabled(false, true);
        video->ScreenshotButton()->SetDisabled(false, true);
    });
    connect(worker, &CloudDiskSystem::sigPlayOver, this, &MainView::OnCloudFileOver);
    connect(worker, &CloudDiskSystem::sigNextVideo, this, &MainView::OnCloudNextVideo);

    PlaybackPlayer* video = c.video;
    PlaybackBottomBar* bar = c.bar;
    connect(bar->Calendar(), &CalendarWidget::sigSelectDate, this, [this](QString date, QString) { OnCloudDateChosen(date); });
    connect(bar->DateButton(), &QPushButton::clicked, this,
            [this] { m_cloudTab->bar->OpenCalendar(QDate::fromString(m_cloudTab->date, QStringLiteral("yyyy-MM-dd"))); });
    connect(video, &PlaybackPlayer::sigPlayClicked, this, &MainView::OnCloudPlayClicked);
    connect(video, &PlaybackPlayer::sigVolumeChanged, this, &MainView::SetPlaybackVolume);
    connect(video->ScreenshotButton(), &QPushButton::clicked, this, [this] { m_cloudTab->worker->Screenshot(); });
    connect(video->SpeedButton(), &QPushButton::clicked, this, &MainView::OnCloudSpeedClicked);
    connect(video->DownloadButton(), &QPushButton::clicked, this, &MainView::OnCloudDownload);
    connect(video->FullScreenButton(), &QPushButton::clicked, this,
            [this] { EnterPlaybackFullScreen(m_cloudTab->bar, {m_cloudTab->inner}); });
    connect(bar->ModeSwitch(), &QYkWidget::CheckBox::checkedChanged, this, &MainView::OnCloudModeChanged);
    // Entry 2 is this tab itself, the one OnCloudTabShown selects; passing on the others only
    // keeps that selection from being sent to the preview tabs.
    connect(bar->Tabs(), &SwitchTButton::currentIndexChanged, this, [this] {
        const int tab = m_cloudTab->bar->Tabs()->currentIndex();
        if (tab != 2 && m_previewTabs)
            m_previewTabs->SetCurrentIndex(tab);
    });
    connect(bar->TimeLine(), &TimeLineWidget::sigPlayVideo, this,
            [this](bool, QDateTime dateTime) { OnCloudPlayAt(dateTime); });
    // The strip is filled from the same list in the same order, so its row is used directly as an
    // index once it has passed the range check.
    connect(bar->Strip(), &TFPlaybackVideoList::sigPlayVideo, this, [this](int row) {
        Tab& tab = *m_cloudTab;
        if (row < 0 || size_t(row) >= tab.list.size())
            return;
        emit sigPlayVideo(tab.list[size_t(row)]);
        tab.video->Progress()->Reset();
    });
    connect(video->Progress(), &PlayProgressBar::sigJumpProgress, this, &MainView::OnCloudSeek);
    // Reaching the end of the bar ends a file only in event mode; on the time line it is ignored.
    // Setting over makes the next play click start afresh instead of continuing a pause.
    connect(video->Progress(), &PlayProgressBar::sigPlayOver, this, [this] {
        Tab& tab = *m_cloudTab;
        if (tab.timeLine)
            return;
        tab.video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
        tab.playing = false;
        tab.over = true;
        emit sigRecordStopPlay();
        tab.video->Progress()->ShowEnd();
    });
    connect(c.speedPopup, &SwitchModeWidget::sigBtnSwitch, this, &MainView::OnCloudSpeedChosen);
    // Covers a pop-up that goes away by itself. OnCloudSpeedClicked clears speedOpen before it
    // hides the pop-up, so its own hide finds the flag false here and does not open it again.
    connect(c.speedPopup, &SwitchModeWidget::sigHide, this, [this] {
        if (m_cloudTab->speedOpen)
            OnCloudSpeedClicked();
    });
    connect(this, &QYkWidget::Window::sigMousePress, this, [this] {
        m_cloudTab->video->HideVolumePopup();
        if (m_cloudTab->speedOpen)
            OnCloudSpeedClicked();
    });
    connect(this, &QYkWidget::Window::sigMousePress, bar->Calendar(), &QWidget::hide);
}

// Prepares the tab for today each time it is shown, and ends playback when it is left.
void MainView::OnCloudTabShown(bool shown)
{
    Tab& c = *m_cloudTab;
    if (!shown) {
        ResetCloudTab();
        return;
    }
    c.bar->Tabs()->SetCurrentIndex(2);
    // The text and the QDateTime describe the same day and must change together: the text is used
    // for start times and requests, the QDateTime is the fallback moment in OnCloudPlayAt.
    c.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    c.dateTime = QDateTime(QDate::currentDate(), QTime(0, 0));
    c.bar->TimeLine()->SetDate(QDate::currentDate());
}

// Returns to the state of a fresh tab: normal speed, time-line mode and nothing playing. Pending
// flags are cleared by hand because the answers that would clear them may come after the tab was
// left.
void MainView::ResetCloudTab()
{
    Tab& c = *m_cloudTab;
    SetCloudBusy(false);
    c.speedChanging = false;
    c.seeking = false;
    c.awaitingFirstFrame = true;
    c.speed = 1.0;
    c.video->SpeedButton()->SetImageIndex(SpeedImage(c.speed));
    // Clicking the switch lets OnCloudModeChanged restore the bar, the seek lock and the worker's
    // mode in one go. A click toggles, so it is made only while event mode is on.
    if (c.bar->EventSetMode())
        c.bar->ModeSwitch()->click();
    emit sigRecordStopPlay();
    // Frames sent before the worker handles the stop may still arrive; this flag drops them until
    // OnCloudPlayVideo clears it.
    c.stopped = true;
    c.inner->setCurrentIndex(Tab::NothingPlaying);
    c.video->Clear();
}

// The common gate for pictures and sound. Each flag marks a time in which a frame on its way may
// belong to an earlier file, position or speed; one set flag is enough to drop it.
bool MainView::CloudFramesDropped() const
{
    const Tab& c = *m_cloudTab;
    return c.stopped || c.seeking || c.speedChanging || c.paused || m_cloudBusy || c.over;
}

// Switches the tab to another day: it moves the time line, stops the running file and asks for the
// new list, which arrives in OnCloudListFinished. Picks of the current day, and picks made while a
// file is loading, change nothing.
void MainView::OnCloudDateChosen(const QString& date)
{
    Tab& c = *m_cloudTab;
    if (c.inner->currentIndex() == Tab::LoadingInner || date == c.date)
        return;
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return;
    c.date = date;
    c.dateTime = QDateTime(day, QTime(0, 0));
    c.bar->TimeLine()->SetDate(day);
    c.bar->TimeLine()->SetPlayTime(date);
    // The stop is sent ahead of the list request, so the old day's file is told to end before the
    // search begins.
    emit sigRecordStopPlay();
    emit sigGetCloudRecordVideoList(m_selectedDevice, date, m_accessToken, m_userId);
    // Play and screenshot come back with the first frame of the next file, so the next start is
    // made from the time line or the strip.
    for (QYkWidget::IButton* button : {c.video->ScreenshotButton(), c.video->DownloadButton(), c.video->PlayButton()})
        button->SetDisabled(true, true);
    c.playing = false;
    c.paused = false;
    c.video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
    c.outer->setCurrentIndex(Tab::SearchingPage);
}

// Stores the day's files and chooses the page for the outcome. Search marks are removed from both
// views first, whatever the result.
void MainView::OnCloudListFinished(bool isSuc, const YK::Protocol::CloudDisk::VideoInfoList& files)
{
    Tab& c = *m_cloudTab;
    c.bar->TimeLine()->SearchFinish();
    c.bar->Strip()->SearchFinish();
    // The service lists the day oldest first; the tab shows the newest first.
    c.list.assign(files.rbegin(), files.rend());
    // Both views receive the reversed list, so a strip row, currentIndex and a position in the
    // list mean the same file.
    c.bar->TimeLine()->SetCloudVideoList(c.list);
    c.bar->Strip()->SetCloudVideoList(c.list, c.date);
    // Failure is tested before emptiness, because a failed request can also bring an empty list
    // and should show the network page, not the page for a day without recordings.
    if (!isSuc) {
        c.outer->setCurrentIndex(Tab::NetworkFailurePage);
    } else if (c.list.empty()) {
        c.outer->setCurrentIndex(Tab::NoRecordingsPage);
    } else {
        c.outer->setCurrentIndex(Tab::PlayerPage);
        c.inner->setCurrentIndex(Tab::NothingPlaying);
    }
}

// Starts a file from whichever view it was picked in. It locks the buttons, shows the loading
// page, resets the progress, stops the old file and hands speed and offset to the worker before
// sending the start. OnCloudPlayResult and then the first frame undo the locks.
void MainView::OnCloudPlayVideo(const YK::Protocol::CloudDisk::VideoInfo& info)
{
    Tab& c = *m_cloudTab;
    // A start is still unanswered, so a second one is dropped, not queued.
    if (m_cloudBusy)
        return;
    PlaybackPlayer* video = c.video;
    // Moving on to the next file by itself leaves the buttons usable. The flag is read here and
    // cleared just below, so it counts for one start only.
    if (!c.autoNext)
        for (QYkWidget::IButton* button : {video->PlayButton(), video->ScreenshotButton(), video->SpeedButton()})
            button->SetDisabled(true, true);
    c.awaitingFirstFrame = true;
    c.autoNext = false;
    c.inner->setCurrentIndex(Tab::LoadingInner);
    c.loading->Start();
    c.current = info;
    c.stopped = false;
    video->SetVolumeMuted(SoundOff(info, c.speed));
    // A file that is not in the list gives an index equal to the list's size. OnCloudDownload and
    // OnCloudNextVideo check the range before they use it.
    const auto found = std::find_if(c.list.begin(), c.list.end(), [&](const VideoInfo& entry) { return entry.id == info.id; });
    c.currentIndex = int(found - c.list.begin());
    video->Progress()->SetTotalTime(PlaybackTime::MinutesSeconds(info.recTimeLength));
    video->Progress()->Reset();
    c.bar->TimeLine()->SetDate(QDate::fromString(c.date, QStringLiteral("yyyy-MM-dd")));
    c.bar->TimeLine()->SetPlayTime(StartText(c.date, info));
    emit sigRecordStopPlay();
    SetCloudBusy(true);
    c.over = false;
    c.paused = false;
    // The chosen speed outlives a file: after 2X the next file is also given 2.0, until
    // ResetCloudTab returns to 1.0.
    c.worker->ChangeSpeed(c.speed);
    if (info.recType == 3)
        c.worker->MicrocosmPlay(false);
    // A time-line start begins at the picked offset; any other start at the beginning.
    c.worker->SetTimeLineOffset(c.startOffset);
    // The offset serves one start. If OnCloudPlayAt picked second 120, this file gets 120 and the
    // next one 0 unless a new moment is picked.
    c.startOffset = 0;
    emit sigRecordStartPlay(m_accessToken, m_userId, c.timeLine, info);
}

// Ends the wait begun by a start or a continue. Success shows the video page but leaves the
// buttons locked until a frame arrives, which awaitingFirstFrame arranges.
void MainView::OnCloudPlayResult(bool isSuc)
{
    Tab& c = *m_cloudTab;
    PlaybackPlayer* video = c.video;
    SetCloudBusy(false);
    c.awaitingFirstFrame = true;
    c.autoNext = false;
    if (isSuc) {
        video->PlayButton()->SetImageIndex(PlaybackPlayer::PlayingImage);
        c.paused = false;
        c.playing = true;
        // The seeking flag is left alone on success: after a start from the time line, frames stay
        // dropped until sigJumpOver clears it.
        c.inner->setCurrentIndex(Tab::VideoInner);
        return;
    }
    // No jump or speed answer can be counted on after a failure. Left set, these flags would keep
    // dropping frames, and seeking would also keep the speed pop-up shut.
    c.paused = false;
    c.seeking = false;
    c.speedChanging = false;
    c.playing = false;
    video->PlayButton()->SetDisabled(false, true);
    video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
    video->SetSpinning(false);
    video->ScreenshotButton()->SetDisabled(true, false);
    c.loading->Stop();
    c.inner->setCurrentIndex(Tab::NothingPlaying);
    ShowCentred(c.failToast, PlaybackTexts::tr("回放失败!"));
}

// Shows one picture and moves the time display of the current mode. The first picture after a
// start or a jump also ends the loading state and releases the buttons.
void MainView::OnCloudFrameV(const YK::Protocol::Device::FrameData& frame)
{
    if (CloudFramesDropped())
        return;
    Tab& c = *m_cloudTab;
    PlaybackPlayer* video = c.video;
    const QString text = PlaybackTime::StampText(frame.timestamp, kDashFormat);
    c.dateTime = QDateTime::fromString(text, kDashFormat);
    // Seconds into the file, from two texts in the same format. For a file with time 93005, a
    // frame stamped 09:31:05 gives 60.
    const qint64 position = PlaybackTime::Seconds(text, kDashFormat) - PlaybackTime::Seconds(StartText(c.date, c.current), kDashFormat);
    if (!c.timeLine) {
        // A frame stamped at or before the file's start leaves the bar where it is.
        if (position > 0)
            video->Progress()->SetCurrentTime(int(position));
    } else {
        c.bar->TimeLine()->SetPlayTime(text);
    }
    video->DateTime()->SetText(text);
    video->Display(SharedFrame(frame));
    // The second condition covers a loading page that is still up when no first frame is awaited.
    if (c.awaitingFirstFrame || c.inner->currentIndex() == Tab::LoadingInner) {
        video->SetSpinning(false);
        c.awaitingFirstFrame = false;
        c.loading->Stop();
        c.inner->setCurrentIndex(Tab::VideoInner);
        for (QYkWidget::IButton* button : {video->SpeedButton(), video->PlayButton(), video->ScreenshotButton()})
            button->SetDisabled(false, true);
        video->DateTime()->setVisible(c.current.camType != 0);
    }
}

// Acts as pause, resume, replay or start, depending on the flags. While playing it stops;
// otherwise time-line mode starts from a moment, and event mode from the strip's selected row.
void MainView::OnCloudPlayClicked()
{
    Tab& c = *m_cloudTab;
    PlaybackPlayer* video = c.video;
    if (c.inner->currentIndex() == Tab::LoadingInner)
        return;
    // Pausing uses the same stop request as ending a file. What makes it a pause is the flag,
    // which also drops frames still on their way.
    if (c.playing) {
        video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
        emit sigRecordStopPlay();
        c.playing = false;
        c.paused = true;
        return;
    }
    if (c.timeLine) {
        video->PlayButton()->SetImageIndex(PlaybackPlayer::PlayingImage);
        c.awaitingFirstFrame = true;
        // A finished file is replayed from its beginning, since no offset has been picked.
        if (c.over) {
            c.over = false;
            emit sigPlayVideo(c.current);
        } else {
            c.paused = false;
            // Sending the time line's own signal takes the same path as a pick on it. If the time
            // is null, OnCloudPlayAt uses the moment of the last shown frame, so playback resumes
            // there.
            emit c.bar->TimeLine()->sigPlayVideo(true, c.bar->TimeLine()->GetClickDateTime());
        }
        return;
    }
    const int row = c.bar->Strip()->GetSelectedRow();
    // A selection or a current file beyond a shorter list names no file.
    if (row < 0 || size_t(row) >= c.list.size())
        return;
    video->PlayButton()->SetImageIndex(PlaybackPlayer::PlayingImage);
    video->SetSpinning(true);
    c.loading->Start();
    video->PlayButton()->SetDisabled(true, false);
    video->SpeedButton()->SetDisabled(true, true);
    // Decides between carrying on and a new start: the user may have selected another row since
    // the pause or the end.
    const bool sameFile = c.currentIndex == row;
    if (c.over) {
        c.over = false;
        c.timeLine = false;
        // This start does not pass through OnCloudPlayVideo, so the busy mark and the progress
        // reset are done here.
        if (sameFile) {
            SetCloudBusy(true);
            emit sigRecordStartPlay(m_accessToken, m_userId, c.timeLine, c.current);
            video->Progress()->SetTotalTime(PlaybackTime::MinutesSeconds(c.current.recTimeLength));
            video->Progress()->Reset();
        } else {
            emit sigPlayVideo(c.list[size_t(row)]);
        }
    } else if (c.paused && sameFile) {
        c.paused = false;
        SetCloudBusy(true);
        c.timeLine = false;
        emit sigRecordContinuePlay(false);
    } else {
        c.paused = false;
        c.timeLine = false;
        emit sigPlayVideo(c.list[size_t(row)]);
    }
}

// Looks for the file that covers a moment and starts it there, or stops playback and reports a gap
// when no file does. A new pick is ignored while a file is loading or the spinner is on.
void MainView::OnCloudPlayAt(const QDateTime& dateTime)
{
    Tab& c = *m_cloudTab;
    PlaybackPlayer* video = c.video;
    if (c.inner->currentIndex() == Tab::LoadingInner || video->Spinning())
        return;
    const QDateTime target = dateTime.isNull() ? c.dateTime : dateTime;
    const QString text = target.toString(kDashFormat);
    const qint64 t = target.toSecsSinceEpoch();
    for (size_t i = 0; i < c.list.size(); ++i) {
        const VideoInfo& file = c.list[i];
        const qint64 s = PlaybackTime::Seconds(StartText(c.date, file), kDashFormat);
        // Both ends count. A 60-second file starting at 09:30:05 covers 09:30:05 to 09:31:05, and
        // a second shared by two files goes to the newer one, which comes first in the list.
        if (s <= t && t <= s + file.recTimeLength) {
            c.currentIndex = int(i);
            c.current = file;
            video->SetSpinning(true);
            video->DateTime()->SetText(text);
            video->Progress()->SetTotalTime(PlaybackTime::MinutesSeconds(file.recTimeLength));
            video->Progress()->Reset();
            // Holds back frames until the worker reports that the jump is over, so the file's
            // first pictures do not move the time line away from the picked moment.
            c.seeking = true;
            c.awaitingFirstFrame = true;
            // Must be set before the signal is emitted, because OnCloudPlayVideo reads and clears
            // it. A pick of 09:30:35 in a file starting at 09:30:05 gives 30.
            c.startOffset = int(t - s);
            emit sigPlayVideo(file);
            return;
        }
    }
    c.seeking = false;
    video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
    c.paused = false;
    c.playing = false;
    emit sigRecordStopPlay();
    c.loading->Stop();
    c.inner->setCurrentIndex(Tab::NothingPlaying);
    ShowCentred(c.failToast, PlaybackTexts::tr("回放区域无录像!"));
}

// Jumps within the current file to the offset picked on the progress bar. Frames are dropped until
// sigJumpOver, and the first frame after it releases the buttons locked here.
void MainView::OnCloudSeek(int offset)
{
    Tab& c = *m_cloudTab;
    PlaybackPlayer* video = c.video;
    // A jump also starts a paused file, so the flags and the button image have to say playing
    // before the worker answers.
    if (!c.playing) {
        video->PlayButton()->SetImageIndex(PlaybackPlayer::PlayingImage);
        c.paused = false;
        c.playing = true;
    }
    c.seeking = true;
    c.awaitingFirstFrame = true;
    video->Progress()->ConfirmJump();
    emit c.worker->sigJump(offset);
    video->SetSpinning(true);
    for (QYkWidget::IButton* button : {video->PlayButton(), video->ScreenshotButton(), video->SpeedButton()})
        button->SetDisabled(true, true);
}

// Goes on to the next list entry, which is the next older file since the list is newest first.
// With three files, index 2 is the last and ends playback like a normal end.
void MainView::OnCloudNextVideo()
{
    Tab& c = *m_cloudTab;
    if (c.currentIndex + 1 >= int(c.list.size())) {
        OnCloudFileOver();
        return;
    }
    // Set before the signal so that OnCloudPlayVideo leaves the buttons enabled.
    c.autoNext = true;
    ++c.currentIndex;
    // The strip's selection follows, so a later play click compares the row with the file that is
    // really playing.
    c.bar->Strip()->SelectItem(c.currentIndex);
    emit sigPlayVideo(c.list[size_t(c.currentIndex)]);
}

// Marks the end without clearing the current file, so the play button can replay it. The over flag
// also closes the frame gate.
void MainView::OnCloudFileOver()
{
    Tab& c = *m_cloudTab;
    c.video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
    c.playing = false;
    c.over = true;
    c.video->Progress()->ShowEnd();
}

// Applies the switch to the bar, the tab and the worker together; c.timeLine and the worker's mode
// must agree. Seeking on the bar and downloads belong to event mode only.
void MainView::OnCloudModeChanged()
{
    Tab& c = *m_cloudTab;
    const bool eventSet = c.bar->EventSetMode();
    c.bar->ShowMode(eventSet);
    c.video->Progress()->SetSeekDisabled(!eventSet);
    c.timeLine = !eventSet;
    c.worker->IsTimeLine(!eventSet);
    if (eventSet) {
        if (!c.list.empty())
            c.video->DownloadButton()->SetDisabled(false, true);
        c.bar->Strip()->SelectItem(c.currentIndex);
    } else {
        c.video->DownloadButton()->SetDisabled(true, true);
        // Returns to the day of the last shown frame, or to the chosen day if none has been shown.
        c.bar->TimeLine()->SetDate(c.dateTime.date());
    }
}

// Opens or closes the speed pop-up. The window's mouse press and the pop-up's own hiding also call
// it, both only while it is open.
void MainView::OnCloudSpeedClicked()
{
    Tab& c = *m_cloudTab;
    QYkWidget::IButton* button = c.video->SpeedButton();
    if (c.speedOpen) {
        button->SetImageIndex(SpeedImage(c.speed));
        c.speedOpen = false;
        m_popupOpen = false;
        c.speedPopup->hide();
        return;
    }
    // Stands after the closing branch, so an open pop-up can still be closed while a start or a
    // jump is pending.
    if (m_cloudBusy || c.seeking)
        return;
    c.speedOpen = true;
    m_popupOpen = true;
    c.speedPopup->SelectButton(EntryOfSpeed(c.speed));
    button->SetImageIndex(SpeedImage(c.speed) + 1);
    // Centres the pop-up over the button with a gap of 2 pixels. With the button's top centre at
    // (300, 600) and a pop-up of 50 by 100, it goes to (275, 498).
    const QPoint top = button->mapTo(c.root, QPoint(button->width() / 2, 0));
    c.speedPopup->move(top.x() - c.speedPopup->width() / 2, top.y() - 2 - c.speedPopup->height());
    c.speedPopup->raise();
    c.speedPopup->show();
}

// Takes over the picked speed and locks play and screenshot until sigChangeSpeedOver. The range
// check keeps the entry within the four speeds of the table.
void MainView::OnCloudSpeedChosen(int entry)
{
    Tab& c = *m_cloudTab;
    if (entry < 0 || entry > 3)
        return;
    PlaybackPlayer* video = c.video;
    c.speed = kSpeeds[entry];
    video->SpeedButton()->SetImageIndex(SpeedImage(c.speed));
    video->SetSpinning(true);
    c.speedChanging = true;
    video->PlayButton()->SetDisabled(true, true);
    video->ScreenshotButton()->SetDisabled(true, true);
    video->SetVolumeMuted(c.speed != 1.0);
    emit sigRecordChangeSpeed(c.speed);
}

void MainView::OnCloudDownload()
{
    Tab& c = *m_cloudTab;
    // Only a file this tab started, and only while it is still in the list.
    if (c.currentIndex < 0 || size_t(c.currentIndex) >= c.list.size())
        return;
    const VideoInfo file = c.current;
    // The time is padded to six digits, so 93005 ends the name as 093005.
    const QString fallback = QStringLiteral("Rec%1_%2%3").arg(file.id).arg(file.date).arg(file.time, 6, 10, QLatin1Char('0'));
    // The job is entered first because the download request carries its id and temporary path.
    const DownloadBook::Job job = m_downloadBook->Start(DownloadBook::Kind::CloudDisk, QString::fromStdString(file.fileName), fallback);
    ShowCentred(c.downloadToast, PlaybackTexts::tr("已添加下载列表"));
    emit sigCloudRecordStartDownload(m_accessToken, m_userId, job.id, job.tempPath, file);
}
