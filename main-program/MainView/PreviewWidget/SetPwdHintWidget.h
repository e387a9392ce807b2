#pragma once

#include "widgets/Window.h"

// Tells the user that a device has no password and offers to set one. GUI thread only.
class SetPwdHintWidget : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit SetPwdHintWidget(QWidget* parent);

signals:
    // "设置密码" was pressed; the window closes right after.
    void sigSetPwd();
};
