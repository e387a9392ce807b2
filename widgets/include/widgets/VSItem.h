#pragma once

#include <QSpacerItem>

namespace QYkWidget {

// A gap of fixed height that stretches horizontally.
class VSItem : public QSpacerItem
{
public:
    explicit VSItem(int h) : QSpacerItem(0, h, QSizePolicy::Expanding, QSizePolicy::Fixed) {}
};

}  // namespace QYkWidget
