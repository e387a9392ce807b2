/*
 * Paints the marks above the video as a transparent widget. Each setter stores its value and
 * requests a repaint; paintEvent then paints from the stored state alone, so the order of the
 * setter calls does not matter. Rectangles are in the overlay's own pixels and must be set again
 * after a resize.
 */
#include "render/PaintArea.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

namespace {

const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kTextBox(0, 0, 0, 68);

QPen GuidePen(const QColor& color, int width = 1)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QFont TextFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

// Black 2 px under yellow 1 px, so the outline shows on any picture.
void PaintOutline(QPainter& painter, const QRect& circle)
{
    // Antialiasing is wanted for the ellipse alone; it goes off again below so that the straight
    // guide lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(GuidePen(Qt::black, 2));
    painter.drawEllipse(circle);
    painter.setPen(GuidePen(kYellow));
    painter.drawEllipse(circle);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

PaintArea::PaintArea(QWidget* parent)
    : QWidget(parent)
{
    // Without this attribute the widget would paint a background over the picture below it.
    setAttribute(Qt::WA_TranslucentBackground);
}

void PaintArea::SetMask(bool enable)
{
    m_mask = enable;
    update();
}

void PaintArea::SetDrawCircle(bool enable)
{
    m_drawCircle = enable;
    update();
}

void PaintArea::SetAssistLine(bool enable)
{
    m_assistLine = enable;
    update();
}

void PaintArea::SetCircleRect(const QRect& rect)
{
    m_circleRect = rect;
    update();
}

void PaintArea::SetViewRect(const QRect& rect)
{
    m_viewRect = rect;
    update();
}

void PaintArea::SetDebugText(bool show, const QString& text)
{
    m_showText = show;
    m_text = text;
    update();
}

// The mask takes precedence over the plain circle, and the text goes on last so that neither
// covers it.
void PaintArea::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (m_mask)
        paintMask(painter);
    else if (m_drawCircle)
        paintCircle(painter);
    if (m_showText)
        paintText(painter);
}

void PaintArea::paintMask(QPainter& painter)
{
    QPixmap black(size());
    black.fill(QColor(0, 0, 0, 255));
    // Set bits of the mask keep the black; the white ellipse opens the circle.
    QBitmap mask(size());
    mask.fill(Qt::black);
    {
        // The inner scope ends this painter before setMask reads the bitmap.
        QPainter maskPainter(&mask);
        maskPainter.setPen(Qt::white);
        maskPainter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
        maskPainter.drawEllipse(m_circleRect);
    }
    black.setMask(mask);
    painter.drawPixmap(0, 0, black);

    if (!m_assistLine)
        return;
    // Drawn after the black pixmap, which would otherwise cover the outer half of the line.
    PaintOutline(painter, m_circleRect);
    painter.setPen(GuidePen(kGreen));
    painter.drawRect(m_circleRect);
    painter.setPen(GuidePen(kBlue));
    painter.drawRect(m_viewRect);
}

void PaintArea::paintCircle(QPainter& painter)
{
    PaintOutline(painter, m_circleRect);
    if (!m_assistLine)
        return;
    const int w = width();
    const int h = height();
    painter.setPen(GuidePen(kRed));
    // The red cross marks the widget's centre and the yellow one below the circle's, so any offset
    // between them can be seen.
    painter.drawLine(w / 2, 0, w / 2, h);
    painter.drawLine(0, h / 2, w, h / 2);
    // Half the width is added to the left edge: left 200 and width 400 give 400.
    const int cx = m_circleRect.left() + m_circleRect.width() / 2;
    const int cy = m_circleRect.top() + m_circleRect.height() / 2;
    painter.setPen(GuidePen(kYellow));
    // Two diagonals reaching 4 pixels each way form an X.
    painter.drawLine(cx - 4, cy - 4, cx + 4, cy + 4);
    painter.drawLine(cx - 4, cy + 4, cx + 4, cy - 4);
    painter.setPen(GuidePen(kGreen));
    painter.drawRect(m_circleRect);
}

void PaintArea::paintText(QPainter& painter)
{
    const QFont font = TextFont();
    // Measured on a scratch surface of the overlay's size, as the box is drawn.
    QPixmap scratch(size());
    scratch.fill(Qt::transparent);
    QRect textRect;
    {
        QPainter measure(&scratch);
        measure.setFont(font);
        textRect = measure.boundingRect(rect(), Qt::AlignLeft, m_text);
    }
    painter.setFont(font);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(kTextBox, Qt::SolidPattern));
    // Four pixels larger than the text, which starts at 2, 2: a 2 pixel margin on each side. A
    // 100x14 text gets a 104x18 box.
    painter.drawRect(0, 0, textRect.width() + 4, textRect.height() + 4);
    painter.setPen(Qt::white);
    painter.drawText(QRect(2, 2, textRect.width(), textRect.height()), Qt::AlignLeft, m_text);
}
