#pragma once

#include "widgets/Window.h"

namespace QYkWidget {
class TextInput;
}

// Asks for the user name and password with which the system logs into one device after the
// device refused the stored ones. It only collects them; the opener applies them and disposes
// of the window. GUI thread only.
class ChangeDevInfoView : public QYkWidget::Window
{
    Q_OBJECT

public:
    ChangeDevInfoView(int devId, QWidget* parent);

signals:
    // "确定" was pressed; the fields are passed unchecked.
    void sigChangeDevInfo(QString usernmae, QString password);

private:
    QYkWidget::TextInput* m_userName;
    QYkWidget::TextInput* m_password;
};
