// The memory-card playback page (right stack page 2): a day's recordings of the selected
// device on the time line or the strip, played through the memory-card playback worker, and
// the frame's download worker with the bookkeeping every page's downloads go through.
#include "AddDevHint.h"
#include "AudioOut.h"
#include "CalendarWidget.h"
#include "CardPlayback.h"
#include "DelFileSystem.h"
#include "DownloadBook.h"
#include "DownloadSystem.h"
#include "DownloadView.h"
#include "LoginManager.h"
#include "PlayProgressBar.h"
#include "PlaybackBottomBar.h"
#include "PlaybackPanels.h"
#include "PlaybackPlayer.h"
#include "PlaybackTexts.h"
#include "PlaybackTime.h"
#include "SwitchTButton.h"
#include "TFPlaybackVideoList.h"
#include "TimeLineWidget.h"
#include "DateTimeHint.h"
#include "render/GLYuvWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/IButton.h"
#include "widgets/LoadingWidget.h"
#include "widgets/SLayout.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QDebug>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QUrl>

namespace {
using namespace PlaybackPanels;
using Card = MainView::CardPlayback;
// File starts and frame stamps are both written and parsed in this format, which lets OnCardFrameV
// subtract one from the other.
const QString kSlashFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");

// The recording holds only a time of day, so the searched day supplies the date. The text has to
// match kSlashFormat, because StartOf parses it back.
QString StartText(const QDate& day, const TFCard::VideoInfo& info)
{
    return day.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') +
           PlaybackTime::Clock(info.startHour, info.startMinute, info.startSecond);
}

// Goes through text so that the result rests on the same conversion as the frame times in
// OnCardFrameV.
qint64 StartOf(const QDate& day, const TFCard::VideoInfo& info)
{
    return PlaybackTime::Seconds(StartText(day, info), kSlashFormat);
}

}  // namespace

// Builds the page once. The order matters: the download book must exist before ConnectDownloadBook
// fetches it, and the player and the bar before ConnectCardPlayback reaches into them.
void MainView::InitPlaybackPage()
{
    // Downloads are written here and moved into the record folder once complete.
    const QString dataFolder =
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                            QStringLiteral("/Vyr/data/"))
            .toLocalFile();
    m_downloadBook = std::make_unique<DownloadBook>(dataFolder);
    m_delFileSystem = std::make_unique<DelFileSystem>();
    // Queued, so the deletion runs from the event loop after the book has finished what it was
    // doing when it emitted.
    connect(m_downloadBook.get(), &DownloadBook::sigDelFile, m_delFileSystem.get(), &DelFileSystem::DelFile,
            Qt::QueuedConnection);
    m_downloadSystem = std::make_shared<DownloadSystem>();
    ConnectDownloadBook(m_downloadSystem.get(), m_downloadView.data());
    connect(this, &MainView::sigTFStartDownload, m_downloadSystem.get(), &DownloadSystem::StartTFDownload);

    m_card = std::make_shared<CardPlayback>();
    Card& c = *m_card;
    c.worker = std::make_unique<TFPlaybackSystem>();
    c.root = new QWidget;
    c.root->setObjectName(QStringLiteral("cardPlaybackPage"));
    auto* column = new QYkWidget::VBLayout(c.root);

    auto* areaHolder = new QWidget(c.root);
    c.area = new QYkWidget::SLayout(areaHolder);
    QWidget* loadingPage = Panel(QStringLiteral("#333333"), QStringLiteral("1px 1px 0px 0px"));
    c.loading = new LoadingWidget(QStringLiteral(":/UI/home_icon_gif.png"), 50, loadingPage);
    c.loading->setObjectName(QStringLiteral("cardLoading"));
    CentreColumn(loadingPage, {{0, c.loading}, {0, Label(PlaybackTexts::tr("加载中请稍后..."), 12, QStringLiteral("#999999"), loadingPage)}});
    loadingPage->layout()->setContentsMargins(4, 3, 4, 3);
    c.area->addWidget(loadingPage);

    QWidget* emptyPage = Panel(QStringLiteral("#ffffff"), QStringLiteral("1px 1px 0px 0px"));
    QWidget* emptyImage = Picture(QStringLiteral(":/UI/playback_img_null-video.png"), emptyPage);
    CentreColumn(emptyPage, {{0, emptyImage},
                             {16, Label(PlaybackTexts::tr("未搜到此摄像机录像！"), 14, QStringLiteral("#666666"), emptyPage)},
                             {25, Label(PlaybackTexts::tr("请确认摄像机TF卡读取正常并已开启录像功能"), 14, QStringLiteral("#0080FF"), emptyPage)}});
    c.area->addWidget(emptyPage);

    QWidget* playerPage = Panel(QStringLiteral("#ffffff"), QStringLiteral("0px 1px 0px 0px"));
    c.player = new QYkWidget::SLayout(playerPage);
    c.player->setContentsMargins(4, 3, 4, 3);
    QWidget* idle = Panel(QStringLiteral("#333333"), QStringLiteral("0px"));
    CentreColumn(idle, {{0, Picture(QStringLiteral(":/UI/home_icon_null.png"), idle)}});
    c.player->addWidget(idle);
    // The player gets the address of m_playbackVolume rather than a value, so the member has to
    // outlive the player.
    c.video = new PlaybackPlayer(false, c.root, &m_playbackVolume, 5, c.root);
    c.player->addWidget(c.video->Video());
    c.area->addWidget(playerPage);
    column->addWidget(areaHolder, 1);

    // The 1 is this page's own tab. The language setting falls back to 0 when it has not been
    // stored.
    c.bar = new PlaybackBottomBar(1, m_settings->value(QStringLiteral("AppLanguage/language"), 0).toInt(), c.root, c.root);
    column->addWidget(c.bar);

    c.failToast = Toast(QStringLiteral(":/UI/tiips_icon_cancel.png"), QString(), c.root);
    c.downloadToast =
        Toast(QStringLiteral(":/UI/tips_icon_topsuccess.png"), PlaybackTexts::tr("已添加下载列表"), c.root);

    // Until a recording is started, the player area shows the idle picture.
    c.area->setCurrentIndex(Card::PlayerArea);
    c.player->setCurrentIndex(Card::IdlePlayer);
    // Seeking on the progress bar belongs to the event set mode; OnCardModeChanged turns it on and
    // off from here on.
    c.video->Progress()->SetSeekDisabled(true);

    ConnectCardPlayback();
    m_rightStack->addWidget(c.root);
    // The stack reports only the new page, so the previous one is remembered to tell leaving from
    // entering. Both leave steps come before both enter steps: a change from the card page to the
    // cloud page stops card playback before the cloud tab starts up.
    connect(m_rightStack, &QStackedLayout::currentChanged, this, [this](int page) {
        const int previous = m_lastRightPage;
        m_lastRightPage = page;
        if (previous == CardPlaybackPage && page != CardPlaybackPage)
            OnCardPageShown(false);
        if (previous == CloudRecordPage && page != CloudRecordPage && m_cloudTab)
            OnCloudTabShown(false);
        if (page == CardPlaybackPage && previous != CardPlaybackPage)
            OnCardPageShown(true);
        if (page == CloudRecordPage && previous != CloudRecordPage && m_cloudTab)
            OnCloudTabShown(true);
    });
    connect(this, &QYkWidget::Window::sigResize, this, &MainView::OnPlaybackResize);
    // The page's toasts re-centre themselves as the page grows.
    connect(this, &QYkWidget::Window::sigMaximized, this, &MainView::OnPlaybackResize);
}

// Most commands reach the worker as signals of the main window, and its results come back as
// signals; play states, stops and screenshots are direct calls. All handlers go through m_card, so
// it has to be filled before this runs.
void MainView::ConnectCardPlayback()
{
    Card& c = *m_card;
    TFPlaybackSystem* worker = c.worker.get();
    connect(this, &MainView::sigTFResearch, worker, &TFPlaybackSystem::TFResearch);
    connect(this, &MainView::sigStartPlayTF, worker, &TFPlaybackSystem::StartPlay);
    connect(this, &MainView::sigStartPlayTFTimeLine, worker, &TFPlaybackSystem::StartPlayTimeLine);
    connect(this, &MainView::sigJumpTF, worker, &TFPlaybackSystem::Jump);
    connect(this, &MainView::sigPlayAgainTF, worker, &TFPlaybackSystem::PlayAgain);
    connect(this, &MainView::sigStopPlayTF, worker, &TFPlaybackSystem::RealStopPlay);

    connect(worker, &TFPlaybackSystem::sigTFResearchFinish, this,
            [this](bool isSuc, VideoState state, TFCard::VideoInfoList list) { OnCardSearchFinished(isSuc, state, list); });
    connect(worker, &TFPlaybackSystem::sigPlayResult, this, &MainView::OnCardPlayResult);
    // A failed seek falls back to playing again from the last shown frame. With fileStart at 1000
    // and frameTime at 1090, playback is asked for from second 90. Before the first frame both are
    // 0, which means the start of the file.
    connect(worker, &TFPlaybackSystem::sigJumpFailed, this, [this](bool isOld) {
        Card& card = *m_card;
        qDebug() << "sigJumpFailed : " << card.frameTime - card.fileStart;
        card.worker->SetPlayState(3);
        emit sigPlayAgainTF(isOld, int(card.frameTime - card.fileStart));
    });
    connect(worker, &TFPlaybackSystem::sigPlayOver, this, &MainView::OnCardPlayOver);
    // Frames still on their way after a pause or a stop are not shown.
    connect(worker, &TFPlaybackSystem::sigGotFrameV, this, [this](SharedFrame frame) {
        if (!m_card->playing)
            return;
        OnCardFrameV(frame);
        m_card->video->Display(frame);
    });
    // Sound needs more than the playing flag: the card page must also be in front, since the audio
    // output is not this page's own.
    connect(worker, &TFPlaybackSystem::sigGotFrameA, this, [this](SharedFrame frame) {
        if (m_card->playing && m_rightStack->currentIndex() == CardPlaybackPage && m_audioOut)
            m_audioOut->GetAudioFrameSlot(frame);
    });
    // When the left side shows the first page of the file stack, the picture list is asked for
    // again so that the new screenshot turns up there.
    connect(worker, &TFPlaybackSystem::sigGetScreenshotSuc, this, [this](QImage img) {
        if (m_leftStack->currentIndex() == MyFilePage && m_myFileStack && m_myFileStack->currentIndex() == 0)
            emit sigGetMyPicList();
        m_card->video->ShowScreenshot(img);
    });
    // Login results for other devices arrive here too; OnCardLoginFinished sorts them out.
    connect(m_loginManager.get(), &LoginManager::loginFinished, this,
            [this](bool isSuc, int devId, LoginManager::ResultType) { OnCardLoginFinished(isSuc, devId); });

    PlaybackPlayer* video = c.video;
    PlaybackBottomBar* bar = c.bar;
    connect(bar->DateButton(), &QPushButton::clicked, this, [this] { m_card->bar->OpenCalendar(m_card->day); });
    connect(bar->Calendar(), &CalendarWidget::sigSelectDate, this, [this](QString date, QString) { OnCardDateChosen(date); });
    // A press on the window closes the popups, which have no other owner watching for clicks
    // beside them.
    connect(this, &QYkWidget::Window::sigMousePress, this, [this] {
        m_card->bar->Calendar()->hide();
        m_card->video->HideVolumePopup();
    });
    connect(bar->Strip(), &TFPlaybackVideoList::sigPlayVideo, this, &MainView::OnCardPlayRow);
    connect(bar->TimeLine(), &TimeLineWidget::sigPlayVideo, this, &MainView::OnCardPlayAt);
    connect(bar->ModeSwitch(), &QYkWidget::CheckBox::checkedChanged, this, &MainView::OnCardModeChanged);
    // Tab 1 is this page itself, so it is not passed on. That also keeps the SetCurrentIndex(1) in
    // OnCardPageShown from reaching the preview tabs.
    connect(bar->Tabs(), &SwitchTButton::currentIndexChanged, this, [this] {
        const int tab = m_card->bar->Tabs()->currentIndex();
        if (tab != 1 && m_previewTabs)
            m_previewTabs->SetCurrentIndex(tab);
    });
    connect(video, &PlaybackPlayer::sigPlayClicked, this, &MainView::OnCardPlayClicked);
    connect(video, &PlaybackPlayer::sigVolumeChanged, this, &MainView::SetPlaybackVolume);
    connect(video->Progress(), &PlayProgressBar::sigJumpProgress, this, &MainView::OnCardSeek);
    connect(video->ScreenshotButton(), &QPushButton::clicked, this, [this] { m_card->worker->Screenshot(); });
    connect(video->DownloadButton(), &QPushButton::clicked, this, &MainView::OnCardDownload);
    // Both layouts are handed over because full screen zeroes their margins, among them the 4 and
    // 3 pixel frame around the player, and restores them later.
    connect(video->FullScreenButton(), &QPushButton::clicked, this, [this] {
        EnterPlaybackFullScreen(m_card->bar, {m_card->area, m_card->player});
    });
}

// Protocol versions up to 2 count as old, 3 and above do not. The answer comes from c.login, so it
// describes the device searched last, not the one selected now.
bool MainView::CardIsOld() const
{
    return m_card->login.protocolVersion < 3;
}

// Entering only resets the page to today and puts the strip and the time line into their searching
// state; the search itself is sent by OnCardLoginFinished. Leaving stops the worker and empties
// the page, so nothing of one visit is left for the next.
void MainView::OnCardPageShown(bool shown)
{
    Card& c = *m_card;
    PlaybackPlayer* video = c.video;
    if (shown) {
        c.bar->Tabs()->SetCurrentIndex(1);
        c.day = QDate::currentDate();
        c.dayText = c.day.toString(QStringLiteral("yyyy-MM-dd"));
        c.bar->Strip()->StartSearch();
        c.bar->TimeLine()->StartSearch();
        c.bar->TimeLine()->SetDate(c.day);
        // There is nothing to play, save or capture yet. OnCardSearchFinished enables the buttons
        // that fit the result.
        for (QYkWidget::IButton* button : {video->ScreenshotButton(), video->DownloadButton(), video->PlayButton()})
            button->SetDisabled(true, false);
        return;
    }
    // Direct calls, made before the list and the widgets are cleared. Clearing the playing flag
    // afterwards makes the frame handlers drop whatever is still on its way.
    c.worker->StopResearch();
    c.worker->SetPlayState(0);
    c.worker->RealStopPlay();
    c.playing = false;
    c.paused = false;
    c.autoNext = false;
    video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
    video->SetSpinning(false);
    c.loading->Stop();
    c.list.clear();
    c.bar->Strip()->ClearVideoList();
    c.bar->TimeLine()->ClearVideoList();
    c.area->setCurrentIndex(Card::NoRecordingsArea);
    video->Clear();
    // Comes last on purpose: if unchecking runs OnCardModeChanged, that finds an empty list and
    // the no-recordings area, and so leaves the play button and the area alone.
    if (c.bar->EventSetMode())
        c.bar->ModeSwitch()->SetChecked(false);
}

// Second half of opening the page: a successful login starts the search for the chosen day.
void MainView::OnCardLoginFinished(bool isSuc, int devId)
{
    Card& c = *m_card;
    // A login can finish after the user has moved to another page or device; such a result must
    // not start a search here.
    if (m_rightStack->currentIndex() != CardPlaybackPage || devId != m_selectedDevice.id)
        return;
    if (!isSuc) {
        // A failed login is shown like a search without a result. The state passed is not the
        // timeout one, so no toast appears.
        OnCardSearchFinished(false, VideoNotFound, {});
        return;
    }
    c.login = m_loginManager->GetLoginInfo(devId);
    const qint64 begin = PlaybackTime::Seconds(c.dayText + QStringLiteral(" 00:00:00"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // 86399 is one less than the 86400 seconds of a day, so the range runs from 00:00:00 to
    // 23:59:59.
    emit sigTFResearch(c.login, time_t(begin), time_t(begin + 86399));
}

// Starts a new search for another day and ends the current playback, since the recordings of the
// old day no longer belong to the page.
void MainView::OnCardDateChosen(const QString& date)
{
    Card& c = *m_card;
    // While a recording is loading the choice is dropped, not kept for later.
    if (c.area->currentIndex() == Card::LoadingArea)
        return;
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // Choosing the day already shown does not search again, and an unreadable date changes
    // nothing.
    if (!day.isValid() || date == c.dayText)
        return;
    // Both forms must change together: StartOf builds times from the date, while the strip and the
    // search range use the text.
    c.day = day;
    c.dayText = date;
    c.bar->Strip()->StartSearch();
    c.bar->TimeLine()->StartSearch();
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const qint64 begin = PlaybackTime::Seconds(date + QStringLiteral(" 00:00:00"), format);
    const qint64 end = PlaybackTime::Seconds(date + QStringLiteral(" 23:59:59"), format);
    // The device of the current search, not whatever the focused preview window holds now.
    c.login = m_loginManager->GetLoginInfo(m_selectedDevice.id);
    emit sigTFResearch(c.login, time_t(begin), time_t(end));
    PlaybackPlayer* video = c.video;
    // Stays disabled until OnCardSearchFinished has a list to play from.
    for (QYkWidget::IButton* button : {video->ScreenshotButton(), video->DownloadButton(), video->PlayButton()})
        button->SetDisabled(true, false);
    c.playing = false;
    c.paused = false;
    video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
    c.worker->SetPlayState(0);
    c.worker->RealStopPlay();
}

// Takes the outcome of a search, and of a failed login as well. Afterwards the list, the strip and
// the time line agree with each other, either all filled or all empty.
void MainView::OnCardSearchFinished(bool isSuc, int state, const TFCard::VideoInfoList& list)
{
    Card& c = *m_card;
    PlaybackPlayer* video = c.video;
    // A failed search empties the list, so the row checks elsewhere reject a selection left over
    // from the previous one.
    c.list = isSuc ? list : TFCard::VideoInfoList{};
    if (isSuc) {
        c.area->setCurrentIndex(Card::PlayerArea);
        c.player->setCurrentIndex(Card::IdlePlayer);
        c.bar->Strip()->SetTFVideoList(c.list, c.dayText);
        c.bar->TimeLine()->SetTFVideoList(c.list);
        c.bar->TimeLine()->SetDate(c.day);
        video->PlayButton()->SetDisabled(false, false);
        video->ScreenshotButton()->SetDisabled(true, false);
        // Downloading works on the row selected in the strip, so it is offered only in event set
        // mode.
        video->DownloadButton()->SetDisabled(!c.bar->EventSetMode(), false);
        return;
    }
    c.bar->Strip()->SearchFinish();
    c.bar->Strip()->ClearVideoList();
    c.bar->TimeLine()->SearchFinish();
    c.bar->TimeLine()->ClearVideoList();
    c.area->setCurrentIndex(Card::NoRecordingsArea);
    for (QYkWidget::IButton* button : {video->ScreenshotButton(), video->DownloadButton(), video->PlayButton()})
        button->SetDisabled(true, false);
    // Other failures are told by the no-recordings page alone; only a timeout adds a toast.
    if (state == VideoSearchTimedOut)
        ShowCentred(c.failToast, PlaybackTexts::tr("搜索超时!"));
}

// Common start for the strip and the time line. The row must already be inside c.list, which both
// callers make sure of. The offset, in seconds from the start of the file, is used only when
// viaTimeLine is true; showLoading chooses between the loading page and a spinner over the current
// area.
void MainView::StartCardFile(int row, int offset, bool viaTimeLine, bool showLoading)
{
    Card& c = *m_card;
    PlaybackPlayer* video = c.video;
    c.current = c.list[size_t(row)];
    c.currentIndex = row;
    // Both are zero until the first frame arrives, so an early replay computes an offset of 0
    // instead of one from the previous file.
    c.fileStart = 0;
    c.frameTime = 0;
    // When one file follows another by itself, the last picture stays and the buttons remain
    // usable, so no loading state is shown. The flag is used up here and covers one start only.
    if (c.autoNext) {
        c.autoNext = false;
    } else {
        if (showLoading)
            c.area->setCurrentIndex(Card::LoadingArea);
        else
            video->SetSpinning(true);
        c.loading->Start();
        // These come back in OnCardPlayResult, whichever way the start ends.
        for (QYkWidget::IButton* button : {c.bar->DateButton(), video->PlayButton(), video->DownloadButton()})
            button->SetDisabled(true, false);
    }
    video->DateTime()->SetText(StartText(c.day, c.current));
    video->Progress()->SetTotalTime(PlaybackTime::MinutesSeconds(c.current.lengthSec));
    video->Progress()->Reset();
    c.worker->SetPlayState(0);
    if (viaTimeLine)
        emit sigStartPlayTFTimeLine(CardIsOld(), c.current, offset);
    else
        emit sigStartPlayTF(CardIsOld(), c.current);
}

// Reached by a choice in the strip and also from OnCardPlayOver, which emits the same signal to go
// on to the next file.
void MainView::OnCardPlayRow(int row)
{
    Card& c = *m_card;
    // A start or a seek is still waiting for its result, so another one is not accepted.
    if (c.area->currentIndex() == Card::LoadingArea || c.video->Spinning())
        return;
    // The strip may still name a row of a longer list.
    if (row < 0 || size_t(row) >= c.list.size())
        return;
    StartCardFile(row, 0, false, true);
}

// Finds the recording that covers a moment on the time line and plays it from there; a moment
// without a recording ends playback.
void MainView::OnCardPlayAt(bool isRestart, const QDateTime& dateTime)
{
    Card& c = *m_card;
    if (c.area->currentIndex() == Card::LoadingArea || c.video->Spinning())
        return;
    // Only a restart uses the time passed in. Otherwise the position is read from the time line,
    // which is why OnCardPlayClicked can pass an empty QDateTime.
    const QDateTime target = isRestart ? dateTime : c.bar->TimeLine()->GetClickDateTime();
    const qint64 t = target.toSecsSinceEpoch();
    for (size_t i = 0; i < c.list.size(); ++i) {
        const qint64 s = StartOf(c.day, c.list[i]);
        // Both ends count. For a file starting at 08:00:00 with a length of 60, a target of
        // 08:00:45 gives offset 45, and 08:01:00 still matches with offset 60. If the next file
        // starts at that second, the one earlier in the list wins.
        if (s <= t && t <= s + c.list[i].lengthSec) {
            StartCardFile(int(i), int(t - s), true, isRestart);
            return;
        }
    }
    // No recording covers the moment: playback stops and the idle picture replaces the last frame.
    c.video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
    c.playing = false;
    c.paused = false;
    emit sigStopPlayTF();
    c.loading->Stop();
    c.player->setCurrentIndex(Card::IdlePlayer);
}

// One button for three cases: pausing, starting from the time line and starting or resuming the
// row selected in the strip.
void MainView::OnCardPlayClicked()
{
    Card& c = *m_card;
    PlaybackPlayer* video = c.video;
    if (c.area->currentIndex() == Card::LoadingArea)
        return;
    // fileStart and frameTime are left as they are, because resuming works out its offset from
    // them.
    if (c.playing) {
        video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
        c.worker->SetPlayState(0);
        c.worker->StopPlay();
        c.playing = false;
        c.paused = true;
        return;
    }
    // In time line mode the time line's own signal is emitted, so OnCardPlayAt does the lookup
    // just as for a click. After a pause it is called without restart, which gives the spinner
    // instead of the loading page.
    if (!c.bar->EventSetMode()) {
        video->PlayButton()->SetImageIndex(PlaybackPlayer::PlayingImage);
        if (c.paused) {
            c.paused = false;
            emit c.bar->TimeLine()->sigPlayVideo(false, QDateTime());
        } else {
            emit c.bar->TimeLine()->sigPlayVideo(true, c.bar->TimeLine()->GetClickDateTime());
        }
        return;
    }
    const int row = c.bar->Strip()->GetSelectedRow();
    // Only the paused file itself can be resumed. If another row has been selected meanwhile, that
    // one starts from its beginning.
    const bool resume = c.paused && row == c.currentIndex;
    // A selection beyond a shorter list names no file.
    if (!resume && (row < 0 || size_t(row) >= c.list.size()))
        return;
    video->PlayButton()->SetImageIndex(PlaybackPlayer::PlayingImage);
    // After a pause the last picture stays visible under a spinner; a fresh start has none to keep
    // and shows the loading page.
    if (c.paused)
        video->SetSpinning(true);
    else
        c.area->setCurrentIndex(Card::LoadingArea);
    c.loading->Start();
    for (QYkWidget::IButton* button : {video->PlayButton(), video->DownloadButton(), c.bar->DateButton()})
        button->SetDisabled(true, false);
    if (resume) {
        c.worker->SetPlayState(1);
        c.paused = false;
        // The offset is the distance from the file's start to the last shown frame: paused at
        // 08:01:30 in a file from 08:00:00, it resumes at 90.
        emit sigPlayAgainTF(CardIsOld(), int(c.frameTime - c.fileStart));
        return;
    }
    c.paused = false;
    c.current = c.list[size_t(row)];
    c.currentIndex = row;
    c.fileStart = 0;
    c.frameTime = 0;
    video->Progress()->SetTotalTime(PlaybackTime::MinutesSeconds(c.current.lengthSec));
    video->Progress()->Reset();
    c.worker->SetPlayState(CardIsOld() ? 0 : 6);
    emit sigStartPlayTF(CardIsOld(), c.current);
    if (c.autoNext) {
        c.autoNext = false;
    } else {
        // Matters after a pause with a different row selected: up to here only the spinner was
        // shown, yet a new file is being loaded.
        c.area->setCurrentIndex(Card::LoadingArea);
        c.loading->Start();
    }
}

// Seeking while paused also resumes playback. The playing flag has to be set for this, or the
// frames after the jump would be dropped.
void MainView::OnCardSeek(int offset)
{
    Card& c = *m_card;
    if (!c.playing) {
        c.video->PlayButton()->SetImageIndex(PlaybackPlayer::PlayingImage);
        c.paused = false;
        c.playing = true;
    }
    // Taken away again by OnCardPlayResult; until then OnCardPlayRow and OnCardPlayAt refuse new
    // starts.
    c.video->SetSpinning(true);
    emit sigJumpTF(CardIsOld(), offset);
    c.worker->SetPlayState(2);
}

// Ends the waiting state, for success and failure alike, and gives back the buttons that a start
// had disabled.
void MainView::OnCardPlayResult(bool isSuc)
{
    Card& c = *m_card;
    PlaybackPlayer* video = c.video;
    video->SetSpinning(false);
    c.loading->Stop();
    c.area->setCurrentIndex(Card::PlayerArea);
    if (isSuc) {
        video->PlayButton()->SetImageIndex(PlaybackPlayer::PlayingImage);
        c.paused = false;
        c.playing = true;
        video->ScreenshotButton()->SetDisabled(false, false);
        // Whether the time label is shown depends on the device, as told by its login.
        video->DateTime()->setVisible(c.login.playbackTimeLabel());
        c.player->setCurrentIndex(Card::VideoPlayer);
    } else {
        video->ScreenshotButton()->SetDisabled(true, false);
        c.player->setCurrentIndex(Card::IdlePlayer);
        video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
        c.playing = false;
        // Counted as paused, so the next press of play on the same row asks again from the last
        // position, or from 0 when no frame had arrived.
        c.paused = true;
        ShowCentred(c.failToast, PlaybackTexts::tr("回放超时!"));
    }
    c.bar->DateButton()->SetDisabled(false, false);
    video->PlayButton()->SetDisabled(false, false);
    if (c.bar->EventSetMode())
        video->DownloadButton()->SetDisabled(false, false);
    c.root->update();
}

// Goes on to the next row of the list. After the last one, say row 4 of 5, the index becomes 5 and
// nothing is started.
void MainView::OnCardPlayOver()
{
    Card& c = *m_card;
    c.fileStart = 0;
    c.frameTime = 0;
    c.video->Progress()->ShowEnd();
    ++c.currentIndex;
    if (c.currentIndex < 0 || size_t(c.currentIndex) >= c.list.size())
        return;
    // Must be set before the signal: OnCardPlayRow runs within the emit and StartCardFile reads
    // the flag there. Selecting the row first keeps downloads and resuming on the file that is
    // playing.
    c.autoNext = true;
    c.bar->Strip()->SelectItem(c.currentIndex);
    emit c.bar->Strip()->sigPlayVideo(c.currentIndex);
}

// Moves the position display with each shown frame and records the times that pausing and failed
// seeks count from.
void MainView::OnCardFrameV(const YK::Protocol::Device::FrameData& frame)
{
    Card& c = *m_card;
    const QString text = PlaybackTime::StampText(frame.timestamp, kSlashFormat);
    c.fileStart = StartOf(c.day, c.current);
    c.frameTime = PlaybackTime::Seconds(text, kSlashFormat);
    // The progress bar counts from the start of the file, so a frame of 08:01:30 in a file from
    // 08:00:00 shows 90. The time line takes the full date and time instead.
    if (c.bar->EventSetMode())
        c.video->Progress()->SetCurrentTime(int(c.frameTime - c.fileStart));
    else
        c.bar->TimeLine()->SetPlayTime(text);
    c.video->DateTime()->SetText(text);
}

// Switching between time line and event set ends playback, since the two modes choose and position
// recordings in different ways.
void MainView::OnCardModeChanged()
{
    Card& c = *m_card;
    PlaybackPlayer* video = c.video;
    const bool eventSet = c.bar->EventSetMode();
    c.bar->ShowMode(eventSet);
    // In time line mode the position is chosen on the time line itself, so the progress bar does
    // not accept seeking.
    video->Progress()->SetSeekDisabled(!eventSet);
    video->DownloadButton()->setVisible(eventSet);
    if (eventSet)
        video->DownloadButton()->SetDisabled(c.list.empty(), false);
    else
        c.bar->TimeLine()->SetDate(c.day);
    emit sigStopPlayTF();
    c.playing = false;
    c.paused = false;
    // Without recordings the play button keeps the state the search gave it.
    if (!c.list.empty()) {
        video->PlayButton()->SetImageIndex(PlaybackPlayer::NotPlayingImage);
        video->PlayButton()->SetDisabled(false, false);
    }
    video->ScreenshotButton()->SetDisabled(true, false);
    c.loading->Stop();
    video->SetSpinning(false);
    // An empty search result stays on display; any other area, including an unfinished loading
    // page, gives way to the idle player.
    if (c.area->currentIndex() != Card::NoRecordingsArea)
        c.area->setCurrentIndex(Card::PlayerArea);
    c.player->setCurrentIndex(Card::IdlePlayer);
}

// Registers the selected recording with the book first and only then asks the worker for it, so
// the job is known before its first progress report.
void MainView::OnCardDownload()
{
    Card& c = *m_card;
    const int row = c.bar->Strip()->GetSelectedRow();
    // Without a job nothing is sent. The list access further down relies on StartCard having
    // accepted the row.
    const std::optional<DownloadBook::Job> job = m_downloadBook->StartCard(c.login.protocolVersion, c.day, c.list, row);
    if (!job)
        return;
    ShowCentred(c.downloadToast, PlaybackTexts::tr("已添加下载列表"));
    // The worker writes to the job's temporary path, under the id the book has given it.
    emit sigTFStartDownload(CardIsOld(), c.login, c.list[size_t(row)], job->tempPath, job->id);
}
