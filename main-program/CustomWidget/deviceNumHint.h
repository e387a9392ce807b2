#pragma once

#include "widgets/Widget.h"

namespace QYkWidget {
class Text;
}

// The device counter of the group dialogs: "managed devices (selected/total)", the selected
// count in orange. GUI thread only.
class deviceNumHint : public QYkWidget::Widget
{
    Q_OBJECT

public:
    explicit deviceNumHint(QWidget* parent);

    void SetNum(int selected, int total);

private:
    QYkWidget::Text* m_selected;
    QYkWidget::Text* m_tail;
};
