#pragma once

#include <QSpacerItem>

namespace QYkWidget {

// A gap fixed in both directions.
class SItem : public QSpacerItem
{
public:
    SItem(int w, int h) : QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Fixed) {}
};

}  // namespace QYkWidget
