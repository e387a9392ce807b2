#pragma once

#include "widgets/Window.h"

// Tells that the account's identity has expired and offers to log in again. GUI thread only.
class ReLoginView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit ReLoginView(QWidget* parent);

signals:
    void sigReLogin();
};
