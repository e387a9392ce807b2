/*
 * Rebuilds the scrolled column of groups from a copied list and relays signals between the owner
 * and the group widgets. Both UpdateDevList overloads keep one order: a fresh content widget, then
 * the summed height, then the list, whose change signal runs BuildGroups. Setting the list without
 * replacing the content first would append a second set of groups below the existing one.
 * UpdateDevListInfo and UpdateDevState keep the widgets and only pass new data on to them.
 */
#include "DevListWidget.h"

#include "GroupWidget.h"
#include "ItemWidget.h"
#include "widgets/ButtonColors.h"
#include "widgets/HBLayout.h"
#include "widgets/ITButton.h"
#include "widgets/ScrollArea.h"
#include "widgets/VBLayout.h"
#include "widgets/Widget.h"

#include <QScrollBar>

namespace {

constexpr int kContentWidth = 188;

// Header plus the rows of an expanded group.
int GroupHeight(const DevListSystem::Group& group)
{
    // A collapsed group counts as its header alone, however many devices it has. The sum must
    // agree with the height GroupWidget gives itself, or the content gets the wrong length.
    return GroupWidget::kHeaderHeight + (group.expand ? ItemWidget::kRowHeight * group.devList.size() : 0);
}

QYkWidget::ButtonColors AddGroupColors()
{
    const QColor lightBlue(QStringLiteral("#E5F2FF"));
    const QColor blue(QStringLiteral("#0080FF"));
    const QColor darkBlue(QStringLiteral("#0073E5"));
    const QColor white(QStringLiteral("#FFFFFF"));
    // The entries of box and text pair up by position: light blue boxes carry blue text, the two
    // stronger blues carry white. Change both together to keep the caption readable.
    const QYkWidget::ButtonColors::Group box{{lightBlue, blue, darkBlue, lightBlue}};
    const QYkWidget::ButtonColors::Group text{{blue, white, white, blue}};
    const QYkWidget::ButtonColors::Group flat{{Qt::transparent, Qt::transparent, Qt::transparent, Qt::transparent}};
    return QYkWidget::ButtonColors(box, box, text, flat);
}

}  // namespace

DevListWidget::DevListWidget(QWidget* parent) : QWidget(parent)
{
    // Given to each device of an expanded group by the UpdateDevList overload that receives no
    // states.
    m_defaultStat = DeviceStat{0, true, false};
    m_defaultStat.state = 10;
    setFixedWidth(189);
    auto* layout = new QYkWidget::VBLayout(this);
    m_scrollArea = new ScrollArea(this);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scrollArea);
    // The content follows the height through the signal, so the setter and the expand handler in
    // WireGroup, which changes the member directly, both resize it. Before the first UpdateDevList
    // there is no content to resize.
    connect(this, &DevListWidget::scrollAreaHeightChanged, this, [this] {
        if (m_content)
            m_content->setFixedHeight(m_scrollAreaHeight);
    });
    connect(this, &DevListWidget::devListChanged, this, &DevListWidget::BuildGroups);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &DevListWidget::sigScrollBarValueChange);
}

void DevListWidget::setScrollAreaHeight(int height)
{
    m_scrollAreaHeight = height;
    emit scrollAreaHeightChanged();
}

void DevListWidget::setDevList(const QList<DevListSystem::Group>& devList)
{
    m_devList = devList;
    // Emitted even for an equal list, so each call builds groups.
    emit devListChanged();
}

QList<GroupWidget*> DevListWidget::Groups() const
{
    return m_content ? m_content->findChildren<GroupWidget*>(QString(), Qt::FindDirectChildrenOnly)
                     : QList<GroupWidget*>();
}

void DevListWidget::ScrollTo(bool centre, int value)
{
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // With a height of 400 and a maximum of 1000, centring turns 1200 into 1000, 300 into 0 and
    // 700 into 700 - 200 = 500.
    if (!centre)
        bar->setValue(value);
    else if (value >= bar->maximum())
        bar->setValue(bar->maximum());
    else if (value < height())
        bar->setValue(0);
    else
        bar->setValue(value - height() / 2);
}

void DevListWidget::UpdateDevList(QList<DevListSystem::Group> devList, QMap<int, DeviceStat>& devStateMap)
{
    // Replaces the whole map, and does so before setDevList(), because BuildGroups hands the map
    // to each new group.
    m_devStateMap = devStateMap;
    ReplaceContent(true);
    int height = kBaseHeight;
    for (const auto& group : devList)
        height += GroupHeight(group);
    setScrollAreaHeight(height);
    setDevList(devList);
}

void DevListWidget::UpdateDevList(QList<DevListSystem::Group> devList)
{
    ReplaceContent(false);
    int height = kBaseHeight;
    for (const auto& group : devList) {
        height += GroupHeight(group);
        // Devices in collapsed groups keep whatever entry the map already holds; those in expanded
        // groups are reset to the default, even if a state was known.
        if (group.expand)
            for (const auto& device : group.devList)
                m_devStateMap.insert(device.id, m_defaultStat);
    }
    setScrollAreaHeight(height);
    setDevList(devList);
}

void DevListWidget::UpdateDevListInfo(QList<DevListSystem::Group>& list)
{
    // Stored without devListChanged, so the groups are not rebuilt; they receive the new data
    // through the signal instead.
    m_devList = list;
    emit sigUpdateDevListInfo(list);
}

void DevListWidget::UpdateDevState(int devId, DeviceStat& state)
{
    // The map entry serves groups built later, the signal the rows that exist now.
    m_devStateMap.insert(devId, state);
    emit sigUpdateDevState(devId, state);
}

void DevListWidget::ReplaceContent(bool withBackground)
{
    // Takes the old groups, the button and the layout with it, as they are children of the
    // content. The button pointer is cleared because a new button comes only at the end of
    // BuildGroups.
    delete m_content;
    m_addGroupButton = nullptr;
    m_content = new QYkWidget::Widget(this);
    if (withBackground) {
        // Both callers set the summed height right afterwards, so 533 is only a starting value.
        m_content->setFixedSize(kContentWidth, 533);
        m_content->SetBackgroundColor(QStringLiteral("#FFFFFF"));
        m_scrollArea->setFixedWidth(kContentWidth);
    } else {
        m_content->setFixedWidth(kContentWidth);
    }
    m_scrollArea->setWidget(m_content);
    m_contentLayout = new QYkWidget::VBLayout(m_content);
}

void DevListWidget::BuildGroups()
{
    if (!m_content)
        return;
    for (int i = 0; i < m_devList.size(); ++i) {
        const auto& group = m_devList[i];
        // The index in the list serves as the group id, so ids are valid only for the current
        // order and change when the list is reordered and rebuilt.
        auto* widget = new GroupWidget(group.name, group.expand, i, group.devList, m_devStateMap, m_content);
        m_contentLayout->addWidget(widget);
        WireGroup(widget);
    }
    AddGroupButtonRow();
}

// The connections end when the group is deleted with the content, so a rebuild needs no
// disconnecting.
void DevListWidget::WireGroup(GroupWidget* group)
{
    connect(group, &GroupWidget::sigListExpandChange, this, &DevListWidget::sigListExpandChange);
    connect(group, &GroupWidget::sigExpandChange, this, [this](bool isExpand, int height) {
        // The height passed here is that of the rows without the header, which stays counted in
        // both states. Collapsing a group and expanding it again therefore brings the total back
        // to the same value.
        m_scrollAreaHeight += isExpand ? height : -height;
        emit scrollAreaHeightChanged();
    });
    connect(this, &DevListWidget::sigUpdateDevListInfo, group, &GroupWidget::sigUpdateDevListInfo);
    connect(this, &DevListWidget::sigUpdateDevState, group, &GroupWidget::sigUpdateDevState);
    connect(this, &DevListWidget::sigPressNotMenu, group, &GroupWidget::sigPressNotMenu);
    connect(this, &DevListWidget::sigSelectIDChange, group, &GroupWidget::sigSelectIDChange);
    connect(this, &DevListWidget::sigFindDev, group, &GroupWidget::sigFindDev);
    connect(this, &DevListWidget::sigSetDevName, group, &GroupWidget::sigSetDevName);
    connect(this, &DevListWidget::sigRenameGroupName, group, &GroupWidget::RenameGroupName);
    connect(group, &GroupWidget::sigAddGroup, this, &DevListWidget::sigAddGroup);
    connect(group, &GroupWidget::sigSetGroup, this, &DevListWidget::sigSetGroup);
    connect(group, &GroupWidget::sigDelGroup, this, &DevListWidget::sigDelGroup);
    connect(group, &GroupWidget::sigRenameGroup, this, &DevListWidget::sigRenameGroup);
    connect(group, &GroupWidget::sigTopGroup, this, &DevListWidget::sigTopGroup);
    connect(group, &GroupWidget::sigRefreshGroup, this, &DevListWidget::sigRefreshGroup);
    connect(group, &GroupWidget::sigDelDev, this, &DevListWidget::sigDelDev);
    connect(group, &GroupWidget::sigMoveGroup, this, &DevListWidget::sigMoveGroup);
    connect(group, &GroupWidget::sigStartPlay, this, &DevListWidget::sigStartPlay);
    connect(group, &GroupWidget::sigStopPlay, this, &DevListWidget::sigStopPlay);
    connect(group, &GroupWidget::sigDevDetail, this, &DevListWidget::sigDevDetail);
    connect(group, &GroupWidget::sigCloudRecord, this, &DevListWidget::sigCloudRecord);
    connect(group, &GroupWidget::sigAlarmMessage, this, &DevListWidget::sigAlarmMessage);
    connect(group, &GroupWidget::sigPressed, this, &DevListWidget::sigPressed);
}

void DevListWidget::AddGroupButtonRow()
{
    // The 16 px gap and the 36 px button take 52 of the 68 px in kBaseHeight; keep the three in
    // step.
    m_contentLayout->addSpacing(16);
    auto* row = new QYkWidget::HBLayout;
    row->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_addGroupButton =
        new QYkWidget::ITButton(QStringLiteral(":/UI/devicelist_group_btn_add.png"), tr("添加分组"), 9, m_content);
    m_addGroupButton->setFixedSize(158, 36);
    m_addGroupButton->SetRadius(18);
    m_addGroupButton->SetBorderVisible(true);
    m_addGroupButton->SetFontSize(16);
    m_addGroupButton->SetColors(AddGroupColors());
    connect(m_addGroupButton, &QPushButton::clicked, this, &DevListWidget::sigAddGroup);
    row->addWidget(m_addGroupButton);
    m_contentLayout->addLayout(row);
    // Takes up spare height below the button, so that the groups stay together at the top.
    m_contentLayout->addStretch(1);
}
