/*
 * Keeps a current colour each for box, outline and text and moves them towards the colour table's
 * entry for the button's state. Mouse events and setters change the flags, UpdateColors() picks
 * the targets, and the paint helpers draw whatever colours are current. A derived class such as
 * ITButton calls those helpers from its paintEvent().
 */
#include "widgets/ColorButton.h"

#include "RoundedBox.h"
#include "StateAnimation.h"
#include "widgets/FontFamilies.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace QYkWidget {

ColorButton::ColorButton(const QString& text, const ButtonColors& colors, QWidget* parent)
    : QPushButton(text, parent),
      m_colors(colors),
      // The outline starts in the box's normal colour: it matches the box until the first change.
      m_boxColor(colors.box[StateAnimation::Normal]),
      m_borderColor(colors.box[StateAnimation::Normal]),
      m_textColor(colors.text[StateAnimation::Normal]),
      m_boxAnimation(StateAnimation::Create(this, "boxColor")),
      m_borderAnimation(StateAnimation::Create(this, "borderColor")),
      m_textAnimation(StateAnimation::Create(this, "textColor"))
{
    setCursor(Qt::PointingHandCursor);
}

void ColorButton::SetFlat(bool flat, bool animate)
{
    m_flat = flat;
    UpdateColors(animate);
    update();
}

void ColorButton::SetDisabled(bool disabled, bool animate)
{
    // State() hands the widget itself to StateAnimation::Of(), so the enabled state has to change
    // before the colours are chosen.
    setDisabled(disabled);
    UpdateColors(animate);
    update();
}

void ColorButton::SetColors(const ButtonColors& colors)
{
    m_colors = colors;
    UpdateColors(false);
    update();
}

void ColorButton::SetRadius(int r)
{
    m_radii = {{r, r, r, r}};
    update();
}

void ColorButton::SetFontSize(int px)
{
    m_fontSize = px;
    update();
}

void ColorButton::SetAutoWidth(bool on, int padding)
{
    m_autoWidth = on;
    m_autoWidthPadding = padding;
    update();
}

void ColorButton::setBoxColor(const QColor& color)
{
    m_boxColor = color;
    emit boxColorChanged();
}

void ColorButton::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    emit borderColorChanged();
}

void ColorButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    emit textColorChanged();
}

void ColorButton::UpdateColors(bool animate)
{
    const int state = State();
    // A flat button gets a transparent box and its own text group; the outline depends on
    // BorderShown() instead.
    const QColor box = m_flat ? QColor(Qt::transparent) : m_colors.box[state];
    const QColor border = BorderShown() ? m_colors.border[state] : QColor(Qt::transparent);
    const QColor text = m_flat ? m_colors.flatText[state] : m_colors.text[state];
    // The current colour is passed too, so a change in the middle of a fade hands over the shade
    // reached so far.
    StateAnimation::MoveColor(m_boxAnimation, m_boxColor, box, animate);
    StateAnimation::MoveColor(m_borderAnimation, m_borderColor, border, animate);
    StateAnimation::MoveColor(m_textAnimation, m_textColor, text, animate);
    // The colour setters request no repaint themselves, so the path without animation does it
    // here.
    if (!animate)
        update();
}

int ColorButton::State() const
{
    return StateAnimation::Of(this, m_pressed, m_hovered);
}

QFont ColorButton::TextFont() const
{
    QFont font(FontFamilies()[1]);
    font.setPixelSize(m_fontSize);
    font.setWeight(QFont::Normal);
    return font;
}

void ColorButton::PaintBox(QPainter& painter) const
{
    if (RoundedBox::Shows(m_boxColor))
        RoundedBox::Fill(painter, size(), m_boxColor, m_radii);
}

void ColorButton::PaintOutline(QPainter& painter, int penWidth) const
{
    if (!RoundedBox::Shows(m_borderColor))
        return;
    // The half pixel keeps a thin line sharp: with a 1-pixel pen and a width of 100 the path runs
    // from 0.5 to 99.5, and the stroke covers exactly 0 to 100.
    RoundedBox::Stroke(painter, size(), RoundedBox::OutlinePen(m_borderColor, penWidth),
                       QRectF(0.5, 0.5, width() - penWidth, height() - penWidth),
                       RoundedBox::Shrunk(m_radii, penWidth));
}

void ColorButton::FitAutoWidth(int contentWidth)
{
    // The padding counts on both sides: content of 60 with padding 10 wants 80. Called while
    // painting, so the comparison below keeps a width that already fits from being set again.
    const int wanted = contentWidth + 2 * m_autoWidthPadding;
    if (m_autoWidth && width() != wanted)
        setFixedWidth(wanted);
}

void ColorButton::SetPressed(bool pressed)
{
    m_pressed = pressed;
    UpdateColors(true);
}

void ColorButton::enterEvent(QEvent* event)
{
    m_hovered = true;
    UpdateColors(true);
    QPushButton::enterEvent(event);
}

void ColorButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    UpdateColors(true);
    QPushButton::leaveEvent(event);
}

void ColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Comes before the base handler, which may emit clicked(): slots then find the button already
    // released.
    SetPressed(false);
    QAbstractButton::mouseReleaseEvent(event);
}

}  // namespace QYkWidget
