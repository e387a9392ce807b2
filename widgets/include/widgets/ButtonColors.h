#pragma once

#include <QColor>

#include <array>

namespace QYkWidget {

// The 16 colours of a text button: four groups, each indexed by state
// (0 normal, 1 entered, 2 pressed, 3 disabled).
struct ButtonColors
{
    using Group = std::array<QColor, 4>;

    // Everything transparent.
    ButtonColors();
    ButtonColors(const Group& box, const Group& border, const Group& text, const Group& flatText);

    Group box;       // fill of the rounded box of a button that is not flat
    Group border;    // outline
    Group text;      // text of a button that is not flat
    Group flatText;  // text of a flat button
};

}  // namespace QYkWidget
