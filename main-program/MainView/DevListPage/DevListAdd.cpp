// The device-list page's add dialog: devices by id or from the LAN search join group 0, are
// bound to the account when there is one, and their online state is polled at once.
#include "MainView.h"

#include "AddDevHint.h"
#include "AddDevView.h"
#include "DevListWidget.h"
#include "DialogOnce.h"
#include "widgets/ITButton.h"
#include "widgets/LoadingWidget.h"

#include <QStackedLayout>

#include <algorithm>

using YK::Protocol::Device::Info;

namespace {
// Adds devices to the list, either by id or from a LAN search, and holds the notice and busy
// helpers that the page's other actions share. Both ways of adding drop ids already in m_devIdMap,
// ask for an account binding unless m_noAccount is set, append to group 0 and commit the list.
// They then request the online state of the new devices alone, through a temporary group. Group 0
// must exist, so nothing is added while m_devList is empty.
const QString kSuccessIcon = QStringLiteral(":/UI/AddDev/add-device_icon_success.png");
const QString kCancelIcon = QStringLiteral(":/UI/tiips_icon_cancel.png");

// A throwaway group for sigGetDevState; it never enters m_devList. Filling it with just the new
// devices spares polling the whole list.
DevListSystem::Group NewDevicesGroup()
{
    DevListSystem::Group group;
    group.expand = true;
    return group;
}
}  // namespace

void MainView::ConnectDevListActions()
{
    connect(m_addDevButton, &QAbstractButton::clicked, this, &MainView::OpenAddDevView);
    connect(m_devTree, &DevListWidget::sigAddGroup, this, &MainView::OnAddGroupRequest);
    connect(m_devTree, &DevListWidget::sigSetGroup, this, &MainView::OnSetGroupRequest);
    connect(m_devTree, &DevListWidget::sigDelGroup, this, &MainView::OnDelGroupRequest);
    connect(m_devTree, &DevListWidget::sigDelDev, this, &MainView::OnDelDevRequest);
    connect(m_devListSystem.get(), &DevListSystem::sigUnbindUserDevFinsih, this, &MainView::OnUnbindFinished);
    // The page's rebuilds keep a shown dialog's list of existing ids current.
    connect(m_devListSystem.get(), &DevListSystem::devListChanged, this, [this] {
        if (m_addDevView && m_addDevView->isVisible()) {
            const QList<int> ids = m_devIdMap.keys();
            m_addDevView->setExistIDList(QVector<int>(ids.begin(), ids.end()));
        }
    }, Qt::QueuedConnection);
    // The details panel is connected from here as well, so this method should run once: a second
    // run would make the handlers fire twice.
    ConnectDevDetailPanel();
}

void MainView::OpenAddDevView()
{
    if (RaiseIfShown(m_addDevView))
        return;
    m_addDevView = QSharedPointer<AddDevView>::create(this);
    PresentDialog(m_addDevView.data());
    // Not further right than the window is wide, so the dialog stays on a small screen.
    if (m_addDevView->x() > width())
        m_addDevView->move(width(), m_addDevView->y());
    const QList<int> ids = m_devIdMap.keys();  // ascending
    m_addDevView->setExistIDList(QVector<int>(ids.begin(), ids.end()));
    connect(m_addDevView.data(), &QYkWidget::Window::closed, m_addDevView.data(), &QWidget::close);
    connect(m_addDevView.data(), &AddDevView::sigAddBtnClicked, this, &MainView::OnAddDevById);
    connect(m_addDevView.data(), &AddDevView::sigAddDev, this, &MainView::OnAddDevFromLan);
}

void MainView::ShowAddDevResult(const QString& icon, const QString& text)
{
    // The bubble belongs to the dialog, so without a dialog there is nowhere to show a result.
    if (!m_addDevView)
        return;
    // A new bubble for each result; each hides itself when its time is up.
    m_addDevHint = new AddDevHint(m_addDevView.data());
    m_addDevHint->SetHint(icon, text);
    m_addDevHint->ShowHint();
    // Centred in the dialog: at widths of 400 and 160 the bubble's x is 120.
    m_addDevHint->move((m_addDevView->width() - m_addDevHint->width()) / 2,
                       (m_addDevView->height() - m_addDevHint->height()) / 2);
}

// The flag is true when the id is new. The id is still looked up in m_devIdMap, since the dialog's
// own list of ids is a copy.
void MainView::OnAddDevById(bool isNotExist, Info& dev)
{
    if (!isNotExist || m_devList.isEmpty() || m_devIdMap.contains(dev.id)) {
        ShowAddDevResult(kCancelIcon, tr("设备已存在!"));
        return;
    }
    // Without an account the device is kept in the local list and no binding is requested.
    if (!m_noAccount)
        emit sigManualBindUserDev(m_userId, m_accessToken, dev);
    m_devList[0].expand = true;
    m_devList[0].devList.append(dev);
    ShowAddDevResult(kSuccessIcon, tr("已添加至设备列表!"));
    CommitDevList();
    QList<DevListSystem::Group> added{NewDevicesGroup()};
    added[0].devList.append(dev);
    emit sigGetDevState(added);
}

void MainView::OnAddDevFromLan(QVariantList addList)
{
    if (addList.isEmpty() || m_devList.isEmpty())
        return;
    QList<DevListSystem::Group> added{NewDevicesGroup()};
    // This loop does not touch m_devIdMap, so a repeat within one batch is found by searching the
    // devices added so far: of ids 5, 7, 5 the last is skipped.
    for (const QVariant& entry : addList) {
        const QVariantMap map = entry.toMap();
        Info record;
        record.id = map.value(QStringLiteral("id")).toInt();
        // A device listed meanwhile is not listed twice.
        if (m_devIdMap.contains(record.id) ||
            std::any_of(added[0].devList.cbegin(), added[0].devList.cend(),
                        [&](const Info& other) { return other.id == record.id; }))
            continue;
        record.port = map.value(QStringLiteral("port")).toInt();
        record.ip = map.value(QStringLiteral("ip")).toString().toStdString();
        record.userName = "admin";
        m_devList[0].devList.append(record);
        added[0].devList.append(record);
    }
    // Goes over the accepted devices, so skipped entries cause no binding request.
    if (!m_noAccount)
        for (Info& record : added[0].devList)
            emit sigManualBindUserDev(m_userId, m_accessToken, record);
    ShowAddDevResult(kSuccessIcon, tr("已添加至设备列表!"));
    m_devList[0].expand = true;
    CommitDevList();
    emit sigGetDevState(added);
    // Brings the first page of the list stack to the front after the devices have been added.
    m_devListStack->setCurrentIndex(0);
}

// One notice widget serves the page's actions, so a new message replaces the one before it.
void MainView::ShowNoticeHint(const QString& icon, const QString& text)
{
    m_noticeHint->SetHint(icon, text);
    CentreInWindow(m_noticeHint);
    m_noticeHint->raise();
    m_noticeHint->ShowHint();
}

// Calls are not counted: a single StopBusy ends the display however often it was started. A path
// that starts it must reach StopBusy on success and on failure.
void MainView::StartBusy()
{
    CentreInWindow(m_loadingWidget);
    m_loadingWidget->show();
    m_loadingWidget->raise();
    m_loadingWidget->Start();
}

void MainView::StopBusy()
{
    m_loadingWidget->Stop();
    m_loadingWidget->hide();
}
