/*
 * Draws an icon and a text side by side on the coloured box of ColorButton. Colours and icon
 * frames follow the same state: UpdateColors() moves both, and paintEvent() lays them out from the
 * measured text and the current image's size.
 */
#include "widgets/ITButton.h"

#include "FramePainter.h"
#include "widgets/OffscreenPainter.h"
#include "StateAnimation.h"
#include "widgets/TButton.h"

namespace QYkWidget {

// ColorButton is built before FadingFrames, whose animations need the finished widget as their
// parent.
ITButton::ITButton(const QString& text, int spacing, QWidget* parent)
    : ColorButton(text, DefaultColors(), parent), FadingFrames(this), m_spacing(spacing)
{
}

ITButton::ITButton(const QString& image, const QString& text, int spacing, QWidget* parent)
    : ITButton(text, spacing, parent)
{
    AddImages({image});
}

ITButton::ITButton(const QStringList& images, const QString& text, int spacing, QWidget* parent)
    : ITButton(text, spacing, parent)
{
    AddImages(images);
}

const ButtonColors& ITButton::DefaultColors()
{
    return TButton::DefaultColors();
}

const ButtonColors& ITButton::PresetColors()
{
    static const ButtonColors colors = [] {
        const ButtonColors::Group text{QColor("#0080ff"), QColor("#0073e5"), QColor("#0073e5"), QColor("#CCCCCC")};
        const ButtonColors transparent;
        return ButtonColors(transparent.box, transparent.border, text, text);
    }();
    return colors;
}

void ITButton::AddImages(const QStringList& paths)
{
    for (const QString& path : paths)
        m_images.append(ImageFrames::FromFile(path));
    // A later call with more images also switches back to image 0.
    if (!m_images.isEmpty())
        SetImageIndex(0);
}

void ITButton::SetBorderVisible(bool on)
{
    m_hasBorder = on;
    UpdateColors(false);
}

void ITButton::SetImageIndex(int i)
{
    if (i < 0 || i >= m_images.size())
        return;
    m_current = i;
    UpdateColors(false);
}

void ITButton::SetIconOffset(int x)
{
    m_iconOffset = x;
    update();
}

void ITButton::AddPixmap(const QPixmap& strip)
{
    // Appends without selecting; SetImageIndex() makes the image current.
    m_images.append(ImageFrames::FromStrip(strip));
}

void ITButton::UpdateColors(bool animate)
{
    ColorButton::UpdateColors(animate);
    // The icon always cross-fades.
    FadeTo(State(), true);
}

void ITButton::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    PaintBox(painter);
    PaintOutline(painter, 1);

    // The font has to be set before the text is measured, or the bounds would belong to another
    // font.
    painter.setFont(TextFont());
    painter.setPen(textColor());
    const QRect textBounds = painter.boundingRect(rect(), Qt::AlignCenter, text());
    const int tw = textBounds.width();
    const int th = textBounds.height();
    // Without an image the icon is 0 x 0, and only spacing and text take part in the layout.
    const QSize icon = m_current < m_images.size() ? m_images[m_current].Size() : QSize(0, 0);
    const int iw = icon.width();
    const int ih = icon.height();

    // Icon and text side by side, centred as a group, or starting at the icon offset.
    int iconX = (w - tw - iw - m_spacing) / 2;
    // With w 200, text 60, icon 20 and spacing 8, iconX is 56 and textX is 84, which is 56 + 20 +
    // 8.
    int textX = (w + iw + m_spacing - tw) / 2;
    if (m_iconOffset > 0) {
        // Both parts move by the same amount, so the gap stays: offset 10 in that example shifts
        // by -46, to 10 and 38. Offsets of 0 or less keep the group centred.
        const int shift = m_iconOffset - iconX;
        iconX += shift;
        textX += shift;
    }
    const int textY = (h - th) / 2 - 1;
    const int iconY = (h - ih) / 2;
    painter.drawText(QRect(textX, textY, tw, th), Qt::AlignCenter, text());
    // This paint has already used the old width; a corrected one shows in the next paint.
    FitAutoWidth(m_spacing + iw + tw);
    if (m_current < m_images.size())
        FramePainter::Paint(painter, m_images[m_current], QRect(iconX, iconY, iw, ih), FrameOpacities());
}

void ITButton::mousePressEvent(QMouseEvent* event)
{
    SetPressed(true);
    QAbstractButton::mousePressEvent(event);
}

void ITButton::showEvent(QShowEvent* event)
{
    UpdateColors(true);
    ColorButton::showEvent(event);
}

}  // namespace QYkWidget
