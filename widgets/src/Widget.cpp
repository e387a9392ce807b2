/*
 * Base widget that paints three layers in order: the background over its whole area, the rounded
 * box, and the border on top. The setters store a value and request a repaint. Showing and hiding
 * are reported through visibilityChanged.
 */
#include "widgets/Widget.h"

#include "widgets/OffscreenPainter.h"
#include "RoundedBox.h"


namespace QYkWidget {

Widget::Widget(QWidget* parent) : QWidget(parent) {}

void Widget::SetBackgroundColor(const QString& colorName)
{
    m_backgroundColor.setNamedColor(colorName);
    update();
}

void Widget::SetBoxColor(const QString& colorName)
{
    m_boxColor.setNamedColor(colorName);
    update();
}

void Widget::SetBorder(const QString& colorName, int width)
{
    m_borderColor.setNamedColor(colorName);
    m_borderWidth = width;
    update();
}

void Widget::SetRadius(int r)
{
    SetRadii(r, r, r, r);
}

void Widget::SetRadii(int topLeft, int topRight, int bottomLeft, int bottomRight)
{
    m_radii = {{topLeft, topRight, bottomLeft, bottomRight}};
    update();
}

void Widget::paintEvent(QPaintEvent*)
{
    OffscreenPainter offscreen(this, m_backgroundColor, QPainter::Antialiasing);
    QPainter& painter = offscreen.painter();
    // A colour that is fully transparent or was set from an unparsable name skips the box.
    if (RoundedBox::Shows(m_boxColor))
        RoundedBox::Fill(painter, size(), m_boxColor, m_radii);
    // A width of 0 must be caught here, since Qt draws a pen of width 0 as a one-pixel line.
    if (m_borderWidth > 0) {
        RoundedBox::Stroke(painter, size(), RoundedBox::OutlinePen(m_borderColor, m_borderWidth),
                           QRectF(0.5, 0.5, width() - 1, height() - 1), RoundedBox::Shrunk(m_radii, 1));
    }
}

void Widget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit visibilityChanged(true);
}

void Widget::hideEvent(QHideEvent* event)
{
    // Sent before the base class handles the event, whereas showEvent sends its signal afterwards.
    emit visibilityChanged(false);
    QWidget::hideEvent(event);
}

}  // namespace QYkWidget
