#pragma once

#include <QSpacerItem>

namespace QYkWidget {

// A gap of fixed width that stretches vertically.
class HSItem : public QSpacerItem
{
public:
    explicit HSItem(int w) : QSpacerItem(w, 0, QSizePolicy::Fixed, QSizePolicy::Expanding) {}
};

}  // namespace QYkWidget
