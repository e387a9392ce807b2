#pragma once

#include "widgets/Window.h"

// Asks whether to delete a saved recording or picture. The title bar is no drag handle.
// GUI thread only.
class DelPicHintView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit DelPicHintView(QWidget* parent);

signals:
    void sigSure();
    void sigCancel();
};
