#pragma once

#include <QVBoxLayout>

namespace QYkWidget {

// A column without margins or spacing.
class VBLayout : public QVBoxLayout
{
public:
    explicit VBLayout(QWidget* parent = nullptr) : QVBoxLayout(parent)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
};

}  // namespace QYkWidget
