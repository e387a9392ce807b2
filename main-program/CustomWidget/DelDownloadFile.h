#pragma once

#include "widgets/Window.h"

namespace QYkWidget {
class CheckBox;
}

// Asks whether to remove a download task from the list, optionally with its file. The title bar
// is no drag handle. GUI thread only.
class DelDownloadFile : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit DelDownloadFile(QWidget* parent);

signals:
    // Remove the task only.
    void sigSure();
    // Remove the task and its file.
    void sigDelFile();
    void sigCancel();

private:
    QYkWidget::CheckBox* m_deleteFile;
};
