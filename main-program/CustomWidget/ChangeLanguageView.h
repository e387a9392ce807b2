#pragma once

#include "widgets/Window.h"

// Asks whether to restart the client now that the language has changed. GUI thread only.
class ChangeLanguageView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit ChangeLanguageView(QWidget* parent);

signals:
    void sigSure();
    void sigCancel();
};
