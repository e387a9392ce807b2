/*
 * Shows one group as a header, with a fitted name and an expand box, above its device rows. A new
 * device list sets the height of the rows and then refills them; a toggle of the box shows or
 * hides them and reports the height gained or lost. Signals from the rows are passed up with the
 * group id added. The context menu takes two steps: a right press on the header records a
 * position, and a following sigPressNotMenu opens the menu there.
 */
#include "GroupWidget.h"

#include "GroupMenu.h"
#include "ItemWidget.h"
#include "TreeMenuHost.h"
#include "widgets/CheckBox.h"
#include "widgets/HBLayout.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QSpacerItem>

#include <utility>

namespace {
const QString kExpandedHeader = QStringLiteral("#FFFFFF");
const QString kCollapsedHeader = QStringLiteral("#F7F7F7");
}  // namespace

GroupWidget::GroupWidget(QString name, bool expand, int groupId, const QList<Info>& devList,
                         const QMap<int, DeviceStat>& states, QWidget* parent)
    : QYkWidget::Widget(parent),
      m_content(parent),
      m_expanded(expand),
      m_groupId(groupId),
      m_stateMap(states),
      m_name(std::move(name))
{
    // Without tracking, Qt reports moves only while a button is held, and m_headerHovered would
    // not follow the pointer. The header and its labels need it too, as they lie under the pointer
    // first.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(188);

    auto* column = new QYkWidget::VBLayout(this);
    m_header = new QYkWidget::Widget(this);
    m_header->setMouseTracking(true);
    m_header->setFixedHeight(kHeaderHeight);
    m_header->SetBackgroundColor(expand ? kExpandedHeader : kCollapsedHeader);
    m_headerLayout = new QYkWidget::HBLayout(m_header);
    m_headerLayout->addSpacing(16);
    m_nameLabel = new QYkWidget::Text(m_header);
    m_nameLabel->SetFontSize(16);
    m_nameLabel->SetColor(QColor(QStringLiteral("#454545")));
    m_nameLabel->setMouseTracking(true);
    m_headerLayout->addWidget(m_nameLabel);
    m_ellipsisLabel = new QYkWidget::Text(QStringLiteral("..."), m_header);
    m_ellipsisLabel->SetFontSize(16);
    m_ellipsisLabel->SetColor(QColor(QStringLiteral("#454545")));
    m_ellipsisLabel->setMouseTracking(true);
    m_ellipsisLabel->hide();
    m_headerLayout->addWidget(m_ellipsisLabel);
    m_headerLayout->addStretch(1);
    m_expandBox = new QYkWidget::CheckBox(QStringLiteral(":/UI/group_btn_close.png"),
                                          QStringLiteral(":/UI/group_btn_open.png"), this);
    m_headerLayout->addWidget(m_expandBox);
    m_headerLayout->addSpacing(21);
    column->addWidget(m_header);
    FitName();

    m_rows = new ItemWidget(groupId, this);
    m_rows->setFixedHeight(0);
    // Set before OnExpandToggled is connected, so the initial state reports no height change; the
    // tree has already counted this group in its total.
    m_expandBox->SetChecked(true);
    if (!expand) {
        m_rows->hide();
        setFixedHeight(kHeaderHeight);
        m_expandBox->SetChecked(false);
    }
    column->addWidget(m_rows);
    column->addStretch(1);

    m_menu = new GroupMenu(TreeMenuHost(this));
    m_menu->hide();

    connect(m_menu, &GroupMenu::sigAddGroup, this, &GroupWidget::sigAddGroup);
    // The lambda reads the members when the menu entry is chosen, so it sends the name and devices
    // as they are then, after any rename.
    connect(m_menu, &GroupMenu::sigSetGroup, this, [this] { emit sigSetGroup(m_name, m_groupId, m_devList); });
    connect(m_menu, &GroupMenu::sigDelGroup, this, [this] { emit sigDelGroup(m_groupId); });
    connect(m_menu, &GroupMenu::sigRenameGroup, this, [this] { emit sigRenameGroup(m_groupId); });
    connect(m_menu, &GroupMenu::sigTopGroup, this, [this] { emit sigTopGroup(m_groupId); });
    connect(m_menu, &GroupMenu::sigRefreshGroup, this, &GroupWidget::sigRefreshGroup);
    RelayRows();
    connect(this, &GroupWidget::sigUpdateDevListInfo, m_rows, &ItemWidget::UpdateDevListInfo);
    connect(this, &GroupWidget::sigUpdateDevState, m_rows, &ItemWidget::UpdateDevState);
    connect(this, &GroupWidget::sigSelectIDChange, m_rows, &ItemWidget::setSelectDevId);
    connect(this, &GroupWidget::sigSetDevName, m_rows, &ItemWidget::SetDevName);
    connect(this, &GroupWidget::sigFindDev, this, &GroupWidget::OnFindDev);
    connect(this, &GroupWidget::sigPressNotMenu, m_rows, &ItemWidget::sigPressNotMenu);
    connect(this, &GroupWidget::sigPressNotMenu, this, &GroupWidget::OpenArmedMenu);
    connect(this, &GroupWidget::sigShowMenu, this, &GroupWidget::ShowMenu);
    connect(m_expandBox, &QYkWidget::CheckBox::checkedChanged, this, &GroupWidget::OnExpandToggled);
    connect(this, &GroupWidget::listHeightChanged, this, [this] {
        m_rows->setFixedHeight(m_listHeight);
        if (m_expanded)
            setFixedHeight(m_listHeight + kHeaderHeight);
    });
    connect(this, &GroupWidget::devListChanged, this, [this] { SetDevList(m_devList); });

    // Comes after all the connections, so that the first list takes the same route as later ones:
    // height first, then the rows.
    m_devList = devList;
    emit devListChanged();
}

GroupWidget::~GroupWidget()
{
    // The menu hangs on whatever TreeMenuHost returned, so it is deleted explicitly and cannot
    // outlast its group.
    delete m_menu;
}

void GroupWidget::RelayRows()
{
    // Joins a row signal to the group signal of the same kind and appends this group's id. The
    // device travels by reference through both emits.
    const auto relay = [this](void (ItemWidget::*from)(Info&), void (GroupWidget::*to)(Info&, int)) {
        connect(m_rows, from, this, [this, to](Info& info) { emit(this->*to)(info, m_groupId); });
    };
    relay(&ItemWidget::sigDelDev, &GroupWidget::sigDelDev);
    relay(&ItemWidget::sigMoveGroup, &GroupWidget::sigMoveGroup);
    relay(&ItemWidget::sigStartPlay, &GroupWidget::sigStartPlay);
    relay(&ItemWidget::sigStopPlay, &GroupWidget::sigStopPlay);
    relay(&ItemWidget::sigDevDetail, &GroupWidget::sigDevDetail);
    relay(&ItemWidget::sigCloudRecord, &GroupWidget::sigCloudRecord);
    relay(&ItemWidget::sigAlarmMessage, &GroupWidget::sigAlarmMessage);
    connect(m_rows, &ItemWidget::sigPressed, this, &GroupWidget::sigPressed);
}

void GroupWidget::setListHeight(int height)
{
    m_listHeight = height;
    emit listHeightChanged();
}

void GroupWidget::setDevList(const QList<Info>& devList)
{
    // Equal lists skip the copy, but the signal goes out regardless and the rows are filled again.
    if (devList != m_devList)
        m_devList = devList;
    emit devListChanged();
}

QString GroupWidget::ShownName() const
{
    return m_nameLabel->GetText();
}

bool GroupWidget::NameShortened() const
{
    // Reads the label's own hide flag. isVisible() would also be false whenever the group or one
    // of its parents is hidden.
    return !m_ellipsisLabel->isHidden();
}

bool GroupWidget::IsExpanded() const
{
    return m_expandBox->IsChecked();
}

void GroupWidget::SetDevList(QList<Info> devList)
{
    // An empty list gives 0, which leaves just the header.
    setListHeight(ItemWidget::kRowHeight * devList.size());
    m_rows->SetDevices(devList, m_stateMap);
}

void GroupWidget::ShowMenu(int x, int y)
{
    m_menu->move(x, y);
    m_menu->show();
    m_menu->raise();
}

void GroupWidget::RenameGroupName(int groupId, QString& groupName)
{
    // The tree sends a rename to all groups, so each one picks out its own id.
    if (groupId != m_groupId)
        return;
    m_name = groupName;
    FitName();
}

void GroupWidget::FitName()
{
    const QFontMetrics metrics(m_nameLabel->GetFont());
    const QRect area(QPoint(0, 0), size());
    QString shown = m_name;
    bool shortened = false;
    // Drops one character at a time from the end until the rest fits: if "abcdef" is too wide and
    // "abcd" is the first to fit, "abcd" is shown with the dots beside it. The dots are a label of
    // their own and not part of the measured width. m_name keeps the full text, and an empty name
    // ends the loop at once.
    while (!shown.isEmpty() && metrics.boundingRect(area, Qt::AlignCenter, shown).width() > kNameWidth) {
        shown.chop(1);
        shortened = true;
    }
    m_nameLabel->SetText(shown);
    m_ellipsisLabel->setVisible(shortened);
}

void GroupWidget::OnExpandToggled()
{
    const bool expanded = m_expandBox->IsChecked();
    m_header->SetBackgroundColor(expanded ? kExpandedHeader : kCollapsedHeader);
    m_rows->setVisible(expanded);
    setFixedHeight(expanded ? m_listHeight + kHeaderHeight : kHeaderHeight);
    // Sent once the group has its new size. The tree adds or subtracts the height of the rows, so
    // the header must not be included.
    emit sigExpandChange(expanded, m_listHeight);
    emit sigListExpandChange(expanded, m_groupId);
}

void GroupWidget::OnFindDev(int groupNum, int devNum)
{
    if (groupNum != m_groupId)
        return;
    // The click runs OnExpandToggled before it returns, so the rows are visible by the time the
    // found row is marked. An open group must not be clicked, as that would close it.
    if (!m_expandBox->IsChecked())
        m_expandBox->click();
    g_foundDevRow = devNum;
    g_foundDevRowOn = true;
    // update() only schedules a repaint, so both values above have to be set by then.
    m_rows->update();
}

void GroupWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->pos().y() > kHeaderHeight) {
        // Moving onto the rows also cancels a menu that was armed but has not opened yet.
        m_menuSuppressed = true;
        m_headerHovered = false;
    } else {
        m_headerHovered = true;
    }
    QYkWidget::Widget::mouseMoveEvent(event);
}

void GroupWidget::leaveEvent(QEvent* event)
{
    // Likewise, a pointer that leaves the group before sigPressNotMenu arrives stops the armed
    // menu from opening.
    m_menuSuppressed = true;
    m_headerHovered = false;
    QYkWidget::Widget::leaveEvent(event);
}

void GroupWidget::mousePressEvent(QMouseEvent* event)
{
    // A right press opens nothing yet: it lifts the suppression and notes the place for
    // OpenArmedMenu.
    if (event->button() == Qt::RightButton && m_headerHovered) {
        m_menuSuppressed = false;
        if (event->pos().y() < kHeaderHeight) {
            QWidget* host = m_menu->parentWidget();
            // Ids are list positions, so this is the first group in the tree.
            if (m_groupId == 0)
                m_menu->DisableGroupEdit();
            // The menu is moved within its host, so the point is converted to the host's
            // coordinates: with the host at (100, 50) on screen, a press at (160, 250) becomes
            // (60, 200). Without a host, screen coordinates are right as they are.
            m_armedAt = host ? host->mapFromGlobal(event->globalPos()) : event->globalPos();
        }
    } else if (event->button() == Qt::LeftButton && m_headerHovered) {
        // A left press on the header toggles the group and gives up any armed menu.
        m_menuSuppressed = true;
        m_expandBox->click();
    }
    // Lets the press travel on to the parent widget although it was handled here.
    event->ignore();
}

void GroupWidget::OpenArmedMenu()
{
    // Hidden first in every case, so a press elsewhere closes an open menu.
    m_menu->hide();
    // One right press opens the menu once: later window presses only hide it.
    const auto armed = std::exchange(m_armedAt, std::nullopt);
    // The position has been cleared by now, so a suppressed press is dropped for good and cannot
    // open the menu later.
    if (!armed || m_menuSuppressed)
        return;
    // Just the vertical position is passed through MenuTop, with the menu's height and host; x
    // stays where the press was.
    emit sigShowMenu(armed->x(), MenuTop(armed->y(), m_menu->height(), m_menu->parentWidget()));
}
