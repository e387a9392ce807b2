#pragma once
// The main window of Vyr: the top bar above the left bar and the page stacks, the program's
// workers as members, the tray icon, the suspend/resume pause of the previews and the
// hand-overs to the login program. The pages are built by MainView's Init...Page methods;
// each keeps its state in this window. GUI thread only.
#include "CpuLoadWatch.h"
#include "DevListSystem.h"
#include "SqlSystem.h"
#include "deviceinfo/DeviceInfo.h"
#include "widgets/Window.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <set>

class AccountView;
class AudioInput;
class CpuHintView;
class DelDevView;
class DevStateSystem;
class IntercomSystem;
class LeftBtnHintWidget;
class LoginManager;
class NumHintWidget;
class PowerEvents;
class PreviewManager;
class PreviewWidget;
class PushSystem;
class QHBoxLayout;
class QStackedLayout;
class QTimer;
class QVBoxLayout;
class ReLoginView;
class SaveFileSystem;
class SharedWord;
class SystemMenu;
class TextHintWidget;
class UpdateSystem;

namespace QYkWidget {
class CheckBox;
class IButton;
class TButton;
class TitleBar;
class Widget;
}  // namespace QYkWidget

class MainView : public QYkWidget::Window {
    Q_OBJECT
    Q_PROPERTY(int leftBarCurSel READ leftBarCurSel WRITE setLeftBarCurSel NOTIFY leftBarCurSelChanged)
    Q_PROPERTY(int curPreviewAreaMode READ curPreviewAreaMode WRITE setCurPreviewAreaMode NOTIFY
                   curPreviewAreaModeChanged)
    Q_PROPERTY(int curPreviewAreaFocus READ curPreviewAreaFocus WRITE setCurPreviewAreaFocus NOTIFY
                   curPreviewAreaFocusChanged)
    Q_PROPERTY(int selectDevId READ selectDevId WRITE setSelectDevId NOTIFY selectDevIdChanged)
    Q_PROPERTY(QList<SqlSystem::Message> messageList READ messageList WRITE setMessageList NOTIFY
                   messageListChanged)

public:
    // Pages of the main stack.
    enum MainPage { HomePage = 0, CloudPage = 1 };
    // Pages of the home container's left stack.
    enum LeftPage { DevListPage = 0, CloudDevListPage = 1, MessageListPage = 2, MyFilePage = 3 };
    // Pages of the home container's right stack.
    enum RightPage {
        PreviewPage = 0,
        DevInfoPage = 1,
        CardPlaybackPage = 2,
        CloudRecordPage = 3,
        SetPage = 4,
        CloudShowPage = 5
    };

    // GUI thread. userId 0 is the mode without an account.
    explicit MainView(int userId, QString accessToken, QWidget* parent = nullptr);
    // GUI thread. Saves the list, the HD set and the nicknames, then hands the word back.
    ~MainView() override;

    // GUI thread. The shared word the window takes back when asked and writes on leaving;
    // without one nothing is written.
    void SetSharedWord(SharedWord* word) { m_sharedWord = word; }
    // GUI thread. Where the CPU check reads the load; KvCPUMonitor by default.
    void SetCpuLoadSource(std::function<double()> source) { m_cpuLoad = std::move(source); }

    // GUI thread. Ends every recording of the preview page; their files are written on the
    // preview manager's writer thread.
    void StopAllRecordings();
    // GUI thread. The re-log-in question after the account refused the token; a shown one is
    // raised instead of opening a second.
    void OpenReLoginView();

    int leftBarCurSel() const { return m_leftBarCurSel; }
    void setLeftBarCurSel(int value);
    int curPreviewAreaMode() const { return m_curPreviewAreaMode; }
    void setCurPreviewAreaMode(int value);
    int curPreviewAreaFocus() const { return m_curPreviewAreaFocus; }
    void setCurPreviewAreaFocus(int value);
    int selectDevId() const { return m_selectDevId; }
    void setSelectDevId(int value);
    QList<SqlSystem::Message> messageList() const { return m_messageList; }
    void setMessageList(const QList<SqlSystem::Message>& value);

    // For the pages and tests.
    bool IsNoAccount() const { return m_noAccount; }
    QStackedLayout* MainStack() const { return m_mainStack; }
    QStackedLayout* LeftStack() const { return m_leftStack; }
    QStackedLayout* RightStack() const { return m_rightStack; }
    PowerEvents* Power() const { return m_powerEvents; }
    PreviewManager* Previews() const { return m_previewManager.get(); }
    QSystemTrayIcon* TrayIcon() const { return m_trayIcon; }
    SystemMenu* TrayMenu() const { return m_trayMenu; }
    QSharedPointer<ReLoginView> ReLoginDialog() const { return m_reLoginView; }
    QSharedPointer<DelDevView> QuestionDialog() const { return m_questionView; }
    // The preview page's recordings, for the frame and the bars.
    void AddRecording(int devId);
    const std::set<int>& Recordings() const { return m_recordingDevs; }

public slots:
    void RefreshPreviewArea();
    // Log-out from the account panel: asks first while recordings run.
    void OnLogout();
    // The re-log-in dialog's answer.
    void OnReLogin();
    // The top bar's log-in in the mode without an account: asks first while recordings run.
    void OnLogInWithoutAccount();
    // One look of the CPU check timer.
    void OnCpuCheck();

signals:
    void leftBarCurSelChanged();
    void curPreviewAreaModeChanged();
    void curPreviewAreaFocusChanged();
    void selectDevIdChanged();
    void messageListChanged();

    void sigPausePreview();
    void sigContinuePreview();
    void sigShowCpuHint();
    void sigUpdateUserDevList(int userId, QString token);
    void sigGetDevState(QList<DevListSystem::Group>& devList);

    // Bars: the pages' reloads that the left bar asks for.
    void sigGetMessageList(int pageNum);
    void sigSelectFromId(int deviceId, int pageNum);
    void sigGetMessageIdList();
    void sigGetMyPicList();
    void sigGetMyVideoList();
    void sigGetCloudDevList(QString token, int userId);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    enum class HandOverKind { Logout, ReLogin, LogInWithoutAccount };

    // Page builders, in build order.
    void InitTopBar();
    void InitLeftBar();
    void InitHomePage();
    void InitDevListPage();
    void InitPreviewPage();
    void InitPlaybackPage();
    void InitCloudRecordPage();
    void InitSetPage();
    void InitCloudPage();
    void InitCloudDevListPage();
    void InitCloudShowPage();
    void InitMessageListPage();
    void InitMyFilePage();
    void InitTray();

    // Application-modal, dialog flags, centred over the window, closed with it, shown.
    void PresentDialog(QYkWidget::Window* dialog);
    // The recording question; then() runs after the user agreed and the recordings stopped.
    void AskToStopRecordings(std::function<void()> then);
    // The recording question itself: a shown one is raised instead. onSure runs on "确定";
    // onNoAnswer when the question closes any other way.
    void AskRecordingQuestion(std::function<void()> onSure, std::function<void()> onNoAnswer = {});
    void HandOverToLogin(HandOverKind kind);
    // The first steps of the destructor: list, HD set, nicknames, the store written out.
    void SaveState();
    // Destroys the workers in reverse order; recordings still waiting are written.
    void ReleaseWorkers();

    void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void OnTrayMenuOpen();
    void OnTrayMenuClose();
    void OnShowCpuHint();
    void OnSuspend();
    void OnResume();

    // Bars.
    enum LeftBarEntry { LeftHome, LeftMessages, LeftFiles, LeftCloud, LeftSettings, LeftBarEntryCount };
    void OnLeftBarButtonClicked();
    void OnLeftBarButtonHover(bool isShow);
    void UpdateLeftBarColors();
    int LeftBarIndexOf(QObject* button) const;
    void ShowHomePages();
    void ShowMessagePage();
    void ShowMyFilePage();
    // Enters the cloud page, or asks first while recordings run; previous is the entry that
    // gets the selection back when the switch does not happen.
    void OpenCloudPage(int previous);
    void OnCloudPageConfirmed(int previous);
    void EnterCloudPage();
    void ShowPreviewTextHint(const QString& text);
    void OnUserButtonClicked();
    void OnAccountPanelClosed();
    void SetUserButtonOpenColors(bool open);
    void OnCloseButton();
    void OnCloseConfirmed();
    // Ends the playing of every preview window that shows a device.
    void StopPreviewWindows();
    void PlaceDownloadBadge();
    // The download manager: shows it, cancels every download, and the badge's count of
    // unfinished downloads.
    void ShowDownloadView();
    void ClearDownloads();
    void SetDownloadCount(int count);

    friend class BarsFixture;

    // Frame.
    const int m_userId;
    const QString m_accessToken;
    const bool m_noAccount;
    SharedWord* m_sharedWord = nullptr;
    QSharedPointer<QSettings> m_settings;
    int m_language = 0;
    int m_curLanguage = 0;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_bodyLayout = nullptr;
    QStackedLayout* m_mainStack = nullptr;
    QWidget* m_homeContainer = nullptr;
    QYkWidget::Widget* m_cloudContainer = nullptr;
    QStackedLayout* m_leftStack = nullptr;
    QStackedLayout* m_rightStack = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    SystemMenu* m_trayMenu = nullptr;
    PowerEvents* m_powerEvents = nullptr;
    QTimer* m_resumeTimer = nullptr;
    int m_cpuTimerId = 0;
    CpuLoadWatch m_cpuWatch;
    std::function<double()> m_cpuLoad;
    QSharedPointer<CpuHintView> m_cpuHintView;
    QSharedPointer<DelDevView> m_questionView;
    QSharedPointer<ReLoginView> m_reLoginView;
    bool m_stateSaved = false;

    // Properties.
    int m_leftBarCurSel = 0;
    int m_curPreviewAreaMode = 0;
    int m_curPreviewAreaFocus = 0;
    int m_selectDevId = 0;
    QList<SqlSystem::Message> m_messageList;

    // Device-list page.
    QList<DevListSystem::Group> m_devList;
    int m_devListTimerId = 0;
    int m_devStateTimerId = 0;

    // Preview page.
    QWidget* m_previewGrid = nullptr;
    QList<PreviewWidget*> m_previewWidgets;
    QMap<int, int> m_areaDevMap;  // window index -> device id
    std::set<int> m_recordingDevs;
    QMap<int, int> m_recordingSeconds;  // device id -> seconds recorded
    QYkWidget::IButton* m_recordAllButton = nullptr;
    bool m_recordingAll = false;
    bool m_recordingsStopped = false;
    bool m_isFullScreen = false;
    int m_buttonLockTimerId = 0;
    QList<QWidget*> m_lockedButtons;
    int m_recordClockTimerId = 0;

    // Bars.
    struct LeftBarCell {
        QYkWidget::IButton* button;
        QYkWidget::Widget* cell;
    };
    QList<LeftBarCell> m_leftBarCells;
    QPointer<LeftBtnHintWidget> m_leftBarHint;
    QYkWidget::IButton* m_downloadButton = nullptr;
    NumHintWidget* m_downloadBadge = nullptr;
    QYkWidget::CheckBox* m_userIcon = nullptr;
    QYkWidget::TButton* m_userNameButton = nullptr;
    QYkWidget::TitleBar* m_windowButtons = nullptr;
    QPointer<AccountView> m_accountView;
    bool m_accountViewOpen = false;
    QPointer<TextHintWidget> m_previewTextHint;
    // Message page state the left bar reads: the unread badge, the device filter (empty: all
    // devices) and the shown page number.
    NumHintWidget* m_unreadBadge = nullptr;
    QString m_messageFilter;
    int m_messagePageNum = 1;
    // Saved-files page stack: pictures, recordings, no pictures, no recordings.
    QStackedLayout* m_myFileStack = nullptr;

    // Workers, in build order; destroyed in reverse.
    std::unique_ptr<LoginManager> m_loginManager;
    std::unique_ptr<PreviewManager> m_previewManager;
    std::unique_ptr<PushSystem> m_pushSystem;
    std::unique_ptr<SaveFileSystem> m_saveFileSystem;
    std::unique_ptr<DevListSystem> m_devListSystem;
    std::unique_ptr<DevStateSystem> m_devStateSystem;
    std::unique_ptr<LoginManager> m_loginManager2;
    YK::Protocol::Device::LoginInfo m_loginInfo;
    std::unique_ptr<LoginManager> m_loginManager3;
    std::unique_ptr<IntercomSystem> m_intercomSystem;
    std::unique_ptr<AudioInput> m_audioInput;
    YK::Protocol::Device::LoginInfo m_loginInfo2;
    std::unique_ptr<UpdateSystem> m_updateSystem;
};
