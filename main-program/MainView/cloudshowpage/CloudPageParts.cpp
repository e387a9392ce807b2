/*
 * Builds the plain white pages of the cloud service page: a style sheet with chosen borders and a
 * centred column.
 */
#include "CloudPageParts.h"

#include "CentredRow.h"
#include "widgets/FSItem.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

#include <QString>

namespace CloudPageParts {

QString PageStyle(const char* borders)
{
    // The leading dot limits the rule to QWidget itself, so subclasses such as texts draw no
    // border.
    return QStringLiteral(".QWidget{ background: #ffffff;border-width: %1;border-style: solid;border-color: #e6e6e6 }")
        .arg(QLatin1String(borders));
}

QWidget* CentredPage(QWidget* page, const QList<QWidget*>& items, const QList<int>& gaps)
{
    auto* column = new QYkWidget::VBLayout(page);
    column->addItem(new QYkWidget::FSItem);
    for (int i = 0; i < items.size(); ++i) {
        // value() yields 0 for a missing gap.
        if (i > 0)
            column->addItem(new QYkWidget::VSItem(gaps.value(i - 1)));
        AddCentredRow(column, items[i]);
    }
    column->addItem(new QYkWidget::FSItem);
    return page;
}

}  // namespace CloudPageParts
