/*
 * Starts colour groups as transparent in every state, or copies four given groups for box,
 * outline, text and flat text.
 */
#include "widgets/ButtonColors.h"

namespace QYkWidget {

ButtonColors::ButtonColors()
{
    for (Group* group : {&box, &border, &text, &flatText})
        group->fill(QColor(Qt::transparent));
}

ButtonColors::ButtonColors(const Group& box, const Group& border, const Group& text, const Group& flatText)
    : box(box), border(border), text(text), flatText(flatText)
{
}

}  // namespace QYkWidget
