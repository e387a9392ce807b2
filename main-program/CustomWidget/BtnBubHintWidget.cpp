/*
 * Paints a blue rounded bubble with a small triangular tail and centred white text, at a fixed
 * size worked out from the length of the text. The constructor and SetText store the text and
 * refit the size; paintEvent then draws the whole bubble again from the stored text, the radius
 * and the tail side.
 */
#include "BtnBubHintWidget.h"

#include "widgets/FontFamilies.h"
#include "widgets/OffscreenPainter.h"

#include <QPolygon>

namespace {

constexpr int kTailHeight = 4;
constexpr int kTailHalfBase = 4;

// The triangle with its base centred at (x, baseY) and its tip at (x, tipY).
QPolygon Tail(int x, int baseY, int tipY)
{
    return QPolygon(QVector<QPoint>{QPoint(x - kTailHalfBase, baseY), QPoint(x + kTailHalfBase, baseY), QPoint(x, tipY)});
}

}  // namespace

BtnBubHintWidget::BtnBubHintWidget(char side, const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_tailAtBottom(side)
{
    // Only close() destroys the bubble; hide(), as called below, leaves it ready to be shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose);
    FitToText();
    hide();
}

void BtnBubHintWidget::SetText(QString text)
{
    m_text = text;
    FitToText();
    update();
}

void BtnBubHintWidget::FitToText()
{
    // Counts characters instead of measuring them: four characters give 4 * 12 + 20 = 68 pixels,
    // an empty text 20.
    setFixedSize(m_text.length() * 12 + 20, 30);
}

void BtnBubHintWidget::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();

    QFont font(QYkWidget::FontFamilies()[1]);
    font.setPixelSize(13);
    font.setWeight(50);
    painter.setFont(font);
    const QRect measured = painter.boundingRect(QRect(0, 0, w, h), Qt::AlignCenter, m_text);
    const int tw = measured.width();
    const int th = measured.height();

    // A fully transparent pen, so no outline shows where the tail meets the body.
    painter.setPen(QColor("#00000000"));
    painter.setBrush(QColor("#0080FF"));
    QRect textRect;
    if (m_tailAtBottom) {
        painter.drawRoundedRect(QRect(0, 0, w, h - kTailHeight), m_radius, m_radius);
        painter.drawPolygon(Tail(w / 2, h - kTailHeight, h));
        // Centres the text in the body without the tail: with h 30 and th 18 the top is (30 - 18 -
        // 4) / 2 = 4, and 8 when the tail is above.
        textRect = QRect((w - tw) / 2, (h - th - kTailHeight) / 2, tw, th);
    } else {
        painter.drawRoundedRect(QRect(0, kTailHeight, w, h - kTailHeight), m_radius, m_radius);
        painter.drawPolygon(Tail(w / 2, kTailHeight, 0));
        textRect = QRect((w - tw) / 2, (h - th - kTailHeight) / 2 + kTailHeight, tw, th);
    }
    painter.setPen(QColor("#FFFFFF"));
    painter.drawText(textRect, Qt::AlignHCenter, m_text);
}
