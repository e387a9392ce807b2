/*
 * A line edit that draws its own rounded border and fades it between two colours. Mouse and focus
 * events call UpdateBorderColor, which asks TargetBorderColor for the goal and either animates
 * m_borderColor or sets it at once; paintEvent draws whatever colour it holds at that moment. The
 * text colour travels separately, through the palette.
 */
#include "widgets/TextInput.h"

#include "StateAnimation.h"
#include "widgets/FontFamilies.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace QYkWidget {

namespace {
InputColors& Defaults()
{
    // Deliberately not const: SetDefaultColors writes to this one object, which all inputs read
    // when they are constructed.
    static InputColors colors{QColor("#999999"), QColor("#1795ff"), QColor("#333333"), QColor("#cccccc")};
    return colors;
}
}  // namespace

// m_borderColor is initialised from m_colors, so the class must declare m_colors first.
TextInput::TextInput(QWidget* parent)
    : QLineEdit(parent),
      m_colors(DefaultColors()),
      m_borderColor(m_colors.border),
      m_borderAnimation(StateAnimation::Create(this, "borderColor"))
{
    setMouseTracking(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    SetPadding(8);
    SetFontSize(m_fontSize);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Text, m_colors.text);
    setPalette(palette);
}

const InputColors& TextInput::DefaultColors()
{
    return Defaults();
}

void TextInput::SetDefaultColors(const InputColors& colors)
{
    // Inputs that already exist keep their colours, because each one copied the defaults into
    // m_colors.
    Defaults() = colors;
}

void TextInput::SetColors(const InputColors& colors)
{
    m_colors = colors;
    // New colours appear at once, without a fade, so any fade towards an old colour ends here.
    m_borderAnimation->stop();
    m_borderColor = TargetBorderColor();
    update();
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Text, m_colors.text);
    setPalette(palette);
}

void TextInput::SetRadius(int r)
{
    m_radius = r;
    update();
}

void TextInput::SetFontSize(int px)
{
    m_fontSize = px;
    QFont font(FontFamilies()[1]);
    font.setPixelSize(px);
    font.setWeight(QFont::Normal);
    setFont(font);
}

void TextInput::SetPadding(int px)
{
    SetPadding(px, px);
}

void TextInput::SetPadding(int left, int right)
{
    // Style sheet padding runs top, right, bottom, left, which is why right comes first:
    // SetPadding(8, 20) gives 0px 20px 1px 8px.
    setStyleSheet(QStringLiteral("QWidget{background:transparent; padding:0px %1px 1px %2px; border:none}")
                      .arg(right)
                      .arg(left));
}

QColor TextInput::TargetBorderColor() const
{
    // Either condition is enough, so the border stays active when the mouse leaves an input that
    // still has the focus.
    return m_hasMouse || hasFocus() ? m_colors.activeBorder : m_colors.border;
}

void TextInput::UpdateBorderColor(bool animate)
{
    if (animate) {
        StateAnimation::AnimateTo(m_borderAnimation, TargetBorderColor());
    } else {
        m_borderAnimation->stop();
        m_borderColor = TargetBorderColor();
        update();
    }
}

void TextInput::setHasMouse(bool on)
{
    m_hasMouse = on;
    emit hasMouseChanged();
}

void TextInput::setBorderColor(const QColor& color)
{
    // Does not repaint by itself; during a fade the repaint comes from the connection made in
    // StateAnimation::Create.
    m_borderColor = color;
    emit borderColorChanged();
}

void TextInput::paintEvent(QPaintEvent* event)
{
    if (m_borderColor.isValid() && m_borderColor.alpha() != 0) {
        // The inner scope ends this painter before QLineEdit::paintEvent opens its own, as a
        // widget allows only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setBrush(Qt::transparent);
        painter.setPen(QPen(m_borderColor, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The half pixel puts the 1 px pen on pixel centres: for a width of 200 the outline runs
        // from 0.5 to 199.5 and stays inside the widget.
        painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), m_radius - 1, m_radius - 1);
    }
    // The text goes on top of the border, which shows through because the style sheet makes the
    // background transparent.
    QLineEdit::paintEvent(event);
}

void TextInput::enterEvent(QEvent* event)
{
    // Must come before UpdateBorderColor, which reads m_hasMouse to find its target.
    setHasMouse(true);
    UpdateBorderColor(true);
    emit sigEnter();
    QLineEdit::enterEvent(event);
}

void TextInput::leaveEvent(QEvent* event)
{
    setHasMouse(false);
    UpdateBorderColor(true);
    emit sigLeave();
    QLineEdit::leaveEvent(event);
}

void TextInput::focusInEvent(QFocusEvent* event)
{
    emit hasFocusChanged();
    UpdateBorderColor(true);
    QLineEdit::focusInEvent(event);
}

void TextInput::focusOutEvent(QFocusEvent* event)
{
    emit hasFocusChanged();
    UpdateBorderColor(true);
    QLineEdit::focusOutEvent(event);
}

void TextInput::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Leaves the press ignored so that the parent hears it too.
    QWidget::mousePressEvent(event);
}

}  // namespace QYkWidget
