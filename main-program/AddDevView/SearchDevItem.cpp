/*
 * Draws one device tile and sizes the grid that holds such tiles. The setters store a value and
 * emit its signal; the constructor connects the id and state signals to the methods that update
 * the label, tick, badge and cursor, so the picture is current when a setter returns on the GUI
 * thread. The ip and mac are only stored. A click is merely reported, and the state changes when
 * the holder calls setState.
 */
#include "SearchDevItem.h"

#include "SettingsLanguage.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Image.h"
#include "widgets/SItem.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QMouseEvent>

namespace {

// The badge says "added" in the interface language of the moment the tile is built.
QString AddedBadgePath()
{
    switch (SettingsLanguage::Read()) {
    case SettingsLanguage::kEnglish:
        return QStringLiteral(":UI/AddDev/adddevice_icon_added_en.png");
    case SettingsLanguage::kKorean:
        return QStringLiteral(":UI/AddDev/adddevice_icon_added_ko.png");
    default:
        return QStringLiteral(":UI/AddDev/adddevice_icon_added.png");
    }
}

}  // namespace

SearchDevItem::SearchDevItem(QWidget* parent)
    : Widget(parent),
      m_tick(new QYkWidget::Image(this)),
      m_addedBadge(new QYkWidget::Image(this)),
      m_idLabel(new QYkWidget::Text(tr("ID: 00000000"), this))
{
    SetRadius(8);
    SetBoxColor(QStringLiteral("#E5F2FF"));

    // Outside every layout, so it sits in the top-left corner over the rest.
    m_addedBadge->setFixedSize(42, 20);
    m_addedBadge->SetImage(AddedBadgePath());
    // The tile starts as NotSelected and no stateChanged has been emitted yet, so the badge and
    // the tick are hidden by hand.
    m_addedBadge->hide();

    m_tick->setFixedSize(16, 16);
    m_tick->SetImage(QStringLiteral(":UI/AddDev/add-device_btn_tick.png"));
    m_tick->hide();
    auto* tickRow = new QYkWidget::HBLayout();
    tickRow->addItem(new QYkWidget::HSItem(10));
    tickRow->addWidget(m_tick);
    tickRow->addItem(new QYkWidget::VSItem(16));

    auto* picture = new QYkWidget::Image(this);
    picture->setFixedSize(29, 40);
    picture->SetImage(QStringLiteral(":UI/AddDev/adddevice_icon_list.png"));
    auto* pictureRow = new QYkWidget::HBLayout();
    pictureRow->addWidget(picture);

    // Centred in the tile's width rather than fitted to the text.
    m_idLabel->SetNoAutoWidth(true);
    m_idLabel->SetFontSize(14);
    m_idLabel->SetColor(QColor(QStringLiteral("#0080FF")));

    auto* column = new QYkWidget::VBLayout();
    column->addItem(new QYkWidget::VSItem(10));
    column->addLayout(tickRow);
    column->addLayout(pictureRow);
    column->addItem(new QYkWidget::VSItem(10));
    column->addWidget(m_idLabel);
    column->addItem(new QYkWidget::FSItem());
    setLayout(column);

    setCursor(Qt::PointingHandCursor);
    // Until the first setId the label keeps its placeholder text.
    connect(this, &SearchDevItem::idChanged, this, &SearchDevItem::ShowId);
    connect(this, &SearchDevItem::stateChanged, this, &SearchDevItem::ShowState);
}

void SearchDevItem::setId(int id)
{
    m_id = id;
    emit idChanged();
}

void SearchDevItem::setIp(const QString& ip)
{
    m_ip = ip;
    emit ipChanged();
}

void SearchDevItem::setMac(const QString& mac)
{
    m_mac = mac;
    emit macChanged();
}

void SearchDevItem::setState(State state)
{
    m_state = state;
    emit stateChanged();
}

void SearchDevItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Emitted in every state, AlreadyAdded included, so the holder has to filter. A directly
    // connected slot must not delete the tile, because the base handler still runs on it.
    emit clicked();
    Widget::mouseReleaseEvent(event);
}

void SearchDevItem::ShowId()
{
    m_idLabel->SetText(QStringLiteral("ID: %1").arg(m_id));
}

void SearchDevItem::ShowState()
{
    // The badge shows exactly in state 2: a tile whose device left the user's list is offered again.
    m_tick->setVisible(m_state == Selected);
    m_addedBadge->setVisible(m_state == AlreadyAdded);
    if (m_state == AlreadyAdded)
        m_addedBadge->raise();
    // The plain arrow tells the user that an added device cannot be picked.
    setCursor(m_state == AlreadyAdded ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

QSize SearchDevItem::GridContentSize(int n)
{
    // Three tiles give 121 * 3 + 4 = 367 px; from five on the width is the whole area's.
    const int width = n < kGridColumns ? 121 * n + 4 : kGridAreaWidth;
    // Rounds up to whole rows: 7 tiles give (7 + 4) / 5 = 2 rows and a height of 270 px, and 0
    // tiles give no row and 20 px.
    const int rows = (n + kGridColumns - 1) / kGridColumns;
    return QSize(width, 125 * rows + 20);
}
