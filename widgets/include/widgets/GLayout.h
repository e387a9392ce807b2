#pragma once

#include <QGridLayout>

namespace QYkWidget {

// A grid without margins or spacing.
class GLayout : public QGridLayout
{
public:
    explicit GLayout(QWidget* parent = nullptr) : QGridLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
};

}  // namespace QYkWidget
