#pragma once

#include "widgets/Window.h"

// Asks "delete this group?". Only "确定" answers; closing hides the dialog and its opener
// decides when it is deleted. GUI thread only.
class DelGroupView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit DelGroupView(QWidget* parent);

signals:
    void sigDelGroup();
};
