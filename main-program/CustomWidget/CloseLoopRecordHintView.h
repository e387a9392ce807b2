#pragma once

#include "widgets/Window.h"

// Asks whether to turn loop recording off. Its confirm button is the flat one on the left.
// GUI thread only.
class CloseLoopRecordHintView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit CloseLoopRecordHintView(QWidget* parent);

signals:
    void sigSure();
    void sigCancel();
};
