#pragma once

#include "widgets/Widget.h"

// The plain panel inside the time line's and the strip's scroll areas: it turns vertical wheel
// turns into a signal and keeps every wheel event from its parents. GUI thread only.
class ListWidget : public QYkWidget::Widget
{
    Q_OBJECT

public:
    explicit ListWidget(QWidget* parent = nullptr);

signals:
    // The wheel's delta: 120 a notch, positive away from the user.
    void sigWheelChange(int v);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
