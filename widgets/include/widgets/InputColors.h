#pragma once

#include <QColor>

namespace QYkWidget {

// The colours of a text input.
struct InputColors
{
    QColor border;        // outline at rest
    QColor activeBorder;  // outline while hovered or focused
    QColor text;
    QColor fourth;        // carried with the set; the input does not paint with it
};

}  // namespace QYkWidget
