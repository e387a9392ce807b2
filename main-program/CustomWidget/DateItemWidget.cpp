/*
 * Draws the days of one month as tiles and turns mouse positions into tile numbers. A tile number
 * is both an index into m_days and the key in m_positions, so LayOut() has to run after a change
 * of the days or of the column count, before TileAt() or paintEvent() use the map. Moves and
 * presses change the marks and ask for a repaint. sigClick reports the month of a press, and
 * OtherMonthClick() takes the month chosen and hides the mark if it is a different one.
 */
#include "DateItemWidget.h"

#include "CloudGridGeometry.h"

#include "widgets/FontFamilies.h"

#include <QMouseEvent>
#include <QPainter>

DateItemWidget::DateItemWidget(QString month, int columns, int rows, QWidget* parent)
    : QWidget(parent)
    , m_icon(QStringLiteral(":/UI/cloud_icon_datefile.png"))
    , m_month(std::move(month))
    , m_columns(std::max(1, columns))
    , m_rows(rows)
{
    setMouseTracking(true);
}

void DateItemWidget::SetDays(const QStringList& days)
{
    m_positions.clear();
    m_days = days;
    LayOut();
    update();
}

void DateItemWidget::LayOut()
{
    m_positions.clear();
    for (int n = 0; n < m_days.size(); ++n)
        m_positions.insert(n, CloudGrid::DateTilePosition(n, m_columns));
}

void DateItemWidget::OtherMonthClick(QString month)
{
    // m_pressedTile is kept, so the mark is drawn again once this block's own month is passed in.
    m_otherMonthChosen = month != m_month;
    update();
}

int DateItemWidget::TileAt(QPoint point) const
{
    const int size = CloudGrid::kDateTileSize;
    for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it) {
        const QPoint tile = it.value();
        // The comparisons are strict, so a tile's left and top edges do not count: with a size of
        // 120 and a tile at x = 0, positions 1 to 119 hit.
        if (tile.x() < point.x() && point.x() < tile.x() + size && tile.y() < point.y() && point.y() < tile.y() + size)
            return it.key();
    }
    return -1;
}

void DateItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_columns = CloudGrid::Columns(width());
    m_rows = CloudGrid::Rows(m_days.size(), m_columns);
    // A changed height brings a further resize event. With the width unchanged it arrives at the
    // same height, so the sequence ends there.
    setFixedHeight(CloudGrid::DateBlockHeight(m_rows));
    LayOut();
}

void DateItemWidget::paintEvent(QPaintEvent*)
{
    QPixmap pixmap(size());
    pixmap.fill(m_background);
    {
        // The inner block ends this painter before the finished pixmap is drawn on the widget.
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(QPen(QColor("#0080FF"), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(25, 6, 25, 16);

        QFont font(QYkWidget::FontFamilies().value(1));
        font.setPixelSize(16);
        font.setWeight(75);
        painter.setFont(font);
        painter.setPen(QColor("#5E5E5E"));
        painter.drawText(QRect(QPoint(36, 0), painter.fontMetrics().size(Qt::TextSingleLine, m_month)),
                         Qt::TextSingleLine, m_month);

        font.setPixelSize(14);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        const int size = CloudGrid::kDateTileSize;
        for (auto it = m_positions.cbegin(); it != m_positions.cend(); ++it) {
            const int n = it.key();
            const QPoint tile = it.value();
            const QRect square(tile, QSize(size, size));
            // m_hoverTile keeps its last number when the pointer moves into a gap, so m_onTile
            // decides whether the highlight is drawn.
            if (n == m_hoverTile && m_onTile)
                painter.fillRect(square, QColor("#ECF5FD"));
            if (n == m_pressedTile && !m_otherMonthChosen) {
                painter.fillRect(square, QColor("#ECF5FD"));
                painter.setPen(QPen(QColor("#0080FF"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter.drawRect(square);
            }
            painter.drawPixmap(tile.x() + 37, tile.y() + 27, m_icon);
            const QString day = m_days.value(n);
            painter.setPen(QColor("#5E5E5E"));
            painter.drawText(QRect(QPoint(tile.x() + 26, tile.y() + 81), painter.fontMetrics().size(Qt::TextSingleLine, day)),
                             Qt::TextSingleLine, day);
        }
    }
    QPainter(this).drawPixmap(0, 0, pixmap);
}

void DateItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_onTile = false;
    const int n = TileAt(event->pos());
    if (n < 0) {
        update();
        // No tile has this number, so moving back from a gap onto the tile just left repaints it.
        m_lastHoverTile = 10000;
        return;
    }
    m_hoverTile = n;
    if (n != m_lastHoverTile)
        update();
    m_lastHoverTile = n;
    m_onTile = true;
}

void DateItemWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int n = TileAt(event->pos());
    if (n < 0)
        return;
    m_pressedTile = n;
    if (n != m_lastPressedTile) {
        emit sigClick(m_month);
        update();
    }
    m_lastPressedTile = n;
}

void DateItemWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int n = TileAt(event->pos());
    if (n < 0 || n >= m_days.size())
        return;
    // The signal takes a non-const reference, so it is given a copy; a receiver that changes the
    // text leaves m_days as it was.
    QString date = m_days[n];
    emit sigShowVideoList(date);
}

void DateItemWidget::enterEvent(QEvent*)
{
    m_onTile = true;
}

void DateItemWidget::leaveEvent(QEvent*)
{
    m_onTile = false;
}
