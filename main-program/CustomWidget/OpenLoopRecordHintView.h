#pragma once

#include "widgets/Window.h"

namespace QYkWidget {
class Text;
}

// Tells that loop recording overwrites old recordings; a notice without an answer.
// GUI thread only.
class OpenLoopRecordHintView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit OpenLoopRecordHintView(QWidget* parent);

private:
    QYkWidget::Text* m_message;
};
