#pragma once

#include "widgets/Window.h"

// Tells that the software runs short of performance, with two suggestions. GUI thread only.
class CpuHintView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit CpuHintView(QWidget* parent);

signals:
    void sigSure();
};
