/*
 * Highlights days in a QCalendarWidget by painting them in place of the base class. event()
 * watches the pointer: a move is mapped to a square inside the cell under it, and the grid
 * repaints when that square differs from the last one. paintCell() works out the same square for
 * the cell it is handed and treats the cell as hovered when the two match, so both sides must go
 * through SquareOf().
 */
#include "CusCalendarWidget.h"

#include "widgets/FontFamilies.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

namespace {

constexpr int kSquareSize = 22;
constexpr int kRadius = 4;
// Top of the hover square in the first row of days, whose text is not moved up.
constexpr int kFirstRowTop = 28;

// Both callers pass cell rectangles in viewport coordinates, which makes the results comparable. A
// cell at (30, 26) gives a 22 px square at (33, 28), and that top of 28 is kFirstRowTop.
QRect SquareOf(const QRect& cell)
{
    return QRect(cell.x() + 3, cell.y() + 2, kSquareSize, kSquareSize);
}

}  // namespace

CusCalendarWidget::CusCalendarWidget(QWidget* parent) : QCalendarWidget(parent)
{
    setMouseTracking(true);
    // This is the name Qt gives its internal day table. If the lookup finds nothing,
    // TrackPointer() returns at once and no day is shown as hovered.
    m_cellView = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (m_cellView)
        m_cellView->setMouseTracking(true);
}

bool CusCalendarWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseMove:
        TrackPointer(static_cast<QMouseEvent*>(e)->globalPos());
        break;
    case QEvent::Leave:
        PointerLeft();
        break;
    case QEvent::Enter:
        m_pointerInside = true;
        break;
    default:
        break;
    }
    // The base handling stays: among other things it re-reads the week's first day on a locale change.
    return QCalendarWidget::event(e);
}

void CusCalendarWidget::TrackPointer(const QPoint& globalPos)
{
    if (!m_cellView)
        return;
    const QPoint pos = m_cellView->viewport()->mapFromGlobal(globalPos);
    m_hoverSquare = SquareOf(m_cellView->visualRect(m_cellView->indexAt(pos)));
    if (m_hoverSquare != m_lastHoverSquare)
        updateCells();
    m_lastHoverSquare = m_hoverSquare;
}

void CusCalendarWidget::PointerLeft()
{
    // m_hoverSquare keeps its value, so without this flag the last hovered day would stay
    // highlighted.
    m_pointerInside = false;
    // Zeros rather than null, so the next pointer move repaints.
    m_lastHoverSquare = QRect(0, 0, 0, 0);
    updateCells();
}

void CusCalendarWidget::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const
{
    const QRect square = SquareOf(rect);
    const bool selected = date == selectedDate();
    const bool today = date == QDate::currentDate();
    const bool hovered = m_pointerInside && square == m_hoverSquare;
    if (!selected && !today && !hovered) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    QFont font(QYkWidget::FontFamilies()[1]);
    font.setWeight(57);
    font.setPixelSize(14);
    painter->setFont(font);
    QRect textRect = rect.translated(0, -1);
    QColor textColor;
    if (selected) {
        painter->setBrush(QColor("#4C84FF"));
        painter->drawRoundedRect(square, kRadius, kRadius);
        textColor = QColor("#ffffff");
    } else if (today) {
        painter->setBrush(QColor("#4C84FF"));
        painter->drawRoundedRect(square, kRadius, kRadius);
        painter->setBrush(QColor("#ffffff"));
        // White laid over the blue, one pixel further in on each side (20 px inside 22 px), leaves
        // a 1 px blue outline.
        painter->drawRoundedRect(QRect(rect.x() + 4, rect.y() + 3, 20, 20), kRadius, kRadius);
        textColor = QColor("#4C84FF");
    } else {
        painter->setBrush(QColor("#EDF2FF"));
        painter->drawRoundedRect(square, kRadius, kRadius);
        textColor = QColor("#5E5E5E");
        if (m_hoverSquare.top() == kFirstRowTop)
            textRect = rect;
    }
    painter->setPen(textColor);
    painter->drawText(textRect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
