/*
 * Places the widget between two identical spacer items, so the spare width splits evenly around
 * it.
 */
#include "CentredRow.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"

void AddCentredRow(QBoxLayout* column, QWidget* widget)
{
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(widget);
    row->addItem(new QYkWidget::FSItem());
    column->addLayout(row);
}
