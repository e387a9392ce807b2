#pragma once
// The main window of Vyr: the top bar above the left bar and the page stacks, the program's
// workers as members, the tray icon, the suspend/resume pause of the previews and the
// hand-overs to the login program. The pages are built by MainView's Init...Page methods;
// each keeps its state in this window. GUI thread only.
#include "CloudDiskMetaTypes.h"
#include "CpuLoadWatch.h"
#include "DevListSystem.h"
#include "JWError.h"
#include "PreviewPageModel.h"
#include "RecordingMetaTypes.h"
#include "SqlSystem.h"
#include "devicealarm/Msg.h"
#include "devicealarm/Pic.h"
#include "clouddisk/VideoInfo.h"
#include "deviceinfo/DeviceInfo.h"
#include "tfcard/VideoInfo.h"
#include "login/LoginHelper.h"
#include "widgets/Window.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QList>
#include <QMargins>
#include <QMutex>
#include <QPoint>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>
#include <set>

class AccountView;
class AddAlarmTimeView;
class AddDevHint;
class AddDevView;
class AddGroupView;
class AudioInput;
class AudioOut;
class BtnBubHintWidget;
class ChangeDevInfoView;
class CloudDateWidget;
class CloudDevWidget;
class CloudDiskPlayWidget;
class CloudDiskSystem;
class CloudVideoWidget;
class CpuHintView;
class CustomLayoutWidget;
class DelDevView;
class DelGroupView;
class FormatView;
class SetGroupView;
class DelDownloadFile;
class DelFileSystem;
class DevListWidget;
class DevStateSystem;
class DownloadBook;
class DownloadSystem;
class DownloadView;
class GetHttpImageSystem;
class IntercomSystem;
class LeftBtnHintWidget;
class LoadingWidget;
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
class SetPwdHintWidget;
class SetPwdView;
class SharedWord;
class SwitchModeWidget;
class SwitchTButton;
class SystemMenu;
class TextHintWidget;
class UpdateSystem;
class VolumeWidget;
class ChangeLanguageView;
class CheckUpdateView;
class CloseLoopRecordHintView;
class OpenLoopRecordHintView;
class GroupCombox;
class LoadingWidget;
class AlarmPicShowView;
class DelPicHintView;
class FileMenu;
class Mp4DisplayWidget;
class Mp4SpliterSystem;
class MyPicList;
class MyVideoList;
class AlarmMessageView;
class AlarmSound;
class IdSelectMenu;
class MessageListWidget;
class MessagePushWidget;
class PushThread;

namespace QYkWidget {
class CheckBox;
class GLayout;
class IButton;
class Image;
class SLayout;
class ITButton;
class TButton;
class Text;
class TextInput;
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
    // The preview page, for the pages that build on it and for tests.
    PreviewPageModel& PreviewModel() { return m_previewModel; }
    const QVector<PreviewWidget*>& PreviewWindows() const { return m_previewWindows; }
    LoginManager* Logins() const { return m_loginManager.get(); }
    // GUI thread. Replaces the page's sound output (tests give one with their own ports).
    void SetAudioOut(std::unique_ptr<AudioOut> audioOut);
    // GUI thread. Lays the page out by a custom layout and spreads the devices over its pages;
    // a layout the page cannot show leaves the arrangement as it is and returns false.
    bool ApplyCustomLayout(const QVariantMap& layout);
    // GUI thread. A device's window drew its first picture: it counts as showing video and the
    // toolbar follows the focus.
    void MarkPreviewVideo(int window);
    // The preview page's recordings, for the frame and the bars.
    void AddRecording(int devId);
    const std::set<int>& Recordings() const { return m_recordingDevs; }
    // The device-list page, for the other pages and tests.
    DevListWidget* DevTree() const { return m_devTree; }
    QStackedLayout* DevListStack() const { return m_devListStack; }
    const QList<DevListSystem::Group>& DevGroups() const { return m_devList; }
    DevListSystem* DevLists() const { return m_devListSystem.get(); }
    DevStateSystem* DevStates() const { return m_devStateSystem.get(); }
    QYkWidget::TextInput* DevSearchInput() const { return m_devSearchInput; }
    QYkWidget::IButton* DevSearchButton() const { return m_devSearchButton; }
    TextHintWidget* DevSearchEndHint() const { return m_devSearchEndHint; }
    // Any thread before a window is built. The period of the list and state refresh cycles
    // (30000 ms); tests shorten it.
    static void SetDevRefreshInterval(int ms);
    // Device-list actions, for tests.
    QSharedPointer<AddDevView> AddDevDialog() const { return m_addDevView; }
    QSharedPointer<AddGroupView> AddGroupDialog() const { return m_addGroupView; }
    QSharedPointer<SetGroupView> SetGroupDialog() const { return m_setGroupView; }
    QSharedPointer<DelGroupView> DelGroupDialog() const { return m_delGroupView; }
    QSharedPointer<DelDevView> DelDevDialog() const { return m_delDevView; }
    QSharedPointer<FormatView> FormatDialog() const { return m_formatView; }
    QSharedPointer<AddAlarmTimeView> AddAlarmTimeDialog() const { return m_addAlarmTimeView; }
    QSharedPointer<SetPwdView> DetailPwdDialog() const { return m_detailPwdView; }
    QSharedPointer<ChangeDevInfoView> DetailCredentialsDialog() const { return m_detailCredentialsView; }
    AddDevHint* NoticeHint() const { return m_noticeHint; }
    AddDevHint* AddDevResultHint() const { return m_addDevHint; }

    int RecordedSeconds(int devId) const { return m_recordingSeconds.value(devId, -1); }

    // Message centre page: GUI thread. Replaces the alarm sound (tests give one that records
    // its plays).
    void SetAlarmSound(QSharedPointer<AlarmSound> sound);

    // Live previews, from the device tree and the account's device list.
    void OnDevStartPlay(YK::Protocol::Device::Info& devInfo, int groupId);
    void OnDevStopPlay(YK::Protocol::Device::Info& devInfo, int groupId);
    void OnDevUnbound(bool isSuc, int devId);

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
    void sigRefreshPreviewPage();
    void sigSetPreviewPage(int pageNum);
    void sigSwapPreview();
    void sigSelPreviewArea(int devId);
    void sigDevLogin(YK::Protocol::Device::Info devInfo);
    void sigUpdateDeviceInfo(int devId, QString username, QString password, std::string oldUsername);
    void sigStopAreaIntercom(int areaIndex);
    void sigStopRecord(int devId);
    void sigGetCloudRecordVideoList(YK::Protocol::Device::Info devInfo, QString date, QString accessToken,
                                    int userId);
    void sigShowCpuHint();
    void sigUpdateUserDevList(int userId, QString token);
    void sigGetDevState(QList<DevListSystem::Group>& devList);
    void sigGetUserDevList(int userId, QString token);
    void sigFindDev(int groupNum, int devNum);
    void sigGetDeviceInfo(YK::Protocol::Device::Info& devInfo);
    void sigSetDeviceInfo(DevListSystem::DevInfo& devInfo);
    void sigFormatSDCard(int devId, QString username, QString password);
    void sigSetDevicePwd(int devId, QString oldUsername, QString oldPassword, QString username, QString password);
    void sigUnbindDevice(int userId, QString token, int devId);
    void sigManualBindUserDev(int userId, QString token, YK::Protocol::Device::Info& devInfo);

    // Bars: the pages' reloads that the left bar asks for.
    void sigGetMessageList(int pageNum);
    void sigSelectFromId(int deviceId, int pageNum);
    void sigGetMessageIdList();
    void sigGetMyPicList();
    void sigGetMyVideoList();
    void sigGetCloudDevList(QString token, int userId);

    // Cloud service page: requests to its workers.
    void sigGetCloudDateList(YK::Protocol::Device::Info devInfo, QString token, int userId);
    void sigGetCloudVideoList(YK::Protocol::Device::Info info, QString date, QString token, int UserId);
    void sigGetThumbnails(int userId, std::string imgKey, QString token, int timeLength);
    // listId names the recording list the picture is for.
    void sigGetHttpImage(QString url, int itemNum, int imageNum, int listId);
    void sigStartPlay(QString token, int UserId, bool isTimeLine, YK::Protocol::CloudDisk::VideoInfo info);
    void sigCloudDiskStartDownload(QString token, int UserId, int downloadId, QString filePath,
                                   YK::Protocol::CloudDisk::VideoInfo info);

    // Settings page: the update button's request to the update worker.
    void sigCheckUpdate();
    // Files page: a copy of a picture for the saver, and the local player's reads.
    void sigSavePic(QImage img, QString fileName);
    void sigStartSpliter(QString mp4File);
    void sigRestartSpliter();

    // Message centre page: requests to the push service and the message store.
    void sigGetAlarmPic(SqlSystem::Message alarmMsg, std::string username, std::string password);
    void sigSubscribe(QString token, int userId);
    void sigInsertMessage(qulonglong alarmID, int alarmType, int deviceID, QString time, int isCheck, QString picIp,
                          QString picPath, bool isAI, qulonglong alarmTimeIms, qulonglong ossID);

protected:
    void timerEvent(QTimerEvent* event) override;
    // The preview grid's drag-swap; never consumes an event.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc leaves full screen.
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class HandOverKind { Logout, ReLogin, LogInWithoutAccount, LanguageChange };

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
    // The device settings widgets the device-list page fills and the preview page lays out.
    void InitDevInfoWidgets();

    // Preview page (PreviewPage/).
    void BuildPreviewToolbar();
    void BuildPreviewPopups();
    QWidget* BuildDevInfoPage();
    void LoadDevHD();
    void OnPreviewAreaModeChanged();
    void OnPreviewFocusChanged();
    void OnWindowPressed(int window);
    void OnWindowDoubleClicked();
    void OnPreviousPageClicked();
    void OnNextPageClicked();
    void OnRefreshPreviewPage();
    void OnSetPreviewPage(int pageNum);
    void OnPausePreview();
    void OnContinuePreview();
    void OnSwapPreview();
    void OnSplitButtonClicked(int gridSize);
    void OnFullScreenClicked();
    void OnWindowMaximized(bool maximized);
    void OnPreviewStackChanged(int page);
    void OnPreviewTabChanged();
    void OnPreviewStateReport(int window, int devId, int state);
    void OnPreviewSound(int window, const YK::Protocol::Device::FrameData& frame);
    // Live previews (MainViewLivePreview.cpp).
    void ConnectLivePreview();
    void AssignFocusedWindow(const YK::Protocol::Device::Info& devInfo);
    void OpenPageForNewDevice();
    void OnDevLoginFinished(bool isSuc, int devID, int errorType);
    void OnGotVideoFrame(int areaIndex, int devID, YK::Protocol::Device::FrameData& frameData);
    void OnFailedButtonPressed(int window, int type);
    void OnChangeDevInfo(int window, QString username, QString password);
    void OnSetPwdHintAccepted(int window);
    void OnSetDevicePassword(int window, QString username, QString password);
    void OnUpdateDeviceInfoFinished(bool isSuc, int devId);
    void OnReloginToPreview(int devId);
    // True when the device's failed log-in or start follows a lost link not long lost: it is
    // tried again after a pause, and the window keeps showing that it connects.
    bool RetryLostLink(int devId);
    void OnWindowRestartRequest(int window);
    void OnDevStopConfirmed(int devId);
    void OnStopButtonClicked();
    void OnStopWindowConfirmed();
    void OnStopButtonDoubleClicked();
    void OnStopAllConfirmed();
    // Stops window's session and empties it; the focus moves to it.
    void StopPreviewWindow(int window);
    void EndWindowIntercom(int window);
    // Stores a device's new record in the page and in the device list, and saves the list
    // when it changed.
    void StoreDeviceRecord(const YK::Protocol::Device::Info& info);
    bool IsDeviceListed(int devId) const;
    // Recording and screenshots (MainViewPreviewRecording.cpp).
    void OnRecordClicked();
    void OnRecordStarted(int devId);
    void OnRecordFinished(int devId, QImage image);
    void OnRecordDirMissing();
    void OnScreenshotClicked();
    void OnScreenshotTaken(int areaIndex, QImage& img);
    // Ends one device's recording and saves it.
    void EndRecording(int devId);
    // True when a recording in devIds (all when empty) is under 10 s; the hint then shows.
    bool RecordingTooShort(const QList<int>& devIds);
    // The main window's one notice bubble, with the failure icon, centred on the window.
    void ShowNotice(const QString& text);
    void LockSplitButtons();
    void OnSplitLockTimer();
    void SelectSplitButton(int key);
    void SyncDevicePlacement();
    void UpdatePageBar();
    // 1 when the device's last state report said online, else 0.
    int DeviceOnlineState(int devId) const;
    QString WindowTitleOf(int devId) const;
    // Toolbar.
    void OnModePopupButtonClicked(QYkWidget::IButton* button);
    void OnModePopupHidden(QYkWidget::IButton* button);
    void OnVolumeButtonClicked();
    void OnVolumeChanged(int volume);
    void OnToolHint(QWidget* tool, const QString& text, bool show);
    void HidePreviewPopups();
    SwitchModeWidget* PopupOf(QYkWidget::IButton* button) const;
    void PlaceAbove(QWidget* popup, QWidget* anchor, int gap);

    // Device-list page (DevListPage.cpp).
    QWidget* BuildDevListPane();
    QWidget* BuildDevListBottomBar();
    void LoadNicknames();
    void SaveNicknames();
    void OnDevListChanged();
    void OnDevListInfo(QList<DevListSystem::Group>& list);
    // Hands m_devList to the list worker, which saves it; the page rebuilds unless only a
    // group's expand flag changed.
    void CommitDevList();
    void RebuildDevIdMap();
    void OnDevStateOne(int devId, YK::Protocol::Device::LoginHelper::DeviceStat& state);
    void OnDevStateAll();
    void OnDevSearch();
    void OnDevTreePressed();
    void OnDevListExpandChange(bool isExpand, int groupId);
    void PlaceDevListFloaters(bool maximized);
    // Moves a child of this window to the window's centre.
    void CentreInWindow(QWidget* child);

    // Device-list actions (DevListPage/): adding devices, groups, deleting and the details panel.
    void ConnectDevListActions();
    void OpenAddDevView();
    void OnAddDevById(bool isNotExist, YK::Protocol::Device::Info& dev);
    void OnAddDevFromLan(QVariantList addList);
    void ShowAddDevResult(const QString& icon, const QString& text);
    void OnAddGroupRequest();
    void OnAddGroup(QString groupName, QList<YK::Protocol::Device::Info> infoList);
    void OnSetGroupRequest(QString groupName, int groupId, QList<YK::Protocol::Device::Info> devList);
    void OnSaveGroup(int groupId, QString groupName, QList<YK::Protocol::Device::Info> infoList);
    void OnDelGroupRequest(int groupId);
    void DeleteGroupAt(int groupId);
    void OnDelDevRequest(YK::Protocol::Device::Info& devInfo, int groupId);
    void OnDelDevConfirmed(int area);
    void OnUnbindFinished(bool isSuc, int devId);
    // Removes the device from every group and commits; false when no group held it.
    bool RemoveDeviceEverywhere(int devId);
    // Drops the nickname and rewrites both keys.
    void ForgetNickname(int devId);
    void ShowNoticeHint(const QString& icon, const QString& text);
    void StartBusy();
    void StopBusy();
    // Details panel (DevListPage/DevDetailPanel.cpp).
    void ConnectDevDetailPanel();
    void OnDevDetailRequest(YK::Protocol::Device::Info& devInfo, int groupId);
    void OnDevDetailRead(bool isSuc, DevListSystem::DevInfo& devInfo);
    void FillAlarmPeriods();
    void ChoosePeriodOption(int option);
    void OnPeriodOptionClicked(int option);
    void OnAlarmSwitchChanged();
    void OnAddPeriodClicked();
    void OnAddPeriod(const QString& time);
    void OnDevDetailSave();
    void OnDevDetailSaved(bool isSuc);
    void OnDevDetailBack();
    void LeaveDevDetailPanel();
    void OnFormatClicked();
    void OnFormatFinished(bool isSuc);
    void OnChangeDevicePwdClicked();
    void OnDevicePwdChanged(bool isSuc);
    void OnDetailPasswordRefused();
    void OnDetailCredentials(QString username, QString password);
    void SetPeriodRowLook(int row, bool active);

    // Playback page (PlaybackPage/).
    // The bookkeeping of every download meets the download worker and the downloads window
    // here; called once by whoever makes them.
    void ConnectDownloadBook(DownloadSystem* worker, DownloadView* view);
    // The downloads window asked to remove a job: the removal question, or the open one raised.
    void AskRemoveDownload(DownloadView* view, int downloadId);

    // Application-modal, dialog flags, centred over the window, closed with it, shown.
    void PresentDialog(QYkWidget::Window* dialog);
    // The recording question; then() runs after the user agreed and the recordings stopped.
    // With keepShortRecordings a recording under 10 s abandons the action instead.
    void AskToStopRecordings(std::function<void()> then, bool keepShortRecordings = false);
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
    // The preview page's hint that a recording under 10 seconds cannot stop yet.
    void ShowRecordMinHint();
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
    // The program ends: the download worker stops, and downloads still waiting or running
    // take their temporary files with them (nothing would ever finish them).
    void EndDownloads();
    void SetDownloadCount(int count);
    // A press, move or release inside the preview grid's drag zone, in grid coordinates.
    void OnPreviewGridMouse(QEvent::Type type, const QPoint& pos);
    // Shows what full screen hid and restores the window.
    void LeaveFullScreen();

    // Settings page (SetPage/).
    QWidget* BuildSetPageContent();
    void ReadSetPageSettings();
    void ChangeFolder(bool record);
    void OnNotMessagesChanged();
    void OnHintMusicChanged();
    void OnCloseChoice(int index);
    void OnLanguageChoice(int index);
    void OnLanguageConfirmed(int index);
    void OnLoopSwitchClicked();
    void SetLoopRecording(bool on);
    void OnLoopTipsHint(bool show);
    LeftBtnHintWidget* LoopTipsBubble();
    void OnCheckUpdateClicked();
    void OnCheckUpdateFinish(bool isCheck, QString url);
    // Raises a visible dialog of the holder and answers false; else a new one, presented.
    template <class Dialog>
    bool OpenPageDialog(QSharedPointer<Dialog>& holder);

    // Files page (MyFilePage/).
    void OnGetMyPicList();
    void OnGetMyVideoList();
    void OnMyFileTabChanged();
    void OnShowFileMenu(QPoint point, int row);
    void OnFileMenuOpen();
    void OnFileMenuOpenFolder();
    void OnFileMenuDelete();
    // The delete question for one file; onDeleted runs after it was removed.
    void AskDeleteFile(const QString& path, std::function<void()> onDeleted);
    void OnShowPic(int row);
    void ShowPicAt(int row);
    void OnShowPrePic();
    void OnShowNextPic();
    void OnDelPic();
    void OnDownloadPic();
    void OnShowVideo(int row);
    void ConnectPlayer();
    void ClearPlayerAudio();
    void SetPlayerVideo(int row);

    // Message centre page (MessageListPage/): the page, its pictures and the pushed alarms.
    QWidget* BuildMessageColumn();
    QWidget* BuildMessagePageBar();
    bool IsMessagePageShown() const;
    void RequestMessageList();
    void SetMessagePageText();
    void UpdateMessagePageButtons();
    void OnMessageListFinished(QList<SqlSystem::Message>& list, int sum);
    void OnMessageIdList(QList<QString>& idList);
    void OnMessageSqlChanged();
    void OnMessagePrevPage();
    void OnMessageNextPage();
    void ShowMessageDeviceMenu();
    void OnMessageDeviceSelected(int index);
    void ShowAlarmPic(int index);
    // Shows the current message's cached picture, or asks for it when no request is out.
    void ShowCurrentAlarmPicture(bool viewerWasOpen);
    void OnAlarmPicFinished(bool isSuc, YK::Protocol::Device::Alarm::Pic pic);
    void ShowPrevAlarmPic();
    void ShowNextAlarmPic();
    void SaveAlarmPicAs();
    void OnDelLocalFile(int deviceID, qulonglong alarmID);
    QString AlarmCacheFile(const SqlSystem::Message& msg) const;
    void BuildPushPopups();
    void OnSubscribeFinished(bool isSuc);
    void OnAlarmArrive(YK::Protocol::Device::Alarm::Msg msg);
    void StoreAlarm(const YK::Protocol::Device::Alarm::Msg& msg);
    void OnShowPushMessage(int num, YK::Protocol::Device::Alarm::Msg msg);
    void OnPushPicPressed(int deviceId, QString alarmTime);
    void OpenAlarmMessageView(YK::Protocol::Device::Info& devInfo);

    friend class MessagePageFixture;
    friend class BarsFixture;
    friend class DevDetailFixture;
    friend class DevListActionsFixture;
    friend class CardDownloadsTest;
    friend class SetPageFixture;
    friend class MyFilePageFixture;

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
    using LoginHelper = YK::Protocol::Device::LoginHelper;
    QMap<int, LoginHelper::DeviceStat> m_devStateMap;  // device id -> last state report
    QList<DevListSystem::Group> m_devList;
    int m_devListTimerId = 0;
    int m_devStateTimerId = 0;
    QMap<int, YK::Protocol::Device::Info> m_devIdMap;  // one record per device id
    int m_treeScrollValue = 0;
    bool m_expandOnly = false;  // the next devListChanged only saves a group's expand flag
    // Search round: the text, the position of the last hit counted over all groups, and the
    // devices found (group 0 repeats every device, so one is found once per round).
    QString m_devSearchText;
    int m_devSearchLastHit = 0;
    QSet<int> m_devSearchFound;
    DevListWidget* m_devTree = nullptr;
    QStackedLayout* m_devListStack = nullptr;  // 0 the tree, 1 the empty page
    QYkWidget::TextInput* m_devSearchInput = nullptr;
    QYkWidget::IButton* m_devSearchButton = nullptr;
    QYkWidget::ITButton* m_addDevButton = nullptr;
    TextHintWidget* m_devSearchEndHint = nullptr;
    LoadingWidget* m_loadingWidget = nullptr;
    AddDevHint* m_noticeHint = nullptr;

    // Device-list actions: adding, groups, deleting and the details panel.
    QSharedPointer<AddDevView> m_addDevView;
    AddDevHint* m_addDevHint = nullptr;  // the latest result bubble on the add dialog
    QSharedPointer<AddGroupView> m_addGroupView;
    QSharedPointer<SetGroupView> m_setGroupView;
    QSharedPointer<DelGroupView> m_delGroupView;
    int m_delGroupIndex = 0;
    QSharedPointer<DelDevView> m_delDevView;
    YK::Protocol::Device::Info m_curDelDevInfo;
    int m_delDevGroupIndex = 0;
    int m_delDevIndex = 0;
    bool m_unbindBusy = false;
    YK::Protocol::Device::Info m_detailDevInfo;
    DevListSystem::DevInfo m_detailConfig;
    YK::Protocol::Device::Info m_pwdDevInfo;
    QSharedPointer<FormatView> m_formatView;
    QSharedPointer<AddAlarmTimeView> m_addAlarmTimeView;
    QSharedPointer<SetPwdView> m_detailPwdView;
    QSharedPointer<ChangeDevInfoView> m_detailCredentialsView;

    // Preview page.
    PreviewPageModel m_previewModel;
    QWidget* m_previewGrid = nullptr;
    QYkWidget::GLayout* m_previewGridLayout = nullptr;
    QWidget* m_previewToolbar = nullptr;
    // The 25 windows, owned by m_previewGrid; index = window index.
    QVector<PreviewWidget*> m_previewWindows;
    std::unique_ptr<AudioOut> m_audioOut;
    YK::Protocol::Device::Info m_selectedDevice;
    QVariantMap m_customLayout;
    bool m_reflowPages = false;
    bool m_previewPaused = false;
    bool m_dragArmed = false;
    int m_dragTarget = -1;
    bool m_fullScreen = false;
    bool m_pageWasFull = false;
    QMap<int, QYkWidget::IButton*> m_splitButtons;  // grid size 1..5, 6 the custom-layout button
    int m_splitLockTimerId = 0;
    std::set<int> m_recordingDevs;
    QMap<int, int> m_recordingSeconds;  // device id -> seconds recorded
    QYkWidget::IButton* m_recordAllButton = nullptr;
    bool m_recordingAll = false;
    bool m_recordingsStopped = false;
    int m_buttonLockTimerId = 0;
    QList<QWidget*> m_lockedButtons;
    int m_recordClockTimerId = 0;
    // Toolbar.
    SwitchTButton* m_previewTabs = nullptr;
    QWidget* m_pageBar = nullptr;
    QYkWidget::IButton* m_prevPageButton = nullptr;
    QYkWidget::IButton* m_nextPageButton = nullptr;
    QYkWidget::Text* m_pageText = nullptr;
    QYkWidget::TButton* m_qualityButton = nullptr;
    QYkWidget::IButton* m_volumeButton = nullptr;
    QYkWidget::IButton* m_fullScreenButton = nullptr;
    QYkWidget::IButton* m_pauseButton = nullptr;
    QYkWidget::IButton* m_screenshotButton = nullptr;
    QYkWidget::IButton* m_recordButton = nullptr;
    QYkWidget::IButton* m_talkButton = nullptr;
    QYkWidget::IButton* m_displayModeButton = nullptr;
    QYkWidget::IButton* m_installModeButton = nullptr;
    QYkWidget::IButton* m_flipButton = nullptr;
    QYkWidget::CheckBox* m_ptzBox = nullptr;
    QYkWidget::IButton* m_lightButton = nullptr;
    QYkWidget::IButton* m_colorButton = nullptr;
    QList<QYkWidget::IButton*> m_toolButtons;
    QList<QYkWidget::IButton*> m_popupButtons;
    SwitchModeWidget* m_displayModes = nullptr;
    SwitchModeWidget* m_displayModesFixed = nullptr;
    SwitchModeWidget* m_installModes = nullptr;
    SwitchModeWidget* m_lightModes = nullptr;
    SwitchModeWidget* m_colorModes = nullptr;
    VolumeWidget* m_volumeWidget = nullptr;
    BtnBubHintWidget* m_hintBubble = nullptr;
    TextHintWidget* m_escHint = nullptr;
    TextHintWidget* m_recordMinHint = nullptr;
    bool m_popupOpen = false;
    bool m_volumeOpen = false;
    int m_volume = 50;
    bool m_recordButtonOn = false;
    QMap<int, double> m_deviceVolume;
    QMap<int, int> m_deviceLight;
    QMap<int, int> m_deviceColour;
    QMap<int, bool> m_ptzDevices;
    QMap<int, int> m_windowInstallMode;
    QMap<int, int> m_windowExpandMode;
    QMap<int, bool> m_talkWindows;
    // Live previews.
    QSet<int> m_blankPasswordRetries;  // devices whose log-in is retried without password
    QMap<int, qint64> m_lostLinks;     // devices whose stream was lost, by the monotonic ms of the loss
    QSharedPointer<ChangeDevInfoView> m_changeDevInfoView;
    QSharedPointer<SetPwdHintWidget> m_setPwdHint;
    QSharedPointer<SetPwdView> m_setPwdView;
    int m_setPwdDevice = 0;  // the device whose password SetPwdView sets

    // Playback page.
    std::unique_ptr<DownloadBook> m_downloadBook;
    std::unique_ptr<DelFileSystem> m_delFileSystem;
    QPointer<DelDownloadFile> m_delDownloadDialog;

    // Device settings page (right stack page 1): the widgets the device-list page fills.
    QYkWidget::TextInput* m_devNameInput = nullptr;
    QYkWidget::TButton* m_formatButton = nullptr;
    QYkWidget::TButton* m_changePwdButton = nullptr;
    QYkWidget::CheckBox* m_alarmBox = nullptr;
    QYkWidget::CheckBox* m_alarmSoundBox = nullptr;
    QYkWidget::Text* m_alarmSoundText = nullptr;
    QVector<QYkWidget::IButton*> m_periodSwitches;   // all day, daytime, night, custom
    QVector<QYkWidget::Widget*> m_periodTags;
    QVector<QYkWidget::Text*> m_periodTexts;
    QVector<QYkWidget::IButton*> m_periodDeleteButtons;
    QYkWidget::TButton* m_addPeriodButton = nullptr;
    QYkWidget::TButton* m_devInfoBackButton = nullptr;
    QYkWidget::ITButton* m_devInfoSaveButton = nullptr;
    // Laid out and held by the page; the device-list page fills and reads them.
    QYkWidget::Text* m_devIdText = nullptr;
    QYkWidget::Text* m_devUserText = nullptr;
    QYkWidget::Text* m_capacityText = nullptr;
    QYkWidget::Text* m_softwareText = nullptr;
    QYkWidget::Text* m_hardwareText = nullptr;
    QYkWidget::CheckBox* m_autoRecordBox = nullptr;
    QYkWidget::CheckBox* m_alarmRecordBox = nullptr;
    QYkWidget::CheckBox* m_recordAudioBox = nullptr;
    QYkWidget::Text* m_alarmPeriodLabel = nullptr;
    QVector<QYkWidget::Text*> m_periodLabels;
    QYkWidget::Text* m_periodLimitLabel = nullptr;

    // Bars.
    struct LeftBarCell {
        QYkWidget::IButton* button;
        QYkWidget::Widget* cell;
    };
    QList<LeftBarCell> m_leftBarCells;
    QPointer<LeftBtnHintWidget> m_leftBarHint;
    QYkWidget::IButton* m_downloadButton = nullptr;
    NumHintWidget* m_downloadBadge = nullptr;
    // A top-level window of its own; closed with the main window.
    QSharedPointer<DownloadView> m_downloadView;
    QYkWidget::CheckBox* m_userIcon = nullptr;
    QYkWidget::TButton* m_userNameButton = nullptr;
    QYkWidget::TitleBar* m_windowButtons = nullptr;
    QPointer<AccountView> m_accountView;
    bool m_accountViewOpen = false;
    // Message page state the left bar reads: the unread badge, the device filter (empty: all
    // devices) and the shown page number.
    NumHintWidget* m_unreadBadge = nullptr;
    QString m_messageFilter;
    int m_messagePageNum = 1;
    // Saved-files page stack: pictures, recordings, no pictures, no recordings.
    QStackedLayout* m_myFileStack = nullptr;

    // Settings page.
    bool m_notMessagesFlag = false;
    bool m_hintMusicFlag = true;
    QYkWidget::TextInput* m_recordPathInput = nullptr;
    QYkWidget::TextInput* m_picPathInput = nullptr;
    QYkWidget::TButton* m_recordChangeButton = nullptr;
    QYkWidget::TButton* m_recordOpenButton = nullptr;
    QYkWidget::TButton* m_picChangeButton = nullptr;
    QYkWidget::TButton* m_picOpenButton = nullptr;
    QYkWidget::CheckBox* m_notMessagesBox = nullptr;
    QYkWidget::CheckBox* m_hintMusicBox = nullptr;
    GroupCombox* m_languageCombox = nullptr;
    GroupCombox* m_closeCombox = nullptr;
    QYkWidget::IButton* m_loopTipsButton = nullptr;
    LeftBtnHintWidget* m_loopTipsBubble = nullptr;
    QYkWidget::IButton* m_loopSwitch = nullptr;
    QYkWidget::Text* m_versionText = nullptr;
    QYkWidget::TButton* m_checkUpdateButton = nullptr;
    QSharedPointer<ChangeLanguageView> m_changeLanguageView;
    QSharedPointer<CheckUpdateView> m_checkUpdateView;
    QSharedPointer<CloseLoopRecordHintView> m_closeLoopRecordHintView;
    QSharedPointer<OpenLoopRecordHintView> m_openLoopRecordHintView;

    // Files page.
    QList<QFileInfo> m_picFileList;
    QList<QFileInfo> m_videoFileList;
    int m_curPicIndex = 0;
    int m_curVideoIndex = 0;
    int m_fileMenuRow = 0;
    // The file the viewer shows; steps and deletes start from it, not from an index a rescan
    // may have moved.
    QString m_curPicPath;
    // The file and the page the file menu was opened for.
    QString m_fileMenuPath;
    int m_fileMenuPage = 0;
    SwitchTButton* m_myFileTabs = nullptr;
    QYkWidget::Text* m_myFileTitle = nullptr;
    MyPicList* m_myPicList = nullptr;
    MyVideoList* m_myVideoList = nullptr;
    std::unique_ptr<FileMenu> m_fileMenu;
    QSharedPointer<AlarmPicShowView> m_picShowView;
    QSharedPointer<DelPicHintView> m_delPicHintView;
    // Declared before the reader so that the reader, and its sound thread, end first.
    QSharedPointer<Mp4DisplayWidget> m_mp4Player;
    // The player the reader's sound thread may feed; guarded by m_playerAudioLock.
    QMutex m_playerAudioLock;
    Mp4DisplayWidget* m_playerAudio = nullptr;
    std::unique_ptr<Mp4SpliterSystem> m_mp4SpliterSystem;

    // Cloud service page (clouddevlistpage/: left stack page 1, cloudshowpage/: right stack
    // page 5). The column's and the show page's handlers, widgets and state.
    friend class CloudPageFixture;
    enum CloudDevPage { CloudDevListShown = 0, CloudDevEmpty = 1, CloudDevLoading = 2 };
    enum CloudShowOuterPage { CloudShowContent = 0, CloudShowNoRecordings = 1 };
    enum CloudShowInnerPage { CloudInnerLoading = 0, CloudInnerDays = 1, CloudInnerRecordings = 2,
                              CloudInnerNetwork = 3, CloudInnerBlank = 4 };
    QWidget* BuildCloudDevPage(int page);
    QWidget* BuildCloudServiceBar();
    QWidget* BuildCloudShowHeader();
    QWidget* BuildCloudShowInnerPages();
    QWidget* BuildCloudNoRecordingsPage();
    void OnCloudDevListFinish(bool isSuc, YK::Protocol::Device::List& devList, JWError::Code error);
    // Opening the page: its start state and a new device list request.
    void ResetCloudPages();
    void OnCloudServiceBack();
    void OnCloudShowDateList(YK::Protocol::Device::Info& info);
    void OnDevCloudRecord(YK::Protocol::Device::Info& devInfo, int groupId);
    void RequestCloudDateList(const YK::Protocol::Device::Info& info);
    void OnCloudShowVideoList(QString& date);
    void OnCloudListStarted(bool recordings);
    void OnCloudDateListFinish(bool isSuc, std::vector<std::string>& dates, JWError::Code error);
    void OnCloudVideoListFinish(bool isSuc, YK::Protocol::CloudDisk::VideoInfoList& files, std::string& imgKey,
                                JWError::Code error);
    void OnCloudThumbnailsFinish(bool isSuc, QList<Img>& imgList);
    void OnCloudImage(QImage& image, int itemNum, int imageNum, int listId);
    void OnCloudBack();
    void OnCloudForward();
    void OnCloudRefresh();
    void OnCloudShowPlayVideo(YK::Protocol::CloudDisk::VideoInfo& info);
    void CreateCloudPlayer();
    void OnCloudStepVideo(bool next);
    void OnCloudShowDownload();
    void SetCloudBackDisabled(bool disabled);
    QWidget* m_cloudDevColumn = nullptr;
    QYkWidget::SLayout* m_cloudDevStack = nullptr;
    LoadingWidget* m_cloudDevLoading = nullptr;
    QYkWidget::TButton* m_cloudDiskButton = nullptr;
    QYkWidget::TButton* m_cloudStorageButton = nullptr;
    QYkWidget::TButton* m_cloudBackButton = nullptr;
    QYkWidget::SLayout* m_cloudShowStack = nullptr;
    QYkWidget::SLayout* m_cloudShowInnerStack = nullptr;
    QWidget* m_cloudButtonGroup = nullptr;
    QWidget* m_cloudRecordBackGroup = nullptr;  // built hidden; nothing shows it
    QYkWidget::IButton* m_cloudLastButton = nullptr;
    QYkWidget::IButton* m_cloudNextButton = nullptr;
    QYkWidget::IButton* m_cloudRefreshButton = nullptr;
    QYkWidget::Text* m_cloudDevIdText = nullptr;
    QYkWidget::Text* m_cloudDateText = nullptr;
    QYkWidget::Image* m_cloudPathSeparator = nullptr;
    int m_cloudLevel = 2;  // 0 day grid, 1 recording grid, 2 nothing chosen yet
    CloudDateWidget* m_cloudDateWidget = nullptr;
    CloudVideoWidget* m_cloudVideoWidget = nullptr;
    YK::Protocol::Device::Info m_cloudDevInfo;
    QString m_cloudDate;
    QList<Month> m_cloudMonthList;
    QList<CloudDiskTime> m_cloudHourList;
    // Counts the recording lists shown; pictures asked for an older one are dropped.
    int m_cloudListId = 0;
    // The list of each thumbnail request on its way; the worker answers them in order.
    QList<int> m_cloudThumbnailLists;
    YK::Protocol::CloudDisk::VideoInfo m_cloudVideoInfo;
    bool m_cloudPlayStopped = false;
    // Made and deleted with the page's own headers; the workers die before the window they feed.
    QSharedPointer<CloudDiskPlayWidget> m_cloudDiskPlayWidget;
    QSharedPointer<GetHttpImageSystem> m_getHttpImageSystem;
    QSharedPointer<CloudDiskSystem> m_cloudDiskSystem;

    // Message centre page (MessageListPage/), left-stack page 2. The badge, the device filter
    // and the page number the bars read are m_unreadBadge, m_messageFilter and m_messagePageNum.
    std::unique_ptr<SqlSystem> m_sqlSystem;
    int m_messagePageSum = 1;
    QList<QString> m_messageIdList;
    SqlSystem::Message m_curAlarmMsg;
    int m_curAlarmIndex = 0;
    bool m_isGettingAlarmPic = false;
    SqlSystem::Message m_requestedAlarmMsg;  // the message the outstanding request is for
    QString m_alarmCachePath;
    QSharedPointer<AlarmPicShowView> m_alarmPicView;
    bool m_alarmSaveHintConnected = false;
    MessageListWidget* m_messageListWidget = nullptr;
    QYkWidget::IButton* m_messageFilterButton = nullptr;
    QStackedLayout* m_messageColumnStack = nullptr;  // 0 the list, 1 the empty notice
    QYkWidget::Text* m_messageEmptyText = nullptr;
    QYkWidget::Widget* m_messagePageBar = nullptr;
    QYkWidget::IButton* m_messagePrevButton = nullptr;
    QYkWidget::IButton* m_messageNextButton = nullptr;
    QYkWidget::Text* m_messagePageText = nullptr;
    QPointer<IdSelectMenu> m_messageIdMenu;
    qint64 m_lastAlarmId = 256;
    qint64 m_subscribeTime = 0;  // ms since the epoch of the last successful subscription
    QList<QSharedPointer<MessagePushWidget>> m_pushWidgets;  // position k is place k + 1
    QSharedPointer<PushThread> m_pushThread;
    QSharedPointer<AlarmSound> m_alarmSound;
    QSharedPointer<AlarmMessageView> m_alarmMessageView;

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
    // ---- Playback tabs: memory-card playback (PlaybackPage/) and cloud records (CloudRecordPage/) ----
signals:
    void sigTFResearch(YK::Protocol::Device::LoginInfo info, time_t beginTime, time_t endTime);
    void sigStartPlayTF(bool isOld, YK::Protocol::Device::TFCard::VideoInfo info);
    void sigStartPlayTFTimeLine(bool isOld, YK::Protocol::Device::TFCard::VideoInfo info, int offset);
    void sigJumpTF(bool isOld, int timeOffset);
    void sigPlayAgainTF(bool isOld, int timeOffset);
    void sigStopPlayTF();
    void sigTFStartDownload(bool isOld, YK::Protocol::Device::LoginInfo loginInfo,
                            YK::Protocol::Device::TFCard::VideoInfo info, QString filePath, int downloadId);
    void sigRecordStartPlay(QString token, int userId, bool isTimeLine, YK::Protocol::CloudDisk::VideoInfo info);
    void sigRecordContinuePlay(bool isTimeLine);
    void sigRecordChangeSpeed(double speed);
    void sigRecordMicrocosmPlay(bool isMicrocosmPlay);
    void sigRecordStopPlay();
    void sigCloudRecordStartDownload(QString token, int userId, int downloadId, QString filePath,
                                     YK::Protocol::CloudDisk::VideoInfo info);
    void sigPlayVideo(YK::Protocol::CloudDisk::VideoInfo info);

public:
    // Each tab's widgets, worker and state (PlaybackPage/CardPlayback.h, CloudRecordPage/CloudRecordTab.h).
    struct CardPlayback;
    struct CloudRecordTab;

private:
    friend class PlaybackTabsFixture;
    // Shared by both tabs (PlaybackPage/MainViewPlaybackShared.cpp).
    void EnterPlaybackFullScreen(QWidget* bottomBar, const QList<QLayout*>& layouts);
    void RestorePlaybackFullScreen();
    void SetPlaybackVolume(int volume);
    void OnPlaybackResize();
    // Memory-card page (PlaybackPage/MainViewPlaybackPage.cpp).
    void ConnectCardPlayback();
    void OnCardPageShown(bool shown);
    void OnCardLoginFinished(bool isSuc, int devId);
    void OnCardDateChosen(const QString& date);
    void OnCardSearchFinished(bool isSuc, int state, const YK::Protocol::Device::TFCard::VideoInfoList& list);
    void OnCardPlayRow(int row);
    void OnCardPlayAt(bool isRestart, const QDateTime& dateTime);
    void OnCardPlayClicked();
    void OnCardSeek(int offset);
    void OnCardPlayResult(bool isSuc);
    void OnCardPlayOver();
    void OnCardFrameV(const YK::Protocol::Device::FrameData& frame);
    void OnCardModeChanged();
    void OnCardDownload();
    void StartCardFile(int row, int offset, bool viaTimeLine, bool showLoading);
    bool CardIsOld() const;
    // Cloud-record tab (CloudRecordPage/MainViewCloudRecordPage.cpp).
    void ConnectCloudRecord();
    void OnCloudTabShown(bool shown);
    void OnCloudDateChosen(const QString& date);
    void OnCloudListFinished(bool isSuc, const YK::Protocol::CloudDisk::VideoInfoList& files);
    void OnCloudPlayVideo(const YK::Protocol::CloudDisk::VideoInfo& info);
    void OnCloudPlayResult(bool isSuc);
    void OnCloudFrameV(const YK::Protocol::Device::FrameData& frame);
    void OnCloudPlayClicked();
    void OnCloudPlayAt(const QDateTime& dateTime);
    void OnCloudSeek(int offset);
    void OnCloudNextVideo();
    void OnCloudFileOver();
    void OnCloudModeChanged();
    void OnCloudSpeedClicked();
    void OnCloudSpeedChosen(int entry);
    void OnCloudDownload();
    void ResetCloudTab();
    bool CloudFramesDropped() const;
    void SetCloudBusy(bool busy);

    std::shared_ptr<DownloadSystem> m_downloadSystem;
    std::shared_ptr<CardPlayback> m_card;
    std::shared_ptr<CloudRecordTab> m_cloudTab;
    int m_playbackVolume = 50;  // both tabs' volume, 0..100
    int m_lastRightPage = 0;
    // What a playback tab's full screen hid or squeezed, put back on leaving it.
    QPointer<QWidget> m_playbackFullBar;
    QList<QPair<QPointer<QLayout>, QMargins>> m_playbackFullMargins;
    // While set, the cloud device column ignores double clicks; the cloud service page sets the
    // column.
    bool m_cloudBusy = false;
    CloudDevWidget* m_cloudDevWidget = nullptr;
    // ---- end of playback tabs ----

    // ---- Camera controls and custom layouts of the preview page ----
    // (PreviewPage/MainViewCameraControls.cpp, PreviewPage/MainViewCustomLayouts.cpp)
public:
    // The microphone of the page's talk sessions, for tests.
    AudioInput* Microphone() const { return m_audioInput.get(); }

signals:
    // Opens a talk session for the window's device on the intercom worker.
    void sigStartIntercom(int areaIndex, YK::Protocol::Device::LoginInfo info);
    // Starts the microphone.
    void sigIntercomStart();

private:
    void ConnectCameraControls();
    void OnPtzToggled(bool checked);
    // An arrow of window was held: the turn goes to that window's device, wherever the focus is.
    void OnPtzTurn(int window, int direction);
    void OnLightModeSwitched(int item);
    void OnColourModeSwitched(int item);
    void OnFlipClicked();
    void OnDisplayModeSwitchedA(int item);
    void OnDisplayModeSwitchedB(int item);
    // Dewarps the focused window with the device's circle (once) and sets the expand mode.
    void ApplyExpandMode(int expandMode);
    void OnQualityButtonPressed();
    void OnQualitySwitchConfirmed(int devId);
    void SwitchQuality(int devId);
    void OnTalkClicked();
    void OnTalkAudio(std::vector<char>& block);
    // The custom-layout button: a new list pop-up above it.
    void OpenCustomLayoutList();
    void OnLoadCustomLayout(const QString& layoutName);
    void OnLoadCustomLayoutConfirmed();
    // Puts the stored layout named m_customLayoutName into effect; the last one stays when the
    // store no longer holds the name.
    void LoadCustomLayout();

    // The list pop-up made for the last click; it deletes itself when closed.
    QPointer<CustomLayoutWidget> m_customLayoutList;
    QString m_customLayoutName;
};
