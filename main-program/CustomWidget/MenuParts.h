#pragma once
// What the pop-up menus share: their icon-and-text items and the white panel with its soft
// shadow. GUI thread only.
#include <QAbstractButton>
#include <QColor>
#include <QSize>
#include <QStringList>

class QPainter;
class QWidget;

namespace QYkWidget {
class ITButton;
}

namespace MenuParts {

// A flat item without box or border: grey text and icon at rest, blue when hovered or pressed,
// disabledText when disabled. Each image is a strip of four state frames; an iconOffset above 0
// is set before the size.
QYkWidget::ITButton* MakeItem(const QStringList& images, const QString& text, const QSize& size,
                              const QColor& disabledText, QWidget* menu, int iconOffset = 0);

// A click emits the menu's signal and then hides the menu; the owner acts on the signal.
template <typename Menu>
void EmitThenHide(QAbstractButton* item, Menu* menu, void (Menu::*signal)())
{
    QObject::connect(item, &QAbstractButton::clicked, menu, [menu, signal] {
        emit(menu->*signal)();
        menu->hide();
    });
}

// The disabled text colour of items that grey out, and of those that keep no colour at all.
QColor Grey();
QColor Invisible();

// Paints the whole widget: the shadow rings and the white panel inside them, both with the
// radius in pixels, into a pixmap that is copied in one step. For paintEvent only.
void PaintShadowPanel(QWidget* widget, int shadowWidth, int radius);
// The rings and the white panel alone, into the given painter.
void PaintShadowPanel(QPainter& painter, const QSize& size, int shadowWidth, int radius);

}  // namespace MenuParts
