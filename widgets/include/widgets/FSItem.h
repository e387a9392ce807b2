#pragma once

#include <QSpacerItem>

namespace QYkWidget {

// Takes up the free space in both directions.
class FSItem : public QSpacerItem
{
public:
    FSItem() : QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding) {}
};

}  // namespace QYkWidget
