#pragma once

#include "widgets/Window.h"

namespace QYkWidget {
class TButton;
class Text;
}  // namespace QYkWidget

// Tells the result of the update check; the opener sets the message and the button's caption.
// GUI thread only.
class CheckUpdateView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit CheckUpdateView(QWidget* parent);

    void SetMessage(const QString& text);
    void SetButtonText(const QString& text);

signals:
    void sigSure();

private:
    QYkWidget::Text* m_message;
    QYkWidget::TButton* m_button;
};
