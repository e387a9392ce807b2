// The device-list page: the left column of the home page with the search field, the device
// tree (or the empty page), the "添加设备" bar, and the two refresh cycles that keep the list
// and the online states current.
#include "MainView.h"

#include "AddDevHint.h"
#include "DevListWidget.h"
#include "DevStateSystem.h"
#include "ItemWidget.h"
#include "MainViewLog.h"
#include "NicknameMap.h"
#include "SharedState.h"
#include "TextHintWidget.h"
#include "widgets/ButtonColors.h"
#include "widgets/HBLayout.h"
#include "widgets/IButton.h"
#include "widgets/ITButton.h"
#include "widgets/Image.h"
#include "widgets/InputColors.h"
#include "widgets/LoadingWidget.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TextInput.h"
#include "widgets/VBLayout.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>

#include <atomic>

namespace {

// Milliseconds, shared by the list and the state cycle. The value is read when a timer is started,
// so a change leaves a running timer alone and takes effect at its next restart.
std::atomic<int> g_devRefreshInterval{30000};

// The account's device list could not be fetched: the stored list stays, and the user is
// told it may be out of date.
class DevListRefreshTexts
{
    Q_DECLARE_TR_FUNCTIONS(DevListRefresh)
};

const QString kTransparentStyle = QStringLiteral(
    ".QWidget{ background: #00000000;border-width: 0px 0px 0px 0px;border-style: solid;border-color: #e6e6e6 }");

// Ids and nicknames are stored as two parallel lists, each under its own key per account; user id
// 0 stands for no account.
QString NicknameIdKey(int userId)
{
    return QStringLiteral("devices/%1/nicknameId").arg(userId);
}

QString NicknameKey(int userId)
{
    return QStringLiteral("devices/%1/nickname").arg(userId);
}

QYkWidget::ButtonColors AddDevColors()
{
    // The first box colour equals the bottom bar's background, so the button blends into the bar
    // in that state.
    const QYkWidget::ButtonColors::Group box{
        {QColor("#f7f7f7"), QColor("#e7e7e7"), QColor("#d7d7d7"), QColor("#f7f7f7")}};
    const QYkWidget::ButtonColors::Group text{
        {QColor("#0080ff"), QColor("#0073e5"), QColor("#0073e5"), QColor("#0080ff")}};
    const QYkWidget::ButtonColors::Group flat{{Qt::transparent, Qt::transparent, Qt::transparent, Qt::transparent}};
    return QYkWidget::ButtonColors(box, box, text, flat);
}

}  // namespace

void MainView::SetDevRefreshInterval(int ms)
{
    g_devRefreshInterval = ms;
}

// Builds the page first, then connects the workers, then loads and requests data. That order
// matters: the handlers use the tree, the stack and the hints without null checks, and a signal
// sent before its connection would be lost.
void MainView::InitDevListPage()
{
    InitDevInfoWidgets();
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("devListColumn"));
    column->setFixedWidth(190);
    // The leading dot limits the rule to plain QWidget objects, the device pane included, so
    // subclasses such as buttons and inputs do not pick up the border and white fill.
    column->setStyleSheet(QStringLiteral(".QWidget{ background: #ffffff;border-width: 1px 1px 0px 0px;border-style: "
                                         "solid;border-color: #e6e6e6 }"));
    auto* columnLayout = new QYkWidget::VBLayout(column);
    m_leftStack = new QStackedLayout;
    m_leftStack->addWidget(BuildDevListPane());
    columnLayout->addLayout(m_leftStack, 1);
    columnLayout->addWidget(BuildDevListBottomBar());
    // The cast is unchecked: the home container must already have a QHBoxLayout. Adding the column
    // also makes it a child of that container.
    static_cast<QHBoxLayout*>(m_homeContainer->layout())->addWidget(column);

    // A child of the tree, so BuildDevListPane() must have run; OnDevSearch() centres it in the
    // tree's own coordinates.
    m_devSearchEndHint = new TextHintWidget(tr("搜索到底啦!"), 12, m_devTree);
    m_devSearchEndHint->SetDuration(1000);
    m_devSearchEndHint->setFixedSize(m_language == 2 || m_language == 3 ? QSize(130, 26) : QSize(94, 26));
    m_devSearchEndHint->hide();
    m_loadingWidget = new LoadingWidget(QStringLiteral(":/UI/logging-in.png"), 49, this);
    m_loadingWidget->hide();
    m_noticeHint = new AddDevHint(this);
    m_noticeHint->SetHint(QStringLiteral(":/UI/tiips_icon_cancel.png"), tr("连接失败!"));
    m_noticeHint->SetDuration(3000);
    m_noticeHint->hide();
    // Index 0 is the tree and 1 the empty page, in the order BuildDevListPane() added them.
    m_devListStack->setCurrentIndex(0);

    // The rows ask the preview page and the playback page what their device menu offers.
    ItemWidget::SetPlayStateSource([](int devId) { return g_devPreviewArea.contains(devId); },
                                   [] { return g_cardPlaybackShown; });

    DevListSystem* lists = m_devListSystem.get();
    DevStateSystem* states = m_devStateSystem.get();
    connect(this, &QYkWidget::Window::sigMaximized, this, &MainView::PlaceDevListFloaters);
    connect(this, &MainView::sigGetDeviceInfo, lists, &DevListSystem::GetDeviceInfo);
    connect(this, &MainView::sigSetDeviceInfo, lists, &DevListSystem::SetDeviceInfo);
    connect(this, &MainView::sigFormatSDCard, lists, &DevListSystem::FormatSDCard);
    connect(this, &MainView::sigSetDevicePwd, lists, &DevListSystem::SetDevicePwd);
    connect(this, &QYkWidget::Window::sigMousePress, m_devTree, &DevListWidget::sigPressNotMenu);
    connect(m_devTree, &DevListWidget::sigScrollBarValueChange, this, [this](int v) {
        // A zero is not recorded, so the last non-zero position survives a reset of the scroll bar
        // and OnDevListChanged() can scroll back to it.
        if (v != 0)
            m_treeScrollValue = v;
    });
    connect(m_devTree, &DevListWidget::sigPressed, this, &MainView::OnDevTreePressed);
    connect(this, &MainView::sigUnbindDevice, lists, &DevListSystem::UnBindUserDev);
    connect(m_devTree, &DevListWidget::sigSelectIDChange, this, &MainView::setSelectDevId);
    connect(m_devTree, &DevListWidget::sigListExpandChange, this, &MainView::OnDevListExpandChange);
    connect(m_devTree, &DevListWidget::sigStartPlay, this, &MainView::OnDevStartPlay);
    connect(m_devTree, &DevListWidget::sigStopPlay, this, &MainView::OnDevStopPlay);
    connect(this, &MainView::sigGetDevState, states, &DevStateSystem::GetDevState);
    connect(states, &DevStateSystem::sigGetDevStateOneFinish, this, &MainView::OnDevStateOne);
    connect(states, &DevStateSystem::sigGetDevStateAllFinish, this, &MainView::OnDevStateAll);
    // Connected ahead of LoadDevList(), so a change announced while loading reaches the page.
    connect(lists, &DevListSystem::devListChanged, this, &MainView::OnDevListChanged);
    connect(lists, &DevListSystem::sigUpdateDevListInfo, this, &MainView::OnDevListInfo);

    lists->LoadDevList(m_userId == 0, m_userId);
    LoadNicknames();

    connect(this, &MainView::sigFindDev, m_devTree, &DevListWidget::sigFindDev);
    connect(m_devSearchButton, &QPushButton::clicked, this, &MainView::OnDevSearch);
    connect(this, &MainView::sigManualBindUserDev, lists, &DevListSystem::ManualBindUserDev);
    connect(this, &MainView::sigGetUserDevList, lists, &DevListSystem::GetUserDevList);
    connect(lists, &DevListSystem::sigGetUserDevListFinsih, this, [this](bool isSuc, int code) {
        // Success brings the tree page forward. A failure leaves the shown page as it is and adds
        // a notice, except for code 401.
        if (isSuc)
            m_devListStack->setCurrentIndex(0);
        else if (code != 401)  // a refused token asks for a new login instead
            ShowNoticeHint(QStringLiteral(":/UI/tiips_icon_cancel.png"),
                           DevListRefreshTexts::tr("设备列表刷新失败!"));
    });
    connect(lists, &DevListSystem::sigTokenInvalid, this, &MainView::OpenReLoginView);
    connect(this, &MainView::sigUpdateUserDevList, lists, &DevListSystem::UpdateUserDevList);
    connect(lists, &DevListSystem::sigUpdateUserDevLIstFinihs, this, [this] {
        // The old timer goes first, otherwise two would run side by side. Restarting here measures
        // the interval from the end of an update, so the time a slow update takes is not part of
        // the wait.
        if (m_devListTimerId != 0)
            killTimer(m_devListTimerId);
        m_devListTimerId = startTimer(g_devRefreshInterval, Qt::CoarseTimer);
    });
    // Without an account there is no list to fetch, so neither the request nor the list timer is
    // started here.
    if (m_userId != 0) {
        emit sigGetUserDevList(m_userId, m_accessToken);
        m_devListTimerId = startTimer(g_devRefreshInterval, Qt::CoarseTimer);
    }
    // Asks for the first round of online states. No state timer runs yet; OnDevStateAll() starts
    // it when the round is finished.
    emit sigGetDevState(m_devList);
    ConnectDevListActions();
}

// Puts the search row above a stack with the tree and the empty page. The tree has to be added
// first, since other methods switch the stack by number.
QWidget* MainView::BuildDevListPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("devListPage"));
    auto* layout = new QYkWidget::VBLayout(pane);
    layout->addSpacing(16);
    auto* searchRow = new QYkWidget::HBLayout;
    // With 16 pixels on either side, the column's width of 190 leaves the input at most 158.
    searchRow->addSpacerItem(new QSpacerItem(16, 32, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_devSearchInput = new QYkWidget::TextInput(pane);
    m_devSearchInput->setFixedHeight(32);
    m_devSearchInput->SetRadius(16);
    m_devSearchInput->SetPadding(12, 36);
    m_devSearchInput->SetColors({QColor("#cccccc"), QColor("#0080FF"), QColor("#333333"), QColor("#cccccc")});
    m_devSearchInput->setPlaceholderText(tr("搜索设备"));
    m_devSearchInput->SetFontSize(14);
    // Accepts an empty text or a run of characters without whitespace, so a typed space is
    // refused.
    m_devSearchInput->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^\\s]*$")), m_devSearchInput));
    // This layout sits inside the input itself: the stretch pushes the search button to the right,
    // 14 pixels from the edge.
    auto* inputRow = new QYkWidget::HBLayout(m_devSearchInput);
    inputRow->addStretch(1);
    m_devSearchButton = new QYkWidget::IButton(QStringLiteral(":/UI/left_btn_scan_unsel.png"), m_devSearchInput);
    inputRow->addWidget(m_devSearchButton);
    inputRow->addSpacing(14);
    searchRow->addWidget(m_devSearchInput);
    searchRow->addSpacerItem(new QSpacerItem(16, 32, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addLayout(searchRow);
    layout->addSpacing(25);

    m_devListStack = new QStackedLayout;
    m_devTree = new DevListWidget(pane);
    m_devTree->setStyleSheet(kTransparentStyle);
    m_devListStack->addWidget(m_devTree);

    auto* empty = new QYkWidget::Widget(pane);
    empty->setObjectName(QStringLiteral("devListEmptyPage"));
    empty->setStyleSheet(kTransparentStyle);
    auto* emptyLayout = new QYkWidget::VBLayout(empty);
    emptyLayout->addStretch(1);
    auto* image = new QYkWidget::Image(empty);
    image->SetImage(QStringLiteral(":/UI/devicelist_icon_grop_null.png"));
    image->setFixedSize(72, 91);
    emptyLayout->addWidget(image, 0, Qt::AlignHCenter);
    emptyLayout->addSpacing(16);
    auto* text = new QYkWidget::Text(tr("暂无设备，请添加设备!"), empty);
    text->setObjectName(QStringLiteral("devListEmptyText"));
    text->SetColor(QColor(QStringLiteral("#5E5E5E")));
    // Language 3, the Korean entry in the table of group names, gets the smaller font.
    text->SetFontSize(m_language == 3 ? 11 : 14);
    emptyLayout->addWidget(text, 0, Qt::AlignHCenter);
    emptyLayout->addSpacing(14);
    auto* addButton = new QYkWidget::TButton(tr("添加设备"), empty);
    addButton->setFixedSize(90, 28);
    addButton->SetRadius(14);
    emptyLayout->addWidget(addButton, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_devListStack->addWidget(empty);
    layout->addLayout(m_devListStack, 1);
    // Connected once the bottom bar exists.
    connect(addButton, &QPushButton::clicked, this, [this] {
        // Passes the click on to the bar's button, so both do the same and a disabled bar button
        // makes this one do nothing too. The pointer is tested at click time because
        // BuildDevListBottomBar() runs after this method.
        if (m_addDevButton)
            m_addDevButton->click();
    });
    return pane;
}

QWidget* MainView::BuildDevListBottomBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("devListBottomBar"));
    bar->setFixedHeight(54);
    // There is no leading dot here, so the rule also reaches QWidget subclasses inside the bar.
    bar->setStyleSheet(QStringLiteral(
        "QWidget{ background: #f7f7f7;border-width: 1px 1px 1px 0px;border-style: solid;border-color: #F4F7F9 }"));
    auto* layout = new QYkWidget::VBLayout(bar);
    layout->setContentsMargins(1, 1, 1, 1);
    m_addDevButton = new QYkWidget::ITButton(QStringLiteral(":/UI/left_btn_add_nor.png"), tr("添加设备"), 5, bar);
    // The bar's 54 pixels less a margin of 1 above and below.
    m_addDevButton->setFixedHeight(52);
    m_addDevButton->SetColors(AddDevColors());
    m_addDevButton->SetFontSize(16);
    m_addDevButton->SetRadius(0);
    layout->addWidget(m_addDevButton);
    return bar;
}

// Pairs the two stored lists by position: ids 7, 9 with names A, B give 7 the name A and 9 the
// name B. Entries already in the map stay unless the same id is read again.
void MainView::LoadNicknames()
{
    const QString idKey = NicknameIdKey(m_userId);
    const QString nameKey = NicknameKey(m_userId);
    // One key without the other cannot be paired, so both are reset and nothing is loaded.
    if (!m_settings->contains(idKey) || !m_settings->contains(nameKey)) {
        m_settings->setValue(idKey, 0);
        m_settings->setValue(nameKey, 0);
        return;
    }
    const QStringList ids = m_settings->value(idKey).toStringList();
    const QStringList names = m_settings->value(nameKey).toStringList();
    // Taken after the settings have been read, so the lock covers just the changes to the shared
    // map.
    std::lock_guard<std::mutex> guard(g_devListLock);
    // The keys written as 0 for a new user read back as the one-item list "0": no device.
    for (int i = 0; i < std::min(ids.size(), names.size()); ++i)
        if (const int id = ids[i].toInt(); id > 0)
            g_nicknameMap.insert(id, names[i]);
}

// Writes ids and names from one pass over the map, which keeps equal positions belonging together
// as LoadNicknames() expects. The lock is released before the settings are touched.
void MainView::SaveNicknames()
{
    QStringList ids;
    QStringList names;
    {
        std::lock_guard<std::mutex> guard(g_devListLock);
        for (auto it = g_nicknameMap.constBegin(); it != g_nicknameMap.constEnd(); ++it) {
            ids << QString::number(it.key());
            names << it.value();
        }
    }
    m_settings->setValue(NicknameIdKey(m_userId), ids);
    m_settings->setValue(NicknameKey(m_userId), names);
}

void MainView::OnDevListChanged()
{
    // OnDevListExpandChange() sets this flag before committing, so the signal caused by folding a
    // group does not rebuild the tree. It is good for one signal: clearing it lets the next change
    // through.
    if (m_expandOnly) {
        m_expandOnly = false;
        return;
    }
    m_devList = m_devListSystem->devList();
    if (!m_devList.isEmpty()) {
        static const QStringList kAllDevices = {QStringLiteral("所有设备"), QStringLiteral("所有設備"),
                                                QStringLiteral("All Devices"), QStringLiteral("모든 장치")};
        DevListSystem::Group& all = m_devList[0];
        // The name is replaced outright before the count is added, so for these four languages an
        // earlier count is not carried along. A language outside the table keeps the name that
        // came with the list.
        if (m_language >= 0 && m_language < kAllDevices.size())
            all.name = kAllDevices[m_language];
        int online = 0;
        for (const auto& device : all.devList)
            if (m_devStateMap[device.id].state == 1)
                ++online;
        // With language 2 and 3 of 8 devices online, the untranslated pattern gives "All
        // Devices(3/8)".
        all.name += tr("(%1/%2)").arg(online).arg(all.devList.size());
    }
    m_devTree->UpdateDevList(m_devList, m_devStateMap);
    // Comes after the update, since the remembered position has to be applied to the new rows.
    m_devTree->ScrollTo(false, m_treeScrollValue);
    RebuildDevIdMap();
    // Needs the rebuilt id map. The empty page appears when there is exactly one group and no
    // device; a second group, even an empty one, keeps the tree visible.
    m_devListStack->setCurrentIndex(m_devIdMap.isEmpty() && m_devList.size() == 1 ? 1 : 0);
}

// Takes over the list as given: unlike OnDevListChanged() it adds no count, does not scroll and
// does not switch between tree and empty page.
void MainView::OnDevListInfo(QList<DevListSystem::Group>& list)
{
    m_devList = list;
    m_devTree->UpdateDevListInfo(m_devList);
    RebuildDevIdMap();
}

void MainView::CommitDevList()
{
    // setDevList emits devListChanged: the worker saves, the page rebuilds.
    m_devListSystem->setDevList(m_devList);
}

// The map holds copies, so it has to be rebuilt after m_devList is replaced. A device listed in
// several groups gets one entry, the copy from the last group.
void MainView::RebuildDevIdMap()
{
    m_devIdMap.clear();
    for (const auto& group : m_devList)
        for (const auto& device : group.devList)
            m_devIdMap.insert(device.id, device);
}

void MainView::OnDevStateOne(int devId, LoginHelper::DeviceStat& state)
{
    // Stored before the tree is told, so a handler that looks at the map finds the new state. The
    // count in the group name waits for OnDevStateAll().
    m_devStateMap.insert(devId, state);
    emit m_devTree->sigUpdateDevState(devId, state);
}

void MainView::OnDevStateAll()
{
    // The tree shows the new online count and the worker saves the list.
    emit m_devListSystem->devListChanged();
    // Replaces the timer instead of adding one, so the next interval counts from the end of this
    // round.
    if (m_devStateTimerId != 0)
        killTimer(m_devStateTimerId);
    m_devStateTimerId = startTimer(g_devRefreshInterval, Qt::CoarseTimer);
}

// Each call finds one match and remembers it, so repeated searches step through the list. With
// groups (7, 9) and (9) and the text "9", the first call stops at position 2, the second skips the
// repeated 9 and shows the end hint, and the third starts again at position 2.
void MainView::OnDevSearch()
{
    QString& lastText = m_devSearchText;
    int& lastHit = m_devSearchLastHit;
    QSet<int>& foundThisRound = m_devSearchFound;
    const QString text = m_devSearchInput->text();
    // A different text starts a new round from the top.
    if (text != lastText) {
        lastHit = 0;
        foundThisRound.clear();
    }
    // Stored before the empty check, so clearing the field and typing the same text again also
    // starts a new round.
    lastText = text;
    if (text.isEmpty())
        return;

    // n counts devices from 1 across the groups, folded ones included; y is the height in pixels
    // of the groups above the current one.
    int n = 0;
    int y = 0;
    for (int g = 0; g < m_devList.size(); ++g) {
        DevListSystem::Group& group = m_devList[g];
        for (int k = 0; k < group.devList.size(); ++k) {
            ++n;
            const int devId = group.devList[k].id;
            // Skips positions up to the last match, and devices this round has already shown
            // through another group.
            if (n <= lastHit || foundThisRound.contains(devId))
                continue;
            QString nickname;
            {
                // Held for the lookup alone, so the lock is free again before the scroll call and
                // the signal below.
                std::lock_guard<std::mutex> guard(g_devListLock);
                nickname = g_nicknameMap.value(devId);
            }
            // Part of the id or of the nickname is enough: "12" matches 4123. Nicknames are
            // compared with regard to case.
            if (!QString::number(devId).contains(text) && !nickname.contains(text))
                continue;
            // Recorded in the page's list as well, so later searches count this group's rows in y.
            group.expand = true;
            // A group header is 36 high and a row 34. Below an open first group of 3 devices, y is
            // 36 + 34 * 2 + 30 = 134, so the second device of the next group lies at 134 + 36 + 34
            // = 204.
            m_devTree->ScrollTo(true, y + 36 + 34 * k);
            emit sigFindDev(g, k);
            lastHit = n;
            foundThisRound.insert(devId);
            return;
        }
        y += 36;
        // The last row of an open group counts 30 instead of 34. A folded or empty group adds its
        // header alone.
        if (group.expand && !group.devList.isEmpty())
            y += 34 * (group.devList.size() - 1) + 30;
    }
    // Reached when no further match is left, also when there was none at all. The reset below
    // makes the next search with this text begin at the top.
    m_devSearchEndHint->move((m_devTree->width() - m_devSearchEndHint->width()) / 2,
                             (m_devTree->height() - m_devSearchEndHint->height()) / 2);
    m_devSearchEndHint->raise();
    m_devSearchEndHint->ShowHint();
    lastHit = 0;
    foundThisRound.clear();
}

// A press in the tree stores the nicknames and leaves the device settings page, taking its two
// floating buttons away. Other right-hand pages stay as they are.
void MainView::OnDevTreePressed()
{
    SaveNicknames();
    m_devInfoBackButton->hide();
    m_devInfoSaveButton->hide();
    // The right stack may not exist yet, hence the null check.
    if (m_rightStack && m_rightStack->currentIndex() == DevInfoPage)
        m_rightStack->setCurrentIndex(PreviewPage);
}

void MainView::OnDevListExpandChange(bool isExpand, int groupId)
{
    // groupId is used as a position in m_devList. Leaving here before the flag is set matters: a
    // flag without a commit would swallow the next real change.
    if (groupId < 0 || groupId >= m_devList.size())
        return;
    // Has to precede CommitDevList(), whose signal may reach OnDevListChanged() before the call
    // returns.
    m_expandOnly = true;
    m_devList[groupId].expand = isExpand;
    CommitDevList();
}

// These widgets are in no layout, so their places are worked out from the window's size whenever
// its maximized state is reported.
void MainView::PlaceDevListFloaters(bool maximized)
{
    if (maximized) {
        m_devInfoSaveButton->move(width() - 110, 70);
        m_devInfoBackButton->move(width() - 230, 70);
    } else {
        m_devInfoSaveButton->move(width() - 120, 80);
        m_devInfoBackButton->move(width() - 240, 80);
    }
    CentreInWindow(m_loadingWidget);
    CentreInWindow(m_noticeHint);
}

void MainView::CentreInWindow(QWidget* child)
{
    // Uses the window's coordinates, so the child has to be a direct child of the window and have
    // its final size. A child 100 wide in a window 1000 wide goes to x 450.
    child->move(width() / 2 - child->width() / 2, height() / 2 - child->height() / 2);
}
