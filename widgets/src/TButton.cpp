/*
 * Paints a text button on top of ColorButton, with an optional underline and an optional mode that
 * sizes the button to its text. The setters only store a value and request a repaint, so they take
 * effect in paintEvent, which also does the resizing. Press, move and resize events go out as
 * signals too.
 */
#include "widgets/TButton.h"

#include "widgets/OffscreenPainter.h"

#include <QMouseEvent>

namespace QYkWidget {

TButton::TButton(const QString& text, QWidget* parent) : ColorButton(text, DefaultColors(), parent) {}

const ButtonColors& TButton::DefaultColors()
{
    // Built on the first call and shared from then on. Each group lists its colours in the order
    // of StateAnimation::State: normal, entered, pressed, disabled.
    static const ButtonColors colors(
        {QColor("#0080FF"), QColor("#077BEF"), QColor("#0073E5"), QColor("#CCE6FF")},
        {QColor("#0080FF"), QColor("#077BEF"), QColor("#0073E5"), QColor("#CCCCCC")},
        {QColor("#FFFFFF"), QColor("#FFFFFF"), QColor("#FFFFFF"), QColor("#FFFFFF")},
        {QColor("#0080FF"), QColor("#0080FF"), QColor("#0080FF"), QColor("#CCCCCC")});
    return colors;
}

const ButtonColors& TButton::PresetColors()
{
    static const ButtonColors colors = [] {
        const ButtonColors::Group text{QColor("#0080FF"), QColor("#4477e5"), QColor("#3d6acc"), QColor("#dddddd")};
        // A default-constructed set supplies the box and border groups, so this preset differs
        // from it only in the last two.
        const ButtonColors transparent;
        return ButtonColors(transparent.box, transparent.border, text, text);
    }();
    return colors;
}

void TButton::SetAlignment(int flags)
{
    m_alignment = flags;
    update();
}

void TButton::SetBorderWidth(int w)
{
    m_borderWidth = w;
    update();
}

void TButton::SetTextOffset(int x)
{
    m_textOffset = x;
    update();
}

void TButton::SetUnderline(bool on)
{
    m_underline = on;
    update();
}

void TButton::SetAutoSize(bool on, int margin)
{
    m_autoSize = on;
    m_autoSizeMargin = margin;
    update();
}

void TButton::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    // The pixmap reaches the widget when this object is destroyed at the end of the method.
    OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    PaintBox(painter);
    PaintOutline(painter, m_borderWidth);

    painter.setFont(TextFont());
    painter.setPen(textColor());
    QRect bounds;
    painter.drawText(QRect(m_textOffset, -1, w, h), m_alignment, text(), &bounds);
    if (m_underline)
        painter.drawLine(QPoint(m_textOffset, h), QPoint(w, h));

    FitAutoWidth(bounds.width());
    if (m_autoSize) {
        // The text size is known only after drawText. Text of 60 x 16 with a margin of 5 asks for
        // 70 x 26; once the button has that size, the check below stops further resizing.
        const QSize wanted = bounds.size() + QSize(2 * m_autoSizeMargin, 2 * m_autoSizeMargin);
        if (size() != wanted)
            setFixedSize(wanted);
    }
}

void TButton::mousePressEvent(QMouseEvent* event)
{
    SetPressed(true);
    // Listeners run before QAbstractButton handles the press, and so before its own pressed
    // signal.
    emit sigPressed();
    QAbstractButton::mousePressEvent(event);
    // Leaves the press ignored so that the parent hears it too.
    QWidget::mousePressEvent(event);
}

void TButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click is neither a press nor a click.
    event->accept();
}

void TButton::moveEvent(QMoveEvent* event)
{
    emit sigMove();
    ColorButton::moveEvent(event);
}

void TButton::resizeEvent(QResizeEvent* event)
{
    emit sigResized();
    ColorButton::resizeEvent(event);
}

}  // namespace QYkWidget
