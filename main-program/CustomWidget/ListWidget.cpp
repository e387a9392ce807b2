/*
 * Reports vertical wheel turns; a purely horizontal one emits nothing but is still accepted.
 */
#include "ListWidget.h"

#include <QWheelEvent>

ListWidget::ListWidget(QWidget* parent)
    : QYkWidget::Widget(parent)
{
    SetRadius(0);
}

void ListWidget::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() != 0)
        emit sigWheelChange(event->angleDelta().y());
    event->accept();
}
