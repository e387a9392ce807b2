/*
 * Paints a single label that by default shrinks or grows to fit its text. The setters store a
 * value and request a repaint; paintEvent then builds the font, draws, measures the result and
 * adjusts the widget's size. The measured size is kept in m_shownSize and sent out with
 * sigShowSize.
 */
#include "widgets/Text.h"

#include "widgets/OffscreenPainter.h"
#include "widgets/FontFamilies.h"

#include <algorithm>

namespace QYkWidget {

namespace {
const QString& DefaultText()
{
    static const QString text = QStringLiteral("Default String.");
    return text;
}

const QColor& DefaultColor()
{
    static const QColor color("#5e5e5e");
    return color;
}
}  // namespace

Text::Text(const QString& text, QWidget* parent) : Widget(parent), m_text(text), m_color(DefaultColor())
{
    m_font.setPixelSize(m_fontSize);
    setMinimumSize(1, 1);
}

Text::Text(QWidget* parent) : Text(DefaultText(), parent) {}

void Text::SetText(const QString& text)
{
    m_text = text;
    update();
}

void Text::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void Text::SetFontSize(int px)
{
    m_fontSize = px;
    m_font.setPixelSize(px);
    update();
}

void Text::SetBold()
{
    m_weight = QFont::Bold;
    update();
}

void Text::SetLight()
{
    m_weight = QFont::Light;
    update();
}

void Text::SetNoAutoWidth(bool on)
{
    m_noAutoWidth = on;
    update();
}

void Text::SetNoAutoHeight(bool on)
{
    m_noAutoHeight = on;
    update();
}

void Text::SetFixedHeight(int h)
{
    // Without this flag the next paint would replace h with the height of the text.
    m_noAutoHeight = true;
    setFixedHeight(h);
    update();
}

void Text::SetWordWrap(bool on, int width, int height)
{
    m_wordWrap = on;
    m_wrapSize = QSize(width, height);
    update();
}

void Text::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    OffscreenPainter offscreen(this, Qt::transparent, {});
    QPainter& painter = offscreen.painter();

    // The family list is indexed by weight, light 0, normal 1, bold 2, so it needs at least three
    // entries.
    const int family = m_weight == QFont::Light ? 0 : m_weight == QFont::Bold ? 2 : 1;
    m_font = QFont(FontFamilies()[family]);
    m_font.setPixelSize(m_fontSize);
    m_font.setWeight(m_weight);
    painter.setFont(m_font);
    painter.setPen(m_color);
    QRect bounds;
    // The wrap rectangle does not depend on the widget's current size, so the resizing below
    // cannot change where lines break.
    if (m_wordWrap)
        painter.drawText(QRect(QPoint(0, 0), m_wrapSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text, &bounds);
    else
        painter.drawText(QRect(0, -1, w, h), Qt::AlignCenter, m_text, &bounds);

    // Hugging the text resizes the label; the next paint finds the size settled. An empty text
    // keeps the 1 x 1 minimum: a label of no size gets no paint and would never show a later text.
    const int fitWidth = std::max(1, bounds.width());
    const int fitHeight = std::max(1, bounds.height());
    // A label 100 px wide with text measuring 64 px becomes 64 wide here; on the next paint the
    // widths match and nothing is set.
    if (!m_noAutoWidth && w != fitWidth)
        setFixedWidth(fitWidth);
    if (!m_noAutoHeight && h != fitHeight)
        setFixedHeight(fitHeight);
    m_shownSize = bounds.size();
    // Sent on every paint, even if nothing changed. For an empty text the size is 0 x 0, although
    // the widget stays at least 1 x 1.
    emit sigShowSize(m_shownSize);
}

}  // namespace QYkWidget
