#pragma once

#include "widgets/Widget.h"

namespace QYkWidget {
class Text;
}

// A red pill badge with a white count, capped at 99 and a plus sign. Mouse events pass through
// it. GUI thread only.
class NumHintWidget : public QYkWidget::Widget
{
    Q_OBJECT

public:
    explicit NumHintWidget(QWidget* parent);

    // Counts one more; shows or hides nothing.
    void AddNum();
    // Shows n without touching the count; hides the badge for n of 0 or less, never shows it.
    void SetNum(int n);
    // Count 0, text "0", and shows the badge.
    void Clear();
    QString GetText() const;

private:
    int m_count = 0;
    QYkWidget::Text* m_countText;
};
