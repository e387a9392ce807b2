// The device details panel (right stack page 1): the device's settings read through the list
// worker, shown, edited and written back; its memory card formatted; its password changed;
// refused credentials asked again.
#include "MainView.h"

#include "AddAlarmTimeView.h"
#include "AddDevHint.h"
#include "ChangeDevInfoView.h"
#include "DevListWidget.h"
#include "DialogOnce.h"
#include "FormatView.h"
#include "LoginManager.h"
#include "NicknameMap.h"
#include "PreviewManager.h"
#include "PreviewWidget.h"
#include "SetPwdView.h"
#include "SwitchTButton.h"
#include "widgets/CheckBox.h"
#include "widgets/IButton.h"
#include "widgets/ITButton.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/Widget.h"

#include <QStackedLayout>

#include <algorithm>

using YK::Protocol::Device::Info;
using AlarmPeriod = YK::Protocol::Device::NVConfig::AlarmPeriod;

namespace {
// Reads one device's settings into the panel, lets the user edit them and sends them back. A
// request from the device tree is kept in m_detailDevInfo, the answer in m_detailConfig; saving
// copies the widgets into m_detailConfig and emits it whole. While the panel is open the alarm
// schedule lives in the widgets: image index 1 marks the chosen period option, and a hidden tag is
// a free row. Formatting and the password change take id and credentials from m_detailConfig, so
// they depend on an earlier successful read. Refused credentials are asked for in a dialog, which
// starts the read again.
enum PeriodOption { AllDay = 0, Daytime = 1, Night = 2, Custom = 3 };
// Bounds the loops over m_periodTags, m_periodTexts and m_periodDeleteButtons, so all three must
// hold at least this many entries.
constexpr int kRows = 3;
const QString kSuccessIcon = QStringLiteral(":/UI/tips_icon_topsuccess.png");
const QString kCancelIcon = QStringLiteral(":/UI/tiips_icon_cancel.png");
const QString kActiveBox = QStringLiteral("#334C84FF");
const QString kActiveText = QStringLiteral("#4C84FF");
const QString kGrey = QStringLiteral("#cccccc");

// The two-digit padding matters: ParsePeriod reads this text back by character position. 8, 0, 20,
// 0 gives "08:00-20:00"; seconds are left out.
QString PeriodText(const AlarmPeriod& period)
{
    return QString::asprintf("%02d:%02d-%02d:%02d", period.startHour, period.startMinute, period.endHour,
                             period.endMinute);
}

// Compares the fields exactly, with no ordering of start and end, so a span over midnight such as
// 20 to 8 matches as well. 08:00:01 does not count as 8.
bool IsSpan(const AlarmPeriod& p, int startHour, int endHour)
{
    return p.startHour == startHour && p.startMinute == 0 && p.startSecond == 0 && p.endHour == endHour &&
           p.endMinute == 0 && p.endSecond == 0;
}

// "hh:mm-hh:mm" as a period; seconds 0.
AlarmPeriod ParsePeriod(const QString& text, bool enabled)
{
    // Fixed offsets 0, 3, 6 and 9: "08:30-17:45" gives 8, 30, 17 and 45. A part that is not a
    // number becomes 0, because toInt returns 0 on failure.
    AlarmPeriod period;
    period.enabled = enabled;
    period.startHour = text.mid(0, 2).toInt();
    period.startMinute = text.mid(3, 2).toInt();
    period.endHour = text.mid(6, 2).toInt();
    period.endMinute = text.mid(9, 2).toInt();
    return period;
}

// Free space in MB, or GB with two decimals from 1024 MB on, over the total in GB.
QString CapacityText(int freeMB, int totalMB)
{
    // 1023 stays "1023MB" while 1536 becomes "1.50GB"; dividing by 1024.0 keeps the fraction. With
    // a total of 30720 the whole text is "1.50GB/30.00GB".
    const QString free =
        freeMB > 1023 ? QString::number(freeMB / 1024.0, 'f', 2) + "GB" : QStringLiteral("%1MB").arg(freeMB);
    return QStringLiteral("%1/%2").arg(free, QString::number(totalMB / 1024.0, 'f', 2) + "GB");
}
}  // namespace

void MainView::ConnectDevDetailPanel()
{
    DevListSystem* lists = m_devListSystem.get();
    connect(m_devTree, &DevListWidget::sigDevDetail, this, &MainView::OnDevDetailRequest);
    connect(lists, &DevListSystem::sigGetDeviceInfoFinish, this, &MainView::OnDevDetailRead);
    connect(lists, &DevListSystem::sigSetDeviceInfoFinish, this, &MainView::OnDevDetailSaved);
    connect(lists, &DevListSystem::sigFormatSDCardFinish, this, &MainView::OnFormatFinished);
    connect(lists, &DevListSystem::sigSetDevicePwdFinish, this, &MainView::OnDevicePwdChanged);
    connect(lists, &DevListSystem::sigPWDErr, this, &MainView::OnDetailPasswordRefused);
    // The switch's index is passed on as the PeriodOption value, so the order of m_periodSwitches
    // must match that enum.
    for (int i = 0; i < m_periodSwitches.size(); ++i)
        connect(m_periodSwitches[i], &QAbstractButton::clicked, this, [this, i] { OnPeriodOptionClicked(i); });
    // Deleting a period just hides its tag. The text stays in the widget, but saving skips hidden
    // rows and OnAddPeriod may fill the row again.
    for (int i = 0; i < m_periodDeleteButtons.size(); ++i)
        connect(m_periodDeleteButtons[i], &QAbstractButton::clicked, m_periodTags[i], &QWidget::hide);
    connect(m_alarmBox, &QYkWidget::CheckBox::checkedChanged, this, &MainView::OnAlarmSwitchChanged);
    connect(m_addPeriodButton, &QAbstractButton::clicked, this, &MainView::OnAddPeriodClicked);
    connect(m_devInfoSaveButton, &QAbstractButton::clicked, this, &MainView::OnDevDetailSave);
    connect(m_devInfoBackButton, &QAbstractButton::clicked, this, &MainView::OnDevDetailBack);
    connect(m_formatButton, &QAbstractButton::clicked, this, &MainView::OnFormatClicked);
    connect(m_changePwdButton, &QAbstractButton::clicked, this, &MainView::OnChangeDevicePwdClicked);
}

// Keeps a copy of the list entry, because the answer, the nickname lookup and the credentials
// dialog need it after this call has returned. The group does not matter here, which is why
// OnDetailCredentials can pass 0.
void MainView::OnDevDetailRequest(Info& devInfo, int groupId)
{
    Q_UNUSED(groupId)
    m_detailDevInfo = devInfo;
    if (m_devIdText)
        m_devIdText->SetText(QString::number(devInfo.id));
    if (m_devUserText)
        m_devUserText->SetText(QString::fromStdString(devInfo.userName));
    // Ended by OnDevDetailRead, or by OnDetailPasswordRefused when the credentials are turned
    // down.
    StartBusy();
    emit sigGetDeviceInfo(devInfo);
}

void MainView::OnDevDetailRead(bool isSuc, DevListSystem::DevInfo& devInfo)
{
    // A failed read leaves the current page and m_detailConfig as they were.
    if (!isSuc) {
        ShowNoticeHint(kCancelIcon, tr("连接失败!"));
        StopBusy();
        return;
    }
    m_detailConfig = devInfo;
    StopBusy();
    // These two buttons are shown and raised apart from the page switch, so the ways out of the
    // panel have to hide them again: see LeaveDevDetailPanel and OnDevDetailBack.
    m_devInfoBackButton->show();
    m_devInfoSaveButton->show();
    m_devInfoBackButton->raise();
    m_devInfoSaveButton->raise();
    {
        // The name comes from the local nickname map, which g_devListLock guards, and not from the
        // device's answer. A device without a nickname leaves the field empty.
        std::lock_guard<std::mutex> guard(g_devListLock);
        m_devNameInput->setText(g_nicknameMap.value(m_detailDevInfo.id));
    }
    const auto& record = m_detailConfig.recordInfo;
    // A total of 0 stands for no card: formatting is disabled and a notice replaces the capacity.
    const bool hasCard = record.totalMB != 0;
    m_formatButton->SetDisabled(!hasCard, false);
    if (m_capacityText)
        m_capacityText->SetText(hasCard ? CapacityText(record.freeMB, record.totalMB) : tr("未插入内存卡"));
    const auto& version = m_detailConfig.versionInfo;
    if (m_softwareText)
        m_softwareText->SetText(QString::fromStdString(version.softwareName + "_" + version.softwareVersion));
    if (m_hardwareText)
        m_hardwareText->SetText(QString::fromStdString(version.hardwareName + "_" + version.hardwareVersion));
    if (m_autoRecordBox)
        m_autoRecordBox->SetChecked(record.autoRecord);
    if (m_alarmRecordBox)
        m_alarmRecordBox->SetChecked(record.alarmRecord);
    if (m_recordAudioBox)
        m_recordAudioBox->SetChecked(record.recordAudio);
    // The rows and option images are set before the alarm box, because OnAlarmSwitchChanged, run
    // by a change of that box, greys the rows that are shown and reads those images.
    FillAlarmPeriods();
    const auto& alarm = m_detailConfig.alarmPromptInfo;
    m_alarmBox->SetChecked(alarm.alarmOn);
    m_alarmSoundBox->setEnabled(alarm.alarmOn);
    m_alarmSoundBox->SetChecked(alarm.alarmSound);
    m_rightStack->setCurrentIndex(DevInfoPage);
}

void MainView::FillAlarmPeriods()
{
    const auto& alarm = m_detailConfig.alarmPromptInfo;
    const auto hideRows = [this] {
        for (QWidget* tag : m_periodTags)
            tag->hide();
    };
    // All day needs no rows: they are hidden and adding is disabled, whatever periods the device
    // sent along.
    if (alarm.allDay) {
        m_periodSwitches[AllDay]->SetImageIndex(1);
        m_addPeriodButton->SetDisabled(true, false);
        hideRows();
        return;
    }
    m_periodSwitches[AllDay]->SetImageIndex(0);
    QList<AlarmPeriod> enabled;
    // Disabled periods do not count when the option is chosen. Saving writes such entries itself,
    // for rows kept under all day or while the alarm is off.
    for (const AlarmPeriod& period : alarm.periods)
        if (period.enabled)
            enabled.append(period);
    // With no enabled period the panel shows all day. The rows are hidden first, so the option
    // handler finds none to restyle.
    if (enabled.isEmpty()) {
        hideRows();
        OnPeriodOptionClicked(AllDay);
        m_addPeriodButton->SetDisabled(true, false);
        return;
    }
    if (enabled.size() == 1) {
        // The first period of the list decides, as the device keeps it.
        const AlarmPeriod& first = alarm.periods.front();
        // 08:00-20:00 selects Daytime, 20:00-08:00 Night, and something like 09:00-18:00 Custom.
        const int option = IsSpan(first, 8, 20) ? Daytime : IsSpan(first, 20, 8) ? Night : Custom;
        ChoosePeriodOption(option);
        m_periodTexts[0]->SetText(PeriodText(first));
        m_periodTags[0]->show();
        for (int row = 1; row < kRows; ++row)
            m_periodTags[row]->hide();
        // Set again after the option was chosen: the click restyles shown rows only, and row 0 may
        // still have been hidden then. Its delete button works for Custom alone.
        SetPeriodRowLook(0, option == Custom);
        return;
    }
    // Cleared by hand because ChoosePeriodOption, when the Custom switch is disabled, lights that
    // switch without turning the others off.
    m_periodSwitches[Daytime]->SetImageIndex(0);
    m_periodSwitches[Night]->SetImageIndex(0);
    ChoosePeriodOption(Custom);
    hideRows();
    // Rows are filled from the top: two enabled periods take rows 0 and 1, and row 2 stays hidden.
    for (int row = 0; row < kRows && row < enabled.size(); ++row) {
        m_periodTexts[row]->SetText(PeriodText(enabled[row]));
        SetPeriodRowLook(row, true);
        m_periodTags[row]->show();
    }
}

// A click runs OnPeriodOptionClicked, which also clears the other switches. Qt ignores click() on
// a disabled button, so in that case just the image is set.
void MainView::ChoosePeriodOption(int option)
{
    if (m_periodSwitches[option]->isEnabled())
        m_periodSwitches[option]->click();
    else
        m_periodSwitches[option]->SetImageIndex(1);
}

void MainView::SetPeriodRowLook(int row, bool active)
{
    m_periodTags[row]->SetBoxColor(active ? kActiveBox : kGrey);
    m_periodTexts[row]->SetColor(QColor(active ? kActiveText : QStringLiteral("#ffffff")));
    m_periodDeleteButtons[row]->SetDisabled(!active, false);
}

// Makes the switches act as one exclusive choice, which OnDevDetailSave later reads from their
// images. Leaving Custom greys the shown rows but does not hide them, so coming back to it makes
// them editable again.
void MainView::OnPeriodOptionClicked(int option)
{
    const bool custom = option == Custom;
    m_addPeriodButton->SetDisabled(!custom, false);
    for (int i = 0; i < m_periodSwitches.size(); ++i)
        m_periodSwitches[i]->SetImageIndex(i == option ? 1 : 0);
    // isHidden is tested, not isVisible: the rows are filled before the panel's page is brought
    // up, and a widget inside a page not on display is not visible even when it was never hidden
    // itself.
    for (int row = 0; row < kRows; ++row)
        if (!m_periodTags[row]->isHidden())
            SetPeriodRowLook(row, custom);
}

// Adapts the look of the alarm settings to the switch. Turning it off hides no row, so the periods
// can still be read on saving, where they are written as disabled.
void MainView::OnAlarmSwitchChanged()
{
    const bool on = m_alarmBox->IsChecked();
    m_alarmSoundBox->setEnabled(on);
    const QColor labelColour(on ? QStringLiteral("#5E5E5E") : kGrey);
    // A separate list, so the extra labels are not added to m_periodLabels. Entries may be null
    // and are skipped.
    QList<QYkWidget::Text*> labels = m_periodLabels.toList();
    labels << m_alarmPeriodLabel << m_alarmSoundText << m_periodLimitLabel;
    for (QYkWidget::Text* label : labels)
        if (label)
            label->SetColor(labelColour);
    if (!on) {
        m_addPeriodButton->SetDisabled(true, false);
        for (int row = 0; row < kRows; ++row)
            if (!m_periodTags[row]->isHidden()) {
                m_periodTags[row]->SetBoxColor(kGrey);
                m_periodDeleteButtons[row]->SetDisabled(true, false);
            }
        return;
    }
    // The rows become editable again just when Custom is lit and all day is not. In the other case
    // Custom is switched off, so that the two are never left lit together.
    if (m_periodSwitches[Custom]->GetImageIndex() == 1 && m_periodSwitches[AllDay]->GetImageIndex() == 0) {
        for (int row = 0; row < kRows; ++row)
            if (!m_periodTags[row]->isHidden()) {
                m_periodTags[row]->SetBoxColor(kActiveBox);
                m_periodDeleteButtons[row]->SetDisabled(false, false);
            }
        m_addPeriodButton->SetDisabled(false, false);
    } else {
        m_periodSwitches[Custom]->SetImageIndex(0);
    }
}

void MainView::OnAddPeriodClicked()
{
    // With all tags shown there is no free row, so the dialog is not opened.
    const bool full = std::none_of(m_periodTags.cbegin(), m_periodTags.cend(), [](QWidget* t) { return t->isHidden(); });
    if (full || RaiseIfShown(m_addAlarmTimeView))
        return;
    m_addAlarmTimeView = QSharedPointer<AddAlarmTimeView>::create(this);
    PresentDialog(m_addAlarmTimeView.data());
    connect(m_addAlarmTimeView.data(), &QYkWidget::Window::closed, m_addAlarmTimeView.data(), &QWidget::close);
    connect(m_addAlarmTimeView.data(), &AddAlarmTimeView::sigAddTime, this,
            [this](QString& time) { OnAddPeriod(time); });
}

// Takes the first hidden row, so a deleted period's place is used again: with rows 0 and 2 shown,
// the new time goes into row 1.
void MainView::OnAddPeriod(const QString& time)
{
    for (int row = 0; row < kRows; ++row) {
        if (m_periodTags[row]->isHidden()) {
            m_periodTexts[row]->SetText(time);
            SetPeriodRowLook(row, true);
            m_periodTags[row]->show();
            return;
        }
        if (m_periodTexts[row]->GetText() == time)
            return;
    }
}

void MainView::OnDevDetailSave()
{
    // Edited in place, so settings without a widget on the panel go back to the device as they
    // were read.
    auto& record = m_detailConfig.recordInfo;
    if (m_autoRecordBox)
        record.autoRecord = m_autoRecordBox->IsChecked();
    if (m_alarmRecordBox)
        record.alarmRecord = m_alarmRecordBox->IsChecked();
    if (m_recordAudioBox)
        record.recordAudio = m_recordAudioBox->IsChecked();
    auto& alarm = m_detailConfig.alarmPromptInfo;
    const bool alarmOn = m_alarmBox->IsChecked();
    alarm.alarmOn = alarmOn;
    alarm.alarmSound = m_alarmSoundBox->IsChecked();

    // The list is rebuilt from the widgets; nothing of the periods read before is kept.
    alarm.periods.clear();
    const auto appendRows = [&](bool enabled) {
        for (int row = 0; row < kRows; ++row)
            if (!m_periodTags[row]->isHidden())
                alarm.periods.push_back(ParsePeriod(m_periodTexts[row]->GetText(), enabled));
    };
    alarm.allDay = m_periodSwitches[AllDay]->GetImageIndex() == 1;
    // Tested first, so all day wins over the other images. The shown rows are still written, as
    // disabled periods.
    if (alarm.allDay) {
        appendRows(false);
    } else if (m_periodSwitches[Daytime]->GetImageIndex() == 1) {
        // The values are enabled, then start hour, minute and second, then end hour, minute and
        // second: 08:00:00 to 20:00:00. The night option below swaps the two hours.
        alarm.periods.push_back(AlarmPeriod{alarmOn, 8, 0, 0, 20, 0, 0});
    } else if (m_periodSwitches[Night]->GetImageIndex() == 1) {
        alarm.periods.push_back(AlarmPeriod{alarmOn, 20, 0, 0, 8, 0, 0});
    } else {
        // Custom writes the shown rows, enabled when the alarm is on. With no row shown the list
        // is empty and the count 0.
        appendRows(alarmOn);
    }
    // The count always says how many periods the list carries, so the writer never sends
    // periods that are not in it.
    alarm.periodCount = static_cast<int8_t>(alarm.periods.size());

    const int devId = m_detailDevInfo.id;
    const QString nickname = m_devNameInput->text();
    if (!m_devList.isEmpty())
        for (Info& device : m_devList[0].devList)
            if (device.id == devId) {
                device.nickname = nickname.toStdString();
                break;
            }
    {
        // Held for the map change alone. std::mutex is not recursive, so code that takes this lock
        // again must not run inside the block. An empty name removes the entry instead of storing
        // an empty nickname.
        std::lock_guard<std::mutex> guard(g_devListLock);
        if (nickname.isEmpty())
            g_nicknameMap.remove(devId);
        else
            g_nicknameMap.insert(devId, nickname);
    }
    CommitDevList();
    // The window showing the device gets its new title at once; without a nickname, device 17 is
    // titled "ID:17". The range check covers a device that no window shows.
    const int window = m_previewModel.WindowOf(devId);
    if (window >= 0 && window < m_previewWindows.size())
        m_previewWindows[window]->SetDeviceName(nickname.isEmpty() ? QStringLiteral("ID:%1").arg(devId) : nickname);
    SaveNicknames();
    emit m_devTree->sigSetDevName(devId);
    // Sent last. The nickname is already stored by now and stays even if the device refuses the
    // settings. OnDevDetailSaved ends the busy display.
    emit sigSetDeviceInfo(m_detailConfig);
    StartBusy();
}

void MainView::OnDevDetailSaved(bool isSuc)
{
    SaveNicknames();
    StopBusy();
    LeaveDevDetailPanel();
    if (isSuc)
        ShowNoticeHint(kSuccessIcon, tr("设置成功!"));
    else
        ShowNoticeHint(kCancelIcon, tr("设置失败!"));
}

void MainView::LeaveDevDetailPanel()
{
    m_devInfoBackButton->hide();
    m_devInfoSaveButton->hide();
    m_rightStack->setCurrentIndex(PreviewPage);
}

// Edits are dropped simply by leaving: they live in the widgets until saving, and the next
// successful read fills those again. Unlike LeaveDevDetailPanel, this also selects the first
// preview tab.
void MainView::OnDevDetailBack()
{
    m_devInfoBackButton->hide();
    m_devInfoSaveButton->hide();
    if (m_previewTabs)
        m_previewTabs->SetCurrentIndex(0);
    m_rightStack->setCurrentIndex(PreviewPage);
}

void MainView::OnFormatClicked()
{
    if (RaiseIfShown(m_formatView))
        return;
    m_formatView = QSharedPointer<FormatView>::create(nullptr);
    m_formatView->show();
    connect(m_formatView.data(), &QYkWidget::Window::closed, m_formatView.data(), &QWidget::close);
    connect(this, &QYkWidget::Window::sigMousePress, m_formatView.data(), &QWidget::hide);
    // The id and credentials are read from m_detailConfig when the user confirms, not when the
    // dialog opens.
    connect(m_formatView.data(), &FormatView::sigFormat, this, [this] {
        emit sigFormatSDCard(m_detailConfig.devId, QString::fromStdString(m_detailConfig.username),
                             QString::fromStdString(m_detailConfig.password));
    });
}

// Success means the device has begun formatting: the message asks the user to keep the power on
// and listen for the device's prompt.
void MainView::OnFormatFinished(bool isSuc)
{
    LeaveDevDetailPanel();
    if (isSuc)
        ShowNoticeHint(kSuccessIcon, tr("设备正在格式化TF卡，请勿断电注意听设备提示!"));
    else
        ShowNoticeHint(kCancelIcon, tr("格式化失败!"));
}

void MainView::OnChangeDevicePwdClicked()
{
    // An open dialog is reused, and the old password below is filled in again either way.
    if (!RaiseIfShown(m_detailPwdView)) {
        m_detailPwdView =
            QSharedPointer<SetPwdView>::create(QString::fromStdString(m_detailConfig.username), this, true);
        PresentDialog(m_detailPwdView.data());
        connect(m_detailPwdView.data(), &QYkWidget::Window::closed, m_detailPwdView.data(), &QWidget::close);
        connect(this, &QYkWidget::Window::sigMousePress, m_detailPwdView.data(), &QWidget::hide);
        connect(m_detailPwdView.data(), &SetPwdView::sigChangePwd, this,
                [this](QString oldPassword, QString username, QString password) {
                    // The new credentials are kept until the answer comes, because
                    // OnDevicePwdChanged receives just a success flag. The request itself carries
                    // the old name and password together with the new ones.
                    m_pwdDevInfo = Info();
                    m_pwdDevInfo.id = m_detailConfig.devId;
                    m_pwdDevInfo.userName = username.toStdString();
                    m_pwdDevInfo.password = password.toStdString();
                    emit sigSetDevicePwd(m_detailConfig.devId, QString::fromStdString(m_detailConfig.username),
                                         oldPassword, username, password);
                });
    }
    m_detailPwdView->raise();
    m_detailPwdView->SetOldPassword(QString::fromStdString(m_detailConfig.password));
}

void MainView::OnDevicePwdChanged(bool isSuc)
{
    LeaveDevDetailPanel();
    if (isSuc) {
        const int devId = m_pwdDevInfo.id;
        OnDevUnbound(true, devId);  // the preview lets the device go and its log-in is dropped
        m_talkWindows.remove(m_curPreviewAreaFocus);
        if (m_curPreviewAreaFocus >= 0 && m_curPreviewAreaFocus < m_previewWindows.size())
            m_previewWindows[m_curPreviewAreaFocus]->ClosePtz();
        // A cached log-in would go on being used with the old password.
        m_loginManager->RemoveLoginInfo(devId);
        // Groups hold their own copies of a device, so the new credentials go into each copy that
        // matches.
        for (auto& group : m_devList)
            for (Info& device : group.devList)
                if (device.id == devId) {
                    device.userName = m_pwdDevInfo.userName;
                    device.password = m_pwdDevInfo.password;
                }
        CommitDevList();
        ShowNoticeHint(kSuccessIcon, tr("修改密码成功!"));
    } else {
        ShowNoticeHint(kCancelIcon, tr("修改密码失败!"));
    }
    if (m_detailPwdView) {
        m_detailPwdView->ConfigFinish(isSuc);
        m_detailPwdView->hide();
    }
}

// Ends the busy display begun by the request, then asks for new credentials for the device in
// m_detailDevInfo.
void MainView::OnDetailPasswordRefused()
{
    StopBusy();
    if (RaiseIfShown(m_detailCredentialsView))
        return;
    m_detailCredentialsView = QSharedPointer<ChangeDevInfoView>::create(m_detailDevInfo.id, this);
    PresentDialog(m_detailCredentialsView.data());
    connect(m_detailCredentialsView.data(), &QYkWidget::Window::closed, m_detailCredentialsView.data(),
            &QWidget::close);
    connect(m_detailCredentialsView.data(), &ChangeDevInfoView::sigChangeDevInfo, this,
            &MainView::OnDetailCredentials);
}

void MainView::OnDetailCredentials(QString username, QString password)
{
    // A cached log-in of this device would be used instead of the new credentials.
    if (m_loginManager->HasLoginInfo(m_detailDevInfo.id))
        return;
    m_detailDevInfo.userName = username.toStdString();
    m_detailDevInfo.password = password.toStdString();
    // Runs OnDevDetailRequest again, so the new credentials must already be in m_detailDevInfo.
    emit m_devTree->sigDevDetail(m_detailDevInfo, 0);
    // The break leaves the inner loop only, so the device's entry is replaced in each group that
    // has it.
    for (auto& group : m_devList)
        for (Info& device : group.devList)
            if (device.id == m_detailDevInfo.id) {
                device = m_detailDevInfo;
                break;
            }
    CommitDevList();
}
