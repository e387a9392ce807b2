/*
 * Builds mouse events and hands them to the widget synchronously, so their effects are in place
 * when a call returns. The helpers share Send and differ in what they report as held: a press or
 * double click includes its own button, a release none, a move just the given ones.
 */
#include "MouseEvents.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace MouseEvents {

namespace {

void Send(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

void Press(QWidget& widget, QPoint pos, Qt::MouseButton button)
{
    Send(widget, QEvent::MouseButtonPress, pos, button, button);
}

void Release(QWidget& widget, QPoint pos, Qt::MouseButton button)
{
    Send(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

void Click(QWidget& widget, QPoint pos, Qt::MouseButton button)
{
    Press(widget, pos, button);
    Release(widget, pos, button);
}

void Move(QWidget& widget, QPoint pos, Qt::MouseButtons held)
{
    Send(widget, QEvent::MouseMove, pos, Qt::NoButton, held);
}

void DoubleClick(QWidget& widget, QPoint pos, Qt::MouseButton button)
{
    Send(widget, QEvent::MouseButtonDblClick, pos, button, button);
}

}  // namespace MouseEvents
