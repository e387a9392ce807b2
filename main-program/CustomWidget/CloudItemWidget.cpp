/*
 * Paints a column of device rows and turns a double click into a signal carrying the chosen
 * device. SetDevList stores the rows and sizes the widget to them; paintEvent then draws them
 * through DrawRow, using the hover and selection state left by the mouse handlers. Painting
 * multiplies by the same row height that the handlers divide by, so a click lands on the row drawn
 * under it.
 */
#include "CloudItemWidget.h"

#include "CloudGridGeometry.h"

#include "widgets/FontFamilies.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kWidth = 189;
constexpr int kTextLeft = 70;

}  // namespace

CloudItemWidget::CloudItemWidget(QWidget* parent)
    : QWidget(parent)
    , m_icon(QStringLiteral(":/UI/cloud_icon_devicefile.png"))
{
    // Without tracking, Qt sends move events only while a button is held, and the hover frame
    // would not follow the pointer.
    setMouseTracking(true);
    setFixedWidth(kWidth);
    setFixedHeight(0);
}

void CloudItemWidget::SetDevList(const Device::List& list)
{
    m_selected = false;
    m_selectedRow = 0;
    // Lies beyond the rows of any shorter list, so the first double click on a new list emits,
    // even on row 0.
    m_lastEmittedRow = 100000;
    m_hoverRow = 0;
    m_lastHoverRow = 0;
    m_hovering = false;
    m_devices = QVector<Device::Info>(list.begin(), list.end());
    // Three devices make 210 px; an empty list collapses the widget to 0.
    setFixedHeight(CloudGrid::kDeviceRowHeight * m_devices.size());
    update();
}

void CloudItemWidget::ScrollBarShow(bool shown)
{
    // The frame starts at x = 2, so its right edge falls at 187, or at 180 with the scroll bar
    // shown, within the 189 px width.
    m_frameWidth = shown ? 178 : 185;
    update();
}

void CloudItemWidget::paintEvent(QPaintEvent*)
{
    QPixmap pixmap(size());
    pixmap.fill(QColor("#ffffff"));
    {
        // The inner block ends this painter before the finished pixmap is drawn onto the widget.
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        QFont font(QYkWidget::FontFamilies().value(1));
        font.setPixelSize(14);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        for (int row = 0; row < m_devices.size(); ++row)
            DrawRow(painter, row, m_devices[row]);
    }
    QPainter(this).drawPixmap(0, 0, pixmap);
}

void CloudItemWidget::DrawRow(QPainter& painter, int row, const Device::Info& info) const
{
    const int rowHeight = CloudGrid::kDeviceRowHeight;
    const int top = rowHeight * row;
    // Names come from the cloud: shown as plain text, never as markup.
    const QStringList lines = CloudGrid::DeviceRowLines(QString::fromStdString(info.nickname), info.id);
    const QRect bounds = painter.fontMetrics().boundingRect(QRect(), Qt::AlignCenter, lines.first());
    const int iconTop = (rowHeight - m_icon.height()) / 2 + top - 1;
    const int textTop = (rowHeight - bounds.height()) / 2 + top - 1;
    painter.setPen(QColor("#5E5E5E"));
    const QFontMetrics& metrics = painter.fontMetrics();
    if (lines.size() == 1) {
        painter.drawText(QRect(QPoint(kTextLeft, textTop), metrics.size(Qt::TextSingleLine, lines[0])),
                         Qt::TextSingleLine, lines[0]);
    } else {
        // Two lines are placed from the icon's top, 17 px apart, instead of being centred by text
        // height like a single line.
        painter.drawText(QRect(QPoint(kTextLeft, iconTop - 2), metrics.size(Qt::TextSingleLine, lines[0])),
                         Qt::TextSingleLine, lines[0]);
        painter.drawText(QRect(QPoint(kTextLeft, iconTop + 15), metrics.size(Qt::TextSingleLine, lines[1])),
                         Qt::TextSingleLine, lines[1]);
    }
    painter.drawPixmap(10, iconTop, m_icon);
    if (row != m_devices.size() - 1) {
        painter.setPen(QColor("#e6e6e6"));
        // This is the first pixel line of the next row, y = 70 below row 0; that row's frame
        // starts one pixel further down, at 71.
        painter.drawLine(0, top + rowHeight, kWidth, top + rowHeight);
    }
    const bool hovered = row == m_hoverRow && m_hovering;
    const bool selected = m_selected && row == m_selectedRow;
    painter.setPen(QPen(QColor("#4C84FF"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF frame(2.0, top + 1, m_frameWidth, 68.0);
    if (hovered)
        painter.drawRect(frame);
    if (selected)
        painter.drawRect(frame);
}

void CloudItemWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_clickDisabled || event->button() != Qt::LeftButton)
        return;
    const int row = event->pos().y() / CloudGrid::kDeviceRowHeight;
    if (row < 0 || row >= m_devices.size())
        return;
    m_selected = true;
    m_selectedRow = row;
    // Repeating the double click on the row last reported emits nothing until another row is
    // chosen or a new list is set.
    if (m_selectedRow != m_lastEmittedRow) {
        // The signal takes a non-const reference, so receivers get this copy and cannot alter the
        // stored row through it.
        Device::Info info = m_devices[row];
        emit sigShowDateList(info);
        update();
    }
    m_lastEmittedRow = m_selectedRow;
}

void CloudItemWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_hoverRow = event->pos().y() / CloudGrid::kDeviceRowHeight;
    // Moves within one row leave the picture as it is, so only crossing into another row repaints.
    if (m_hoverRow != m_lastHoverRow)
        update();
    m_lastHoverRow = m_hoverRow;
}

void CloudItemWidget::enterEvent(QEvent*)
{
    m_hovering = true;
    update();
}

void CloudItemWidget::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
}
