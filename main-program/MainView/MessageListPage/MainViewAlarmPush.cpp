// Pushed alarms: which ones the program takes, their storing, the three pop-ups the feeder
// thread fills, the alarm sound and the left bar's badge; and the per-device alarm search
// window the device menu opens.
#include "MainView.h"

#include "AlarmMessageView.h"
#include "AlarmSound.h"
#include "DesktopSeams.h"
#include "MessageListWidget.h"
#include "MessagePushWidget.h"
#include "NicknameMap.h"
#include "NumHintWidget.h"
#include "PushSystem.h"
#include "PushThread.h"
#include "widgets/IButton.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedLayout>


namespace {

struct PushType {
    QString text;
    int icon;
};

// The icon is an index for MessagePushWidget::SetIcon and does not follow the type's value: type 8
// has icon 0, and a type without a case has icon 4. AlarmTitleOf in the message page repeats these
// texts, so a new type needs a case in both.
PushType PushTypeOf(int type)
{
    switch (type) {
    case 8:
        return {MainView::tr("人形检测报警"), 0};
    case 2:
        return {MainView::tr("移动侦测报警"), 1};
    case 3:
        return {MainView::tr("人体感应报警"), 2};
    case 13:
        return {MainView::tr("哭声侦测报警"), 3};
    case 70:
        return {MainView::tr("密码修改报警"), 5};
    default:
        return {MainView::tr("其他消息类型"), 4};
    }
}

}  // namespace

void MainView::BuildPushPopups()
{
    // The available area's position is added, so a panel on the left or at the top does not
    // cover the pop-ups.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed area still gives the pop-ups usable positions.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int w = MessagePushWidget::kWidth;
    const int h = MessagePushWidget::kHeight;
    m_pushThread = QSharedPointer<PushThread>::create();
    for (int k = 0; k < PushThread::kPlaces; ++k) {
        auto popup = QSharedPointer<MessagePushWidget>::create(nullptr);
        // Places stack upwards from the bottom, 10 pixels apart. With an area of height 1040 at y
        // 0 and pop-ups 100 high, place 0 is at 940 and place 1 at 1040 - 200 - 10 = 830.
        const int y = area.y() + area.height() - (k + 1) * h - k * 10;
        // The first point lies just beyond the right edge of the area, the second leaves 50 pixels
        // free at that edge; y stays the same, so the movement is level.
        popup->SetSlide(area.x() + area.width(), y, area.x() + area.width() - w - 50, y);
        // PushThread counts places from 1, this list from 0: hence k + 1 here and num - 1 in
        // OnShowPushMessage.
        connect(popup.data(), &MessagePushWidget::sigShowOver, this, [this, k] { m_pushThread->ShowOver(k + 1); });
        connect(popup.data(), &MessagePushWidget::sigPressShowPic, this, &MainView::OnPushPicPressed);
        m_pushWidgets << popup;
    }
    m_alarmSound = QSharedPointer<AlarmSoundPlayer>::create();
    // Queued, so the slot runs in this window's thread whichever thread emits; it touches widgets,
    // which only the GUI thread may do.
    connect(m_pushThread.data(), &PushThread::sigShowMessage, this, &MainView::OnShowPushMessage,
            Qt::QueuedConnection);
    connect(m_pushSystem.get(), &PushSystem::sigAlarmArrive, this, &MainView::OnAlarmArrive, Qt::QueuedConnection);
    connect(m_pushSystem.get(), &PushSystem::sigSubscribeFinish, this, &MainView::OnSubscribeFinished,
            Qt::QueuedConnection);
}

void MainView::SetAlarmSound(QSharedPointer<AlarmSound> sound)
{
    m_alarmSound = std::move(sound);
}

// The time kept here is the lower limit OnAlarmArrive applies. A failed subscription leaves the
// earlier limit standing.
void MainView::OnSubscribeFinished(bool isSuc)
{
    if (isSuc)
        m_subscribeTime = QDateTime::currentMSecsSinceEpoch();
}

void MainView::StoreAlarm(const YK::Protocol::Device::Alarm::Msg& msg)
{
    // The signal has a queued connection to SqlSystem::InsertMessage, so this returns before the
    // row is written.
    emit sigInsertMessage(qulonglong(msg.alarmId), msg.type, msg.deviceId, QString::fromStdString(msg.time), 0,
                          QString::fromStdString(msg.picIP), QString(), msg.isAI, qulonglong(msg.alarmTimeMs),
                          qulonglong(msg.ossId));
}

void MainView::OnAlarmArrive(YK::Protocol::Device::Alarm::Msg msg)
{
    // Alarms of devices missing from the device map are dropped before they are stored or counted.
    if (!m_devIdMap.contains(msg.deviceId))
        return;
    // Only alarms later than the last successful subscription count: after one at 5000, an alarm
    // of 5000 is dropped and one of 5001 is taken.
    if (quint64(msg.alarmTimeMs) <= quint64(m_subscribeTime))
        return;
    // Compares with the last accepted alarm only, so it stops a direct repeat.
    if (msg.alarmId == m_lastAlarmId)
        return;
    // Stored before anything can hold it up: a pop-up waits seconds for its place, and a burst,
    // a log-out or a crash would lose every alarm still waiting.
    StoreAlarm(msg);
    // With pop-ups turned off the alarm is still stored above and counted below.
    if (!m_notMessagesFlag)
        m_pushThread->AddToList(msg);
    // The count restarts only when the badge is hidden; while it is visible, later alarms just add
    // to it.
    if (m_unreadBadge->isHidden() && !IsMessagePageShown() && !m_fullScreen) {
        m_unreadBadge->Clear();
        m_unreadBadge->raise();
        QWidget* button = m_leftBarCells.value(LeftMessages).button;
        // The badge is a child of the main window, so the button's corner is mapped to window
        // coordinates: a button at (10, 300) puts the badge at (30, 298).
        if (button)
            m_unreadBadge->move(button->mapTo(this, QPoint(0, 0)) + QPoint(20, -2));
    }
    m_unreadBadge->AddNum();
    m_lastAlarmId = msg.alarmId;
}

void MainView::OnShowPushMessage(int num, YK::Protocol::Device::Alarm::Msg msg)
{
    if (num < 1 || num > m_pushWidgets.size())
        return;
    // The alarm was stored when it arrived; the pop-up only shows it.
    if (m_notMessagesFlag) {
        // Pop-ups may have been turned off while this alarm waited for its place. The place is
        // given back here, because no pop-up opens whose sigShowOver would do it.
        m_pushThread->ShowOver(num);
        return;
    }
    // A sound still playing is not started again, so alarms in quick succession share one run.
    if (m_hintMusicFlag && m_alarmSound && m_alarmSound->IsFinished())
        m_alarmSound->Play();
    QString device;
    if (!FindNickname(msg.deviceId, &device))
        device = QStringLiteral("ID: %1").arg(msg.deviceId);
    const PushType type = PushTypeOf(msg.type);
    MessagePushWidget* popup = m_pushWidgets.at(num - 1).data();
    popup->SetIcon(type.icon);
    popup->SetDevice(device, msg.deviceId);
    popup->SetTime(QString::fromStdString(msg.time));
    popup->SetType(type.text);
    popup->ShowPop();
}

// The pop-up hands back only device and time text, so the row is looked up by these two and the
// first match wins. The search covers the rows currently loaded; an alarm that is not among them
// opens nothing.
void MainView::OnPushPicPressed(int deviceId, QString alarmTime)
{
    const QList<SqlSystem::Message> rows = messageList();
    for (int k = 0; k < rows.size(); ++k) {
        const SqlSystem::Message& row = rows.at(k);
        if (row.deviceID != deviceId || row.time != alarmTime)
            continue;
        emit m_messageListWidget->sigShowAlarmPic(k);
        m_messageListWidget->SetCurrentMessage(row);
        if (IsMessagePageShown())
            emit m_messageListWidget->sigChangeCheckState(row.time, true, row.deviceID);
        return;
    }
}

void MainView::OpenAlarmMessageView(YK::Protocol::Device::Info& devInfo)
{
    if (m_alarmMessageView && m_alarmMessageView->isVisible()) {
        m_alarmMessageView->raise();
        return;
    }
    // The old view is destroyed before the new one is built. The view has both a parent and a
    // shared pointer, which is sound because the window's members are destroyed before its QObject
    // base deletes the remaining children.
    m_alarmMessageView.reset();
    m_alarmMessageView = QSharedPointer<AlarmMessageView>::create(this);
    AlarmMessageView* view = m_alarmMessageView.data();
    view->setWindowModality(Qt::ApplicationModal);
    // The Dialog flag turns the child into a window of its own, which modality needs to take
    // effect. Changing the flags hides a widget, so show() has to come later.
    view->setWindowFlags(view->windowFlags() | Qt::Dialog);
    view->move((width() - view->width()) / 2, (height() - view->height()) / 2);
    view->SetSaveFileChooser(&DesktopSeams::ChooseSaveFile);
    view->SetTitle(devInfo.id);
    view->SetDevInfo(devInfo);
    view->show();
    connect(this, &QYkWidget::Window::closed, view, &QWidget::close);
}
