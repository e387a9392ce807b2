#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// Mouse events delivered straight to a widget, without moving the real pointer.
namespace MouseEvents {

void Press(QWidget& widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void Release(QWidget& widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void Click(QWidget& widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void Move(QWidget& widget, QPoint pos, Qt::MouseButtons held = Qt::LeftButton);
// The double-click event alone, as Qt sends it after the first press and release.
void DoubleClick(QWidget& widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton);

}  // namespace MouseEvents
