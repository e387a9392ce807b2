#pragma once

#include <QStackedLayout>

namespace QYkWidget {

// A stack of pages without margins or spacing.
class SLayout : public QStackedLayout
{
public:
    explicit SLayout(QWidget* parent = nullptr) : QStackedLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
};

}  // namespace QYkWidget
