#pragma once

#include "widgets/Window.h"

namespace QYkWidget {
class Text;
class TitleBar;
}  // namespace QYkWidget

// The main program's yes/no question, by default "delete this device?". Callers that ask
// something else replace the title and the message right after construction. It only answers;
// closing hides it, and its opener decides when it is deleted. GUI thread only.
class DelDevView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit DelDevView(QWidget* parent);

    // The title bar's text; the window title stays the deletion one.
    void SetTitle(QString title);
    void SetMessage(QString message);

signals:
    void sigSure();
    void sigCancel();

private:
    QYkWidget::TitleBar* m_titleBar;
    QYkWidget::Text* m_message;
};
