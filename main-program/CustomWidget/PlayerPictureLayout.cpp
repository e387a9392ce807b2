/*
 * Installs one column on picture, which must not have a layout yet; adding progress makes it a
 * child of picture.
 */
#include "PlayerPictureLayout.h"

#include "DateTimeHint.h"

#include "widgets/FSItem.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

DateTimeHint* LayOutPlayerPicture(QWidget* picture, QWidget* progress, int hintRowHeight)
{
    auto* column = new QYkWidget::VBLayout(picture);
    column->addItem(new QYkWidget::VSItem(10));
    auto* hint = DateTimeHint::AddTopRight(column, picture, hintRowHeight, 10);
    column->addItem(new QYkWidget::FSItem);
    column->addWidget(progress);
    return hint;
}
