/*
 * Supplies the shared look of the pop-up menus: a factory for their items and a painter for their
 * background. The widget version of PaintShadowPanel wraps the painter version in an off-screen
 * pixmap; a caller that draws more on top uses the painter version directly.
 */
#include "MenuParts.h"

#include "widgets/ButtonColors.h"
#include "widgets/ITButton.h"
#include "widgets/ShadowRings.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace MenuParts {

QYkWidget::ITButton* MakeItem(const QStringList& images, const QString& text, const QSize& size,
                              const QColor& disabledText, QWidget* menu, int iconOffset)
{
    auto* item = new QYkWidget::ITButton(images, text, 7, menu);
    // Zero or less leaves the button's own offset in place.
    if (iconOffset > 0)
        item->SetIconOffset(iconOffset);
    item->setFixedSize(size);
    item->SetRadius(0);
    // Only the flat text colours are replaced; the other groups keep their defaults.
    QYkWidget::ButtonColors colors;
    colors.flatText = {QColor("#5E5E5E"), QColor("#4C84FF"), QColor("#4C84FF"), disabledText};
    item->SetColors(colors);
    item->SetFontSize(14);
    item->SetBorderVisible(false);
    item->SetFlat(true, true);
    return item;
}

QColor Grey()
{
    return QColor("#cccccc");
}

QColor Invisible()
{
    return QColor(Qt::transparent);
}

void PaintShadowPanel(QPainter& painter, const QSize& size, int shadowWidth, int radius)
{
    QYkWidget::PaintShadowRings(painter, size, shadowWidth, radius);
    // The pen is still the outermost ring's, invisible from the fifth ring on.
    painter.setBrush(QColor("#ffffff"));
    // A size of 100 x 50 with a shadow of 6 gives a panel of 88 x 38 at (6, 6). Pen and brush stay
    // changed afterwards, so the caller sets its own before drawing on.
    painter.drawRoundedRect(QRectF(shadowWidth, shadowWidth, size.width() - 2 * shadowWidth,
                                   size.height() - 2 * shadowWidth),
                            radius, radius);
}

void PaintShadowPanel(QWidget* widget, int shadowWidth, int radius)
{
    QPixmap pixmap(widget->size());
    // A new pixmap has undefined content, so it is cleared before anything is blended onto it.
    pixmap.fill(QColor("#00000000"));
    {
        // The block ends this painter before the pixmap is drawn.
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        PaintShadowPanel(painter, widget->size(), shadowWidth, radius);
    }
    QPainter(widget).drawPixmap(0, 0, pixmap);
}

}  // namespace MenuParts
