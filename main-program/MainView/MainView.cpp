/*
 * Builds the main window, keeps its timers and takes it down again. The constructor makes the
 * workers first, then reads the settings, builds the bars and pages, and last sets up the tray and
 * the CPU timer. One timerEvent serves the window's timers, told apart by the ids kept in members.
 * The destructor saves the state while the list worker still exists and stops the recordings
 * before the preview manager goes.
 */
#include "MainView.h"

#include "AudioInput.h"
#include "AudioOut.h"
#include "DelFileSystem.h"
#include "DevHD.h"
#include "DevStateSystem.h"
#include "DownloadBook.h"
#include "FileMenu.h"
#include "Mp4SpliterSystem.h"
#include "IntercomSystem.h"
#include "KvCPUMonitor.h"
#include "LoginManager.h"
#include "MainViewLog.h"
#include "NicknameMap.h"
#include "PreviewManager.h"
#include "PushSystem.h"
#include "SaveFileSystem.h"
#include "UpdateSystem.h"
#include "appcommon/AppSettings.h"
#include "appcommon/SharedWord.h"
#include "widgets/IButton.h"
#include "CpuHintView.h"
#include "DelDevView.h"
#include "ReLoginView.h"
#include "SystemMenu.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QStackedLayout>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
}  // namespace

MainView::MainView(int userId, QString accessToken, QWidget* parent)
    : QYkWidget::Window(QSize(kWidth, kHeight), parent),
      m_userId(userId),
      m_accessToken(std::move(accessToken)),
      m_noAccount(userId == 0),
      m_cpuLoad(&KvCPUMonitor::cpuUsage)
{
    VYR_LINE_LOG();
    // The workers are made in the order they are declared and exist before any Init method below
    // runs. ReleaseWorkers takes them down in the opposite order, so a new worker belongs in both
    // places.
    m_loginManager = std::make_unique<LoginManager>();
    m_previewManager = std::make_unique<PreviewManager>();
    m_pushSystem = std::make_unique<PushSystem>();
    m_saveFileSystem = std::make_unique<SaveFileSystem>();
    m_devListSystem = std::make_unique<DevListSystem>();
    m_devStateSystem = std::make_unique<DevStateSystem>();
    m_loginManager2 = std::make_unique<LoginManager>();
    m_loginManager3 = std::make_unique<LoginManager>();
    m_intercomSystem = std::make_unique<IntercomSystem>();
    m_audioInput = std::make_unique<AudioInput>();
    m_updateSystem = std::make_unique<UpdateSystem>();
    VYR_LINE_LOG();

    // Closing the window deletes it, which is what runs the destructor's saving, so it must be
    // created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vyr"));
    setWindowIcon(QIcon(QStringLiteral(":/UI/icon.ico")));
    // The shadow takes room on both sides: a shadow 10 wide makes the minimum 1300 x 740 and
    // leaves 1280 x 720 for the content.
    setMinimumSize(kWidth + 2 * GetShadowWidth(), kHeight + 2 * GetShadowWidth());
    SetDoubleClickMaximize(true);

    m_settings = QSharedPointer<QSettings>(AppSettings::Open().release());
    // The first start stores the default 0, so the key exists from then on.
    if (!m_settings->contains(QStringLiteral("AppLanguage/language")))
        m_settings->setValue(QStringLiteral("AppLanguage/language"), 0);
    m_language = m_settings->value(QStringLiteral("AppLanguage/language"), 0).toInt();
    m_curLanguage = m_language;
    VYR_LINE_LOG();

    m_mainLayout = new QVBoxLayout;
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    AddLayout(m_mainLayout);
    InitTopBar();
    m_bodyLayout = new QHBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_mainLayout->addLayout(m_bodyLayout, 1);
    // The stack exists before InitLeftBar runs but joins the row after it, so what the bar adds to
    // the row stands to its left.
    m_mainStack = new QStackedLayout;
    InitLeftBar();
    m_bodyLayout->addLayout(m_mainStack, 1);
    // The home page must be added before the cloud page: their places in the stack are the
    // MainPage values 0 and 1.
    InitHomePage();
    InitCloudPage();
    InitMessageListPage();
    InitMyFilePage();
    m_mainStack->setCurrentIndex(HomePage);
    VYR_LINE_LOG();

    InitTray();
    connect(this, &MainView::sigShowCpuHint, this, &MainView::OnShowCpuHint);
    KvCPUMonitor::initialize();
    m_cpuTimerId = startTimer(1000);
    VYR_LINE_LOG();
}

MainView::~MainView()
{
    // This has to come before ReleaseWorkers, because it hands the device list to m_devListSystem.
    SaveState();
    m_cpuHintView.reset();
    m_questionView.reset();
    m_reLoginView.reset();
    // Recordings still running end here, so their files are whole.
    StopAllRecordings();
    if (m_sharedWord)
        m_sharedWord->Write(1);
    ReleaseWorkers();
    EndDownloads();
    delete m_trayMenu;
}

void MainView::InitHomePage()
{
    m_homeContainer = new QWidget;
    auto* row = new QHBoxLayout(m_homeContainer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    InitDevListPage();
    InitPreviewPage();
    InitPlaybackPage();
    InitCloudRecordPage();
    InitSetPage();
    m_mainStack->addWidget(m_homeContainer);
}

void MainView::InitCloudPage()
{
    m_cloudContainer = new QYkWidget::Widget;
    auto* row = new QHBoxLayout(m_cloudContainer);
    row->setContentsMargins(0, 0, 0, 0);
    InitCloudDevListPage();
    InitCloudShowPage();
    m_mainStack->addWidget(m_cloudContainer);
}

void MainView::SaveState()
{
    // The state is saved once; after an earlier call, the one from the destructor does nothing.
    if (m_stateSaved)
        return;
    m_stateSaved = true;
    if (m_devListSystem)
        m_devListSystem->setDevList(m_devList);
    // Only a window that shows a device adds it.
    const int focusedDevice = m_previewModel.DeviceAt(m_curPreviewAreaFocus);
    // Device 0 means that the focused window is empty, and it must not enter the stored set.
    if (focusedDevice != 0)
        g_devHD.insert(focusedDevice, true);
    // The keys are kept per user: user 42 has "devices/42/HD" and the two nickname lists beside
    // it.
    const QString prefix = QStringLiteral("devices/%1/").arg(m_userId);
    QStringList hd;
    for (auto it = g_devHD.constBegin(); it != g_devHD.constEnd(); ++it)
        hd << QString::number(it.key());
    m_settings->setValue(prefix + QStringLiteral("HD"), hd);
    QStringList nicknameIds;
    QStringList nicknames;
    {
        // Ids and names are collected under one lock, so both lists come from the same state of
        // the map. Entry k of one belongs to entry k of the other.
        std::lock_guard<std::mutex> guard(g_devListLock);
        for (auto it = g_nicknameMap.constBegin(); it != g_nicknameMap.constEnd(); ++it) {
            nicknameIds << QString::number(it.key());
            nicknames << it.value();
        }
    }
    m_settings->setValue(prefix + QStringLiteral("nicknameId"), nicknameIds);
    m_settings->setValue(prefix + QStringLiteral("nickname"), nicknames);
    // Writes the settings out now instead of leaving it to the event loop, so that another process
    // can read them.
    m_settings->sync();
}

void MainView::ReleaseWorkers()
{
    // Last made goes first. The pointers are null afterwards, which is why StopAllRecordings tests
    // m_previewManager.
    m_updateSystem.reset();
    m_audioInput.reset();
    m_intercomSystem.reset();
    m_loginManager3.reset();
    m_loginManager2.reset();
    m_devStateSystem.reset();
    m_devListSystem.reset();
    m_saveFileSystem.reset();
    m_pushSystem.reset();
    m_previewManager.reset();
    m_loginManager.reset();
}

void MainView::PresentDialog(QYkWidget::Window* dialog)
{
    dialog->setWindowModality(Qt::ApplicationModal);
    // Changing the flags hides a visible window, so show() has to come after this.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::Dialog);
    // Puts centre on centre: with this window's centre at (800, 500), a 400 x 300 dialog has its
    // own centre at (199, 149) and moves to (601, 351).
    dialog->move(geometry().center() - dialog->rect().center());
    connect(this, &QYkWidget::Window::closed, dialog, &QWidget::close);
    dialog->show();
}

void MainView::AddRecording(int devId)
{
    m_recordingDevs.insert(devId);
    // The clock starts again at 0, also for a device already in the set. RecordedSeconds answers
    // -1 for a device without an entry.
    m_recordingSeconds.insert(devId, 0);
    m_recordingsStopped = false;
}

void MainView::StopAllRecordings()
{
    m_recordingSeconds.clear();
    // The buttons may not have been built yet, hence the null tests here and below.
    if (m_recordAllButton)
        m_recordAllButton->SetImageIndex(0);
    m_recordingAll = false;
    if (m_recordButton)
        m_recordButton->SetImageIndex(0);
    m_recordButtonOn = false;
    m_previewPaused = true;
    for (int devId : m_recordingDevs)
        if (m_previewManager)
            m_previewManager->StopRecord(devId);
    // Cleared after the loop, which still walks the set while it stops each device.
    m_recordingDevs.clear();
    m_recordingsStopped = true;
}

void MainView::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    // An id member of 0 means that its timer is not running.
    if (id == m_buttonLockTimerId && id != 0) {
        for (QWidget* button : m_lockedButtons)
            button->setEnabled(true);
        m_lockedButtons.clear();
        // The lock is a one-shot: the first tick enables the buttons again, forgets them and ends
        // the timer.
        killTimer(m_buttonLockTimerId);
        m_buttonLockTimerId = 0;
    }
    if (id == m_splitLockTimerId && id != 0)
        OnSplitLockTimer();
    // Each tick adds one to every recording device, so the map holds seconds only while this timer
    // ticks once a second.
    if (id == m_recordClockTimerId && id != 0)
        for (int devId : m_recordingDevs)
            ++m_recordingSeconds[devId];
    if (id == m_devListTimerId && id != 0) {
        // Ended before the request goes out, so one start of the timer gives one request; the next
        // cycle needs a new timer. The state timer below works the same way.
        killTimer(m_devListTimerId);
        m_devListTimerId = 0;
        emit sigUpdateUserDevList(m_userId, m_accessToken);
    }
    if (id == m_devStateTimerId && id != 0) {
        killTimer(m_devStateTimerId);
        m_devStateTimerId = 0;
        emit sigGetDevState(m_devList);
    }
    if (id == m_cpuTimerId && id != 0)
        OnCpuCheck();
}

// The signal goes out even when the value is unchanged, so choosing the current entry again still
// reaches the listeners. The other setters below do the same.
void MainView::setLeftBarCurSel(int value)
{
    m_leftBarCurSel = value;
    emit leftBarCurSelChanged();
}

void MainView::setCurPreviewAreaMode(int value)
{
    m_curPreviewAreaMode = value;
    emit curPreviewAreaModeChanged();
}

void MainView::setCurPreviewAreaFocus(int value)
{
    m_curPreviewAreaFocus = value;
    emit curPreviewAreaFocusChanged();
}

void MainView::setSelectDevId(int value)
{
    m_selectDevId = value;
    emit selectDevIdChanged();
}

void MainView::setMessageList(const QList<SqlSystem::Message>& value)
{
    // Stored before the signal, so a slot that reads the property back gets the new list.
    m_messageList = value;
    emit messageListChanged();
}
