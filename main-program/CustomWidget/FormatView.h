#pragma once

#include "widgets/Window.h"

// Asks whether to format the memory card; cancelling only closes it. GUI thread only.
class FormatView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit FormatView(QWidget* parent);

signals:
    void sigFormat();
};
