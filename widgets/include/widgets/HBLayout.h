#pragma once

#include <QHBoxLayout>

namespace QYkWidget {

// A row without margins or spacing.
class HBLayout : public QHBoxLayout
{
public:
    explicit HBLayout(QWidget* parent = nullptr) : QHBoxLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
};

}  // namespace QYkWidget
