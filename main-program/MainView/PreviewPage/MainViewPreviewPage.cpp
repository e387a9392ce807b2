// The live preview page: its 25 windows, the layout pass, grid changes, pages, focus, single
// window, swapping, full screen, the tabs and the sound of the focused window. The bookkeeping is
// PreviewPageModel's; this file turns its answers into sessions stopped and started and windows
// shown. GUI thread only.
#include "MainView.h"

#include "AudioOut.h"
#include "DelDevView.h"
#include "DevHD.h"
#include "LoginManager.h"
#include "NicknameMap.h"
#include "PreviewManager.h"
#include "PreviewPageTexts.h"
#include "PreviewWidget.h"
#include "SharedState.h"
#include "SwitchTButton.h"
#include "TextHintWidget.h"
#include "widgets/GLayout.h"
#include "widgets/IButton.h"
#include "widgets/ITButton.h"
#include "widgets/SLayout.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"

#include <QDate>
#include <QHBoxLayout>
#include <QStackedLayout>

namespace {
using PageText = PreviewPageTexts;

constexpr int kSplitLockMs = 3000;
// Shares the key space of m_splitButtons with the grid sizes: the other keys are the windows per
// side, while this one opens the list of custom layouts.
constexpr int kCustomLayoutKey = 6;
}  // namespace

// Meant to run once, with the log-in and preview managers already created, since their signals are
// connected here. The order inside matters: the toolbar and the windows must exist before the
// layout pass and the connections that use them.
void MainView::InitPreviewPage()
{
    // An output handed in earlier through SetAudioOut is kept.
    if (!m_audioOut)
        m_audioOut = std::make_unique<AudioOut>();
    LoadDevHD();

    m_rightStack = new QYkWidget::SLayout;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("previewPage"));
    auto* column = new QYkWidget::VBLayout(page);
    m_previewGrid = new QWidget;
    m_previewGrid->setObjectName(QStringLiteral("test1"));
    m_previewGrid->setStyleSheet(QStringLiteral(
        "QWidget{ background: #F7F7F7;border-width: 1px 1px 0px 0px;border-style: solid;border-color: #e6e6e6 }"));
    m_previewGrid->installEventFilter(this);
    column->addWidget(m_previewGrid, 1);
    BuildPreviewToolbar();
    column->addWidget(m_previewToolbar);
    // The stack is addressed by the page constants, so the pages must be added in the order of
    // their values: this one as PreviewPage, the details page next.
    m_rightStack->addWidget(page);
    QWidget* devInfoPage = BuildDevInfoPage();
    devInfoPage->setObjectName(QStringLiteral("devInfoPage"));
    m_rightStack->addWidget(devInfoPage);
    // The cast is not checked at run time, so m_homeContainer must already have a QHBoxLayout.
    static_cast<QHBoxLayout*>(m_homeContainer->layout())->addLayout(m_rightStack, 1);
    m_rightStack->setCurrentIndex(PreviewPage);

    // Set directly, because the handlers of curPreviewAreaModeChanged are not connected yet. The
    // model and the split buttons are therefore brought to the same 2 by 2 grid by hand.
    m_curPreviewAreaMode = 2;
    m_previewModel.SetGrid(2);
    SelectSplitButton(2);

    // All the windows are created once and kept. A layout just places and shows some of them, so
    // window numbers and connections stay valid through grid changes.
    for (int i = 0; i < PreviewPageModel::kWindowCount; ++i) {
        auto* window = new PreviewWidget(m_previewGrid);
        window->SetPreviewArea(i);
        window->setObjectName(QString::number(i));
        window->hide();
        connect(window, &PreviewWidget::pressed, this, [this, i] { OnWindowPressed(i); });
        connect(window, &PreviewWidget::sigDoubleClick, this, &MainView::OnWindowDoubleClicked);
        connect(window, &PreviewWidget::sigPtzCtr, this,
                [this, i](PreviewWidget::PtzDirection direction) { OnPtzTurn(i, direction); });
        m_previewWindows.append(window);
    }
    RefreshPreviewArea();

    BuildPreviewPopups();
    m_recordClockTimerId = startTimer(1000);
    // These signals go from the window to itself and are delivered directly: their handlers have
    // finished when the emit returns, and the code after an emit relies on that.
    connect(this, &MainView::sigRefreshPreviewPage, this, &MainView::OnRefreshPreviewPage);
    connect(this, &MainView::sigSetPreviewPage, this, &MainView::OnSetPreviewPage);
    connect(this, &MainView::sigPausePreview, this, &MainView::OnPausePreview);
    connect(this, &MainView::sigContinuePreview, this, &MainView::OnContinuePreview);
    connect(this, &MainView::sigSwapPreview, this, &MainView::OnSwapPreview);
    // Qt calls the slots in the order they were connected. This one gives the model the new grid
    // and asks for the reflow, and RefreshPreviewArea, connected next, reads both; swapped, it
    // would lay out the old grid.
    connect(this, &MainView::curPreviewAreaModeChanged, this, &MainView::OnPreviewAreaModeChanged);
    connect(this, &MainView::curPreviewAreaModeChanged, this, &MainView::RefreshPreviewArea);
    connect(this, &MainView::sigDevLogin, m_loginManager.get(), &LoginManager::Login);
    connect(this, &QYkWidget::Window::sigMousePress, this, &MainView::HidePreviewPopups);
    connect(this, &QYkWidget::Window::sigMaximized, this, &MainView::OnWindowMaximized);
    connect(m_rightStack, &QStackedLayout::currentChanged, this, &MainView::OnPreviewStackChanged);
    connect(m_previewTabs, &SwitchTButton::currentIndexChanged, this, &MainView::OnPreviewTabChanged);
    connect(m_prevPageButton, &QPushButton::clicked, this, &MainView::OnPreviousPageClicked);
    connect(m_nextPageButton, &QPushButton::clicked, this, &MainView::OnNextPageClicked);
    connect(m_fullScreenButton, &QPushButton::clicked, this, &MainView::OnFullScreenClicked);
    for (auto it = m_splitButtons.constBegin(); it != m_splitButtons.constEnd(); ++it) {
        const int key = it.key();
        connect(it.value(), &QPushButton::clicked, this, [this, key] { OnSplitButtonClicked(key); });
    }
    PreviewManager* previews = m_previewManager.get();
    connect(previews, &PreviewManager::sigPreview, this,
            [this](int area, int devId, PreviewManager::State state) { OnPreviewStateReport(area, devId, state); });
    connect(previews, &PreviewManager::sigGotFrameA, this,
            [this](int area, int, YK::Protocol::Device::FrameData& frame) { OnPreviewSound(area, frame); });
    connect(previews, &PreviewManager::sigTimeChanged, this, [this](QString time, int area) {
        if (area >= 0 && area < m_previewWindows.size())
            m_previewWindows[area]->SetTimeHint(time);
    });
    connect(previews, &PreviewManager::sigRestartPreview, this,
            [this] { m_previewWindows[m_curPreviewAreaFocus]->RestartPreview(); });

    ConnectLivePreview();
    ConnectCameraControls();

    m_previewWindows[0]->SetFocus(true);
    m_curPreviewAreaFocus = 0;
    // Connected after the first focus is set, then emitted once by hand, so the handler runs
    // exactly one time for the starting state.
    connect(this, &MainView::curPreviewAreaFocusChanged, this, &MainView::OnPreviewFocusChanged);
    emit curPreviewAreaFocusChanged();
}

void MainView::LoadDevHD()
{
    const QString key = QStringLiteral("devices/%1/HD").arg(m_userId);
    // On the first run the key is written with 0, which later runs read as an empty list, so no
    // device is marked.
    if (!m_settings->contains(key)) {
        m_settings->setValue(key, 0);
        m_settings->sync();
        return;
    }
    for (const QVariant& id : m_settings->value(key).toList()) {
        bool ok = false;
        const int devId = id.toInt(&ok);
        if (ok)
            g_devHD.insert(devId, true);
    }
}

void MainView::SetAudioOut(std::unique_ptr<AudioOut> audioOut)
{
    m_audioOut = std::move(audioOut);
}

// Rebuilds the grid from the model's windows. It changes what is shown and where, and touches
// sessions just when a reflow was requested by a grid or layout change.
void MainView::RefreshPreviewArea()
{
    if (!m_previewGrid)
        return;
    // A widget can have one layout, so the old one must go before the new one is made. Deleting it
    // leaves the windows alive, as m_previewGrid owns them, and removes row and column settings
    // that a smaller grid would otherwise inherit.
    delete m_previewGridLayout;
    m_previewGridLayout = new QYkWidget::GLayout(m_previewGrid);
    const int margin = m_fullScreen ? 0 : 2;
    m_previewGridLayout->setContentsMargins(margin, margin, margin, margin);
    for (PreviewWidget* window : qAsConst(m_previewWindows))
        window->hide();

    const auto windows = m_previewModel.Windows();
    const bool custom = m_previewModel.IsCustom();
    const int side = custom ? m_previewModel.Layout().GridSize() : m_previewModel.GridSize();
    if (custom) {
        for (QYkWidget::IButton* button : qAsConst(m_splitButtons))
            button->SetImageIndex(0);
        // Equal minimums keep the rows and columns that only spans cover from collapsing.
        const int width = (m_previewGrid->width() - 2 * margin) / side;
        const int height = (m_previewGrid->height() - 2 * margin) / side;
        for (int r = 0; r < side; ++r) {
            // Before the grid has a real size the result can be negative, which is not a valid
            // minimum.
            m_previewGridLayout->setRowMinimumHeight(r, std::max(0, height));
            m_previewGridLayout->setColumnMinimumWidth(r, std::max(0, width));
        }
    }
    for (int r = 0; r < side; ++r) {
        m_previewGridLayout->setRowStretch(r, 1);
        m_previewGridLayout->setColumnStretch(r, 1);
    }
    for (int k = 0; k < windows.size() && k < m_previewWindows.size(); ++k) {
        const LayoutWindow& place = windows.at(k);
        PreviewWidget* window = m_previewWindows[k];
        m_previewGridLayout->addWidget(window, place.row, place.column, place.span, place.span);
        window->show();
        if (!custom) {
            window->SetPreviewMode(side);
            if (k == m_curPreviewAreaFocus)
                window->SetFocus(true);
        }
    }

    // The flag is cleared before the emit: the refresh can come back into this function through
    // OnSetPreviewPage when the page has no entry, and with the flag still set it would repeat
    // without end.
    if (m_reflowPages) {
        m_reflowPages = false;
        m_previewModel.SetCurrentPage(1);
        setCurPreviewAreaFocus(0);
        emit sigRefreshPreviewPage();
    }
    update();
}

bool MainView::ApplyCustomLayout(const QVariantMap& layout)
{
    // The layout is tried on a copy first, so one that is refused leaves the running previews and
    // the model as they were.
    PreviewPageModel trial = m_previewModel;
    if (!trial.SetCustomLayout(layout))
        return false;
    m_customLayout = layout;
    m_reflowPages = true;
    // The windows are stopped while the model still has the old layout, and the reflow in
    // RefreshPreviewArea starts the devices again in the new one.
    emit sigPausePreview();
    m_previewModel.SetCustomLayout(layout);
    RefreshPreviewArea();
    return true;
}

void MainView::OnPreviewAreaModeChanged()
{
    // Restarting the devices is left to RefreshPreviewArea, which the same signal calls next and
    // which finds the reflow flag set.
    m_previewModel.SetGrid(m_curPreviewAreaMode);
    m_reflowPages = true;
    emit sigPausePreview();
    SelectSplitButton(m_curPreviewAreaMode);
}

void MainView::SelectSplitButton(int key)
{
    for (auto it = m_splitButtons.constBegin(); it != m_splitButtons.constEnd(); ++it)
        if (it.key() != kCustomLayoutKey)
            it.value()->SetImageIndex(it.key() == key ? 1 : 0);
}

void MainView::OnSplitButtonClicked(int gridSize)
{
    if (gridSize == kCustomLayoutKey) {
        OpenCustomLayoutList();
        return;
    }
    // In a custom layout no split button is current, so each one leaves it.
    if (gridSize == m_curPreviewAreaMode && !m_previewModel.IsCustom())
        return;
    // The grid changes inside the callback, so a user who refuses to stop the recordings keeps the
    // present grid.
    AskToStopRecordings(
        [this, gridSize] {
            setCurPreviewAreaMode(gridSize);
            LockSplitButtons();
        },
        true);
}

// Blocks further grid changes for a moment, since each one stops the running sessions and logs the
// devices in again.
void MainView::LockSplitButtons()
{
    for (QYkWidget::IButton* button : qAsConst(m_splitButtons))
        button->SetDisabled(true, true);
    // A timer still running is replaced; its id would otherwise be lost and the timer could not be
    // stopped any more.
    if (m_splitLockTimerId != 0)
        killTimer(m_splitLockTimerId);
    m_splitLockTimerId = startTimer(kSplitLockMs);
}

void MainView::OnSplitLockTimer()
{
    // startTimer repeats until killed, so it is ended on its first tick. An id of 0 stands for no
    // timer.
    killTimer(m_splitLockTimerId);
    m_splitLockTimerId = 0;
    for (QYkWidget::IButton* button : qAsConst(m_splitButtons))
        button->SetDisabled(false, true);
}

// g_devPreviewArea is a copy and does not follow the model by itself. Code that places, parks or
// clears windows has to call this afterwards, or OnPreviewStateReport would show a failure in the
// wrong window.
void MainView::SyncDevicePlacement()
{
    g_devPreviewArea = m_previewModel.Placement();
}

void MainView::OnPausePreview()
{
    // The model names the windows it parked, and just their sessions are stopped. The devices stay
    // in the model, ready for OnContinuePreview.
    const QList<int> stopped = m_previewModel.Park();
    for (int window : stopped) {
        m_previewManager->StopPreview(window);
        m_previewWindows[window]->StopPlay();
    }
    SyncDevicePlacement();
}

void MainView::OnContinuePreview()
{
    const auto started = m_previewModel.Continue();
    if (started.isEmpty())
        return;
    // The placement is published before the first log-in goes out, so that reports on these
    // devices find their windows.
    SyncDevicePlacement();
    for (const auto& start : started) {
        const int window = start.first;
        const auto& info = start.second;
        // Written directly, without the setter and its signal, so the focus handler does not run
        // for each window. The focus ends on the last one started; a caller that wants the old
        // focus back restores it, as OnReloginToPreview does.
        m_curPreviewAreaFocus = window;
        emit sigDevLogin(info);
        PreviewWidget* widget = m_previewWindows[window];
        widget->SetDeviceName(WindowTitleOf(info.id));
        widget->SetDeviceOnlineState(DeviceOnlineState(info.id));
        widget->ShowConnecting();
    }
    m_previewPaused = false;
}

QString MainView::WindowTitleOf(int devId) const
{
    QString nickname;
    {
        // The lock is held just for the lookup. The caller must not hold g_devListLock already, as
        // a std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> guard(g_devListLock);
        nickname = g_nicknameMap.value(devId);
    }
    // A device 1234 without a nickname is titled ID:1234.
    return nickname.isEmpty() ? QStringLiteral("ID:") + QString::number(devId) : nickname;
}

int MainView::DeviceOnlineState(int devId) const
{
    const auto it = m_devStateMap.constFind(devId);
    // A device with no known state counts as offline, as does one whose state is not 1.
    return it != m_devStateMap.constEnd() && it.value().state == 1 ? 1 : 0;
}

void MainView::OnRefreshPreviewPage()
{
    // Deals the devices out over the pages again to suit the present grid, then shows the current
    // page by way of OnSetPreviewPage.
    m_previewModel.Redistribute();
    emit sigSetPreviewPage(m_previewModel.CurrentPage());
}

void MainView::UpdatePageBar()
{
    const int page = m_previewModel.CurrentPage();
    const int count = m_previewModel.PageCount();
    // Pages count from 1, so the back button is off on page 1 and the forward button on page
    // count. With a single page the whole bar is hidden.
    m_prevPageButton->SetDisabled(page == 1, true);
    m_nextPageButton->SetDisabled(page == count, true);
    m_pageText->SetText(PageText::tr("第%1页/共%2页").arg(page).arg(count));
    m_pageBar->setVisible(count > 1);
}

void MainView::OnSetPreviewPage(int pageNum)
{
    m_previewModel.SetCurrentPage(pageNum);
    UpdatePageBar();
    // A page with an entry has devices to start again. One without, such as a page just added, has
    // nothing to start and is just laid out.
    if (m_previewModel.HasPageEntry(m_previewModel.CurrentPage()))
        emit sigContinuePreview();
    else
        RefreshPreviewArea();
}

void MainView::OnPreviousPageClicked()
{
    AskToStopRecordings(
        [this] {
            // Pausing must come before the turn: it parks the page the model points at, and after
            // TurnPage that would be the new one.
            emit sigPausePreview();
            m_previewModel.TurnPage(false);
            emit sigSetPreviewPage(m_previewModel.CurrentPage());
        },
        true);
}

void MainView::OnNextPageClicked()
{
    // Remembered to tell whether the call below opened a new question. If it ran the action at
    // once, or an older question is still held, there is no cancel to listen for.
    const DelDevView* before = m_questionView.data();
    AskToStopRecordings(
        [this] {
            emit sigPausePreview();
            m_previewModel.TurnPage(true);
            emit sigSetPreviewPage(m_previewModel.CurrentPage());
        },
        true);
    if (m_questionView && m_questionView.data() != before && m_pageWasFull) {
        // The page added for a start from the tree goes again when the turn is refused.
        connect(m_questionView.data(), &DelDevView::sigCancel, this, [this] { m_previewModel.DropLastPage(); });
    }
}

void MainView::OnWindowPressed(int window)
{
    setCurPreviewAreaFocus(window);
    const int devId = m_previewModel.DeviceAt(window);
    // The playback and cloud tabs work on this device. Pressing an empty window keeps the previous
    // choice.
    if (devId != 0)
        m_selectedDevice = m_previewModel.Devices().value(devId);
}

void MainView::OnWindowDoubleClicked()
{
    // Nothing to enlarge if the window is empty or the grid already shows a single window.
    const int devId = m_previewModel.DeviceAt(m_curPreviewAreaFocus);
    if (devId == 0 || m_curPreviewAreaMode == 1)
        return;
    AskToStopRecordings([this, devId] {
        // The mode change has already reflowed the pages to one window each and shown page 1 when
        // it returns. The device may have landed on a later page, so that page is looked up and
        // opened; 0 means none was found.
        setCurPreviewAreaMode(1);
        if (m_previewModel.DeviceAt(0) == devId)
            return;
        const int page = m_previewModel.PageStartingWith(devId);
        if (page == 0)
            return;
        emit sigPausePreview();
        m_previewModel.SetCurrentPage(page);
        emit sigSetPreviewPage(page);
    }, true);
}

void MainView::OnSwapPreview()
{
    // An empty answer means nothing was swapped, and the sessions then go on undisturbed.
    // Otherwise the stopped windows are started again with their new devices.
    const QList<int> stopped = m_previewModel.Swap(m_curPreviewAreaFocus, m_dragTarget);
    for (int window : stopped) {
        m_previewManager->StopPreview(window);
        m_previewWindows[window]->StopPlay();
    }
    if (!stopped.isEmpty()) {
        SyncDevicePlacement();
        emit sigContinuePreview();
    }
    // Reset in both cases, so a later swap cannot use the target of this drag.
    m_dragTarget = -1;
}

void MainView::MarkPreviewVideo(int window)
{
    m_previewModel.MarkVideo(window);
    setCurPreviewAreaFocus(m_curPreviewAreaFocus);
}

void MainView::OnFullScreenClicked()
{
    // Set before the window is maximized, because OnWindowMaximized shows the Esc hint just while
    // this is set, and the layout pass takes its margins from it.
    m_fullScreen = true;
    for (const char* name : {"topBar", "leftBar"})
        if (auto* bar = findChild<QWidget*>(QLatin1String(name)))
            bar->hide();
    if (m_leftStack && m_leftStack->currentWidget())
        m_leftStack->currentWidget()->hide();
    m_previewToolbar->hide();
    m_previewGridLayout->setContentsMargins(0, 0, 0, 0);
    showMaximized();
}

void MainView::OnWindowMaximized(bool maximized)
{
    if (!maximized || !m_fullScreen)
        return;
    m_escHint->raise();
    m_escHint->ShowHint();
}

void MainView::OnPreviewStackChanged(int page)
{
    g_cardPlaybackShown = page == CardPlaybackPage;
    const bool details = page == DevInfoPage;
    for (QWidget* button : {static_cast<QWidget*>(m_devInfoBackButton), static_cast<QWidget*>(m_devInfoSaveButton)}) {
        if (!button)
            continue;
        button->setVisible(details);
        if (details)
            button->raise();
    }
}

void MainView::OnPreviewTabChanged()
{
    const int tab = m_previewTabs->currentIndex();
    if (tab == 0) {
        m_rightStack->setCurrentIndex(PreviewPage);
        // Starts whatever was parked on leaving for the cloud records; with nothing parked it does
        // nothing.
        emit sigContinuePreview();
        return;
    }
    const DelDevView* before = m_questionView.data();
    AskToStopRecordings([this, tab] {
        if (tab == 1) {
            // The page is switched before the log-in is sent: OnDevLoginFinished ignores answers
            // while card playback is shown, and would otherwise take this one for a live preview.
            m_rightStack->setCurrentIndex(CardPlaybackPage);
            m_previewTabs->SetDisabled(false, false);
            emit sigDevLogin(m_selectedDevice);
        } else {
            emit sigPausePreview();
            m_rightStack->setCurrentIndex(CloudRecordPage);
            m_previewTabs->SetDisabled(false, false);
            emit sigGetCloudRecordVideoList(m_selectedDevice, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                            m_accessToken, m_userId);
        }
    }, true);
    // The tab bar has already moved when the question appears, so a refusal has to move it back to
    // the preview tab.
    if (m_questionView && m_questionView.data() != before)
        connect(m_questionView.data(), &DelDevView::sigCancel, this, [this] { m_previewTabs->SetCurrentIndex(0); });
}

void MainView::OnPreviewStateReport(int window, int devId, int state)
{
    Q_UNUSED(window)
    if (state == PreviewManager::FirstPicture)
        m_lostLinks.remove(devId);
    // The order of the two tests matters: RetryLostLink schedules a log-in as a side effect, so it
    // may run for a failed start alone. If it returns true, the failure is not shown yet.
    if (state != PreviewManager::StartFailed || RetryLostLink(devId))
        return;
    // A report for a device that left its window no longer names a window.
    const auto it = g_devPreviewArea.constFind(devId);
    if (it == g_devPreviewArea.constEnd() || it.value() < 0 || it.value() >= m_previewWindows.size())
        return;
    m_previewWindows[it.value()]->SetFailedType(PreviewWidget::ConnectionFailed, 0);
}

void MainView::OnPreviewSound(int window, const YK::Protocol::Device::FrameData& frame)
{
    // Several windows can send sound at once, so just the focused one is heard, and none while
    // another page is shown. The output may be null if SetAudioOut was given nothing.
    if (m_rightStack->currentIndex() != PreviewPage || window != m_curPreviewAreaFocus || !m_audioOut)
        return;
    m_audioOut->GetAudioFrameSlot(frame);
}
