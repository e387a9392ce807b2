/*
 * Paints a group's device rows and turns mouse positions into devices by dividing y by the row
 * height. Setters store new data and mostly just ask for a repaint; paintEvent() then reads the
 * lists, the states and the shared nickname map afresh. A right press only prepares the menu and
 * remembers its row and position. The later sigPressNotMenu runs OpenArmedMenu(), which shows the
 * menu unless the mouse has left or a left press came between. A choice in the menu is sent on
 * with the device of the remembered row.
 */
#include "ItemWidget.h"

#include "DevMenu.h"
#include "NicknameMap.h"
#include "TreeMenuHost.h"
#include "widgets/FontFamilies.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <utility>

int g_foundDevRow = 0;
bool g_foundDevRowOn = false;

namespace {

// A shortened name takes 115 px from x = 37, so it ends at 37 + 115 = 152, just where the ellipsis
// starts.
constexpr int kTextLeft = 37;
constexpr int kTextWidth = 115;
constexpr int kEllipsisLeft = 152;

// A function-local static is built on first use, so it is ready however early it is set. Until
// then it holds an empty function, which callers must test for, since calling one throws.
std::function<bool(int)>& PreviewedSource()
{
    static std::function<bool(int)> source;
    return source;
}

std::function<bool()>& CardPlaybackSource()
{
    static std::function<bool()> source;
    return source;
}

// The lock covers just this one lookup, and the name is copied out before it is released, so
// painting does not hold it. A device 42 without a nickname shows as "ID:42".
QString RowText(int devId)
{
    std::lock_guard<std::mutex> guard(g_devListLock);
    const auto it = g_nicknameMap.constFind(devId);
    return it != g_nicknameMap.constEnd() ? it.value() : QStringLiteral("ID:%1").arg(devId);
}

}  // namespace

void ItemWidget::SetPlayStateSource(std::function<bool(int devId)> previewed, std::function<bool()> cardPlayback)
{
    PreviewedSource() = std::move(previewed);
    CardPlaybackSource() = std::move(cardPlayback);
}

ItemWidget::ItemWidget(int groupIndex, QWidget* parent) : QWidget(parent), m_groupIndex(groupIndex), m_parent(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the hover row would
    // not follow the mouse.
    setMouseTracking(true);
    setAttribute(Qt::WA_DeleteOnClose);
    m_menu = new DevMenu(false, TreeMenuHost(parent));
    m_menu->hide();
    connect(m_menu, &DevMenu::sigStartPlay, this, [this] { EmitForMenuRow(&ItemWidget::sigStartPlay); });
    connect(m_menu, &DevMenu::sigStopPlay, this, [this] { EmitForMenuRow(&ItemWidget::sigStopPlay); });
    connect(m_menu, &DevMenu::sigDevDetail, this, [this] { EmitForMenuRow(&ItemWidget::sigDevDetail); });
    connect(m_menu, &DevMenu::sigCloud, this, [this] { EmitForMenuRow(&ItemWidget::sigCloudRecord); });
    connect(m_menu, &DevMenu::sigDelDev, this, [this] { EmitForMenuRow(&ItemWidget::sigDelDev); });
    connect(m_menu, &DevMenu::sigMoveGroup, this, [this] { EmitForMenuRow(&ItemWidget::sigMoveGroup); });
    connect(m_menu, &DevMenu::sigAlarmMessage, this, [this] { EmitForMenuRow(&ItemWidget::sigAlarmMessage); });
    // The widget listens to its own signal: whoever emits sigPressNotMenu on it opens or drops the
    // armed menu.
    connect(this, &ItemWidget::sigPressNotMenu, this, &ItemWidget::OpenArmedMenu);
    connect(this, &ItemWidget::sigShowMenu, this, &ItemWidget::ShowMenu);
}

ItemWidget::~ItemWidget()
{
    // The menu is a child of the host widget, so Qt's parent ownership would not remove it
    // together with these rows.
    delete m_menu;
}

void ItemWidget::SetDevices(const QList<Info>& devList, const QMap<int, DeviceStat>& stateMap)
{
    m_devList = devList;
    m_stateMap = stateMap;
    update();
}

void ItemWidget::UpdateDevListInfo(QList<DevListSystem::Group>& list)
{
    // A list with fewer groups than the tree was built from leaves these rows as they are.
    if (m_groupIndex < 0 || m_groupIndex >= list.size())
        return;
    if (list[m_groupIndex].devList != m_devList)
        m_devList = list[m_groupIndex].devList;
}

void ItemWidget::UpdateDevState(int devId, DeviceStat& state)
{
    m_stateMap.insert(devId, state);
    update();
}

void ItemWidget::ShowMenu(int x, int y)
{
    m_menu->move(x, y);
    m_menu->show();
    m_menu->raise();
}

void ItemWidget::setSelectDevId(int selectDevId)
{
    m_selectedDevId = selectDevId;
    update();
}

// The argument is used as a row index, not a device id: paintEvent() compares it with the row
// counter.
void ItemWidget::findDev(int selectDevId)
{
    g_foundDevRow = selectDevId;
    g_foundDevRowOn = true;
    update();
}

void ItemWidget::SetDevName(int selectDevId)
{
    m_nameChangeDevId = selectDevId;
    update();
}

// Only state 1 counts as online; a device with no entry in the map is offline.
bool ItemWidget::IsOnline(int devId) const
{
    const auto state = m_stateMap.constFind(devId);
    return state != m_stateMap.constEnd() && state->state == 1;
}

QStringList ItemWidget::Rows() const
{
    QStringList rows;
    for (const Info& device : m_devList)
        rows << RowText(device.id) + '\t' + (IsOnline(device.id) ? "online" : "offline");
    return rows;
}

void ItemWidget::paintEvent(QPaintEvent*)
{
    QPixmap pixmap(size());
    pixmap.fill(m_background);
    {
        // The inner block ends this painter before the finished pixmap is drawn onto the widget.
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        QFont font(QYkWidget::FontFamilies()[1]);
        font.setPixelSize(m_fontPixelSize);
        font.setWeight(50);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        for (int i = 0; i < m_devList.size(); ++i) {
            const int devId = m_devList[i].id;
            QString text = RowText(devId);
            QRect bounds = metrics.boundingRect(text);
            const int rowTop = kRowHeight * i;
            // Centres the text and lifts it by 1 px. With 16-px text, row 2 starts at 68 and its
            // text at 68 + (34 - 16) / 2 - 1 = 76.
            const int textTop = rowTop + (kRowHeight - bounds.height()) / 2 - 1;
            if (i == m_hoverRow && m_hovered)
                painter.fillRect(0, rowTop, width(), kRowHeight, QColor(QStringLiteral("#F6F9FF")));
            // Drawn after the hover colour, so it wins when both fall on the same row.
            if (i == g_foundDevRow && g_foundDevRowOn)
                painter.fillRect(0, rowTop, width(), kRowHeight, QColor(QStringLiteral("#e6eeff")));
            const QRect line(kTextLeft, textTop, width() - kTextLeft, bounds.height());
            // The selected row keeps its whole name and its own colour, whether online or not; the
            // shortening below is for the other rows.
            if (devId == m_selectedDevId) {
                painter.setPen(m_selectedColor);
                painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, text);
                continue;
            }
            painter.setPen(IsOnline(devId) ? m_onlineColor : m_offlineColor);
            if (bounds.width() < kTextWidth) {
                painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, text);
                continue;
            }
            // Drops one character at a time and measures again; a 130-px name shrinks until it is
            // at most 115 px wide. The empty check ends the loop in any case.
            while (bounds.width() > kTextWidth && !text.isEmpty()) {
                text.chop(1);
                bounds = metrics.boundingRect(text);
            }
            painter.drawText(QRect(kTextLeft, textTop, kTextWidth, bounds.height()), Qt::AlignLeft | Qt::AlignTop,
                             text);
            painter.drawText(QRect(kEllipsisLeft, textTop, width() - kEllipsisLeft, bounds.height()),
                             Qt::AlignLeft | Qt::AlignTop, QStringLiteral("..."));
        }
    }
    QPainter(this).drawPixmap(0, 0, pixmap);
}

void ItemWidget::enterEvent(QEvent*)
{
    m_hovered = true;
    // The flag is shared, so entering one group's rows ends the found-row highlight for every
    // group, each at its next repaint.
    g_foundDevRowOn = false;
    update();
}

void ItemWidget::leaveEvent(QEvent*)
{
    // A menu armed by a right press does not open once the mouse has left the rows.
    m_menuSuppressed = true;
    m_hovered = false;
    update();
}

void ItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!IsEmpty()) {
        // A y of 70 gives row 70 / 34 = 2. Repainting only when the row changes keeps small moves
        // cheap. A row past the last device matches nothing in paintEvent().
        m_hoverRow = event->pos().y() / kRowHeight;
        if (m_hoverRow != m_lastHoverRow) {
            m_lastHoverRow = m_hoverRow;
            update();
        }
    }
    // Ignoring the event lets Qt pass it to the parent widget, which can then follow the mouse
    // too.
    event->ignore();
}

void ItemWidget::mousePressEvent(QMouseEvent* event)
{
    emit sigPressed();
    if (event->button() == Qt::RightButton) {
        if (!IsEmpty()) {
            m_menuSuppressed = false;
            m_menuRow = event->pos().y() / kRowHeight;
            const auto device = DeviceAt(m_menuRow);
            // The order of the tests matters: the source is called only when the row holds a
            // device and a source has been set.
            const bool previewed = device && PreviewedSource() && PreviewedSource()(device->id);
            m_menu->SetPlayState(previewed);
            m_menu->SetPlayEnabled(!(CardPlaybackSource() && CardPlaybackSource()()));
            // A child widget is moved in its parent's coordinates, so the global position is
            // converted now; a menu without a parent keeps the global one.
            QWidget* host = m_menu->parentWidget();
            m_armedAt = host ? host->mapFromGlobal(event->globalPos()) : event->globalPos();
        }
        event->ignore();
    } else if (event->button() == Qt::LeftButton) {
        // Stays set until the next right press, so a left press cancels a menu that is still
        // armed.
        m_menuSuppressed = true;
        event->ignore();
    } else {
        event->accept();
    }
}

void ItemWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (IsEmpty())
        return;
    if (auto device = DeviceAt(event->pos().y() / kRowHeight))
        emit sigStartPlay(*device);
}

// Returns a copy, so a slot that replaces the device list during an emission does not invalidate
// the reference it was given.
std::optional<ItemWidget::Info> ItemWidget::DeviceAt(int row) const
{
    if (row < 0 || row >= m_devList.size())
        return std::nullopt;
    return m_devList[row];
}

void ItemWidget::EmitForMenuRow(void (ItemWidget::*signal)(Info&))
{
    if (auto device = DeviceAt(m_menuRow))
        emit(this->*signal)(*device);
}

void ItemWidget::OpenArmedMenu()
{
    m_menu->hide();
    // One right press opens the menu once: later window presses only hide it.
    const auto armed = std::exchange(m_armedAt, std::nullopt);
    if (!armed || m_menuSuppressed)
        return;
    // In a host 800 px high, a 200-px menu armed at y = 700 would end at 900, so MenuTop() places
    // it at 500.
    emit sigShowMenu(armed->x(), MenuTop(armed->y(), m_menu->height(), m_menu->parentWidget()));
}
