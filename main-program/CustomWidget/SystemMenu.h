#pragma once

#include "widgets/Window.h"

// The tray icon's menu: "open" and "close". It hides itself when an item is chosen and when
// another window takes the activation. GUI thread only.
class SystemMenu : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit SystemMenu(QWidget* parent);

signals:
    void sigOpen();
    void sigClose();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* event) override;
};
