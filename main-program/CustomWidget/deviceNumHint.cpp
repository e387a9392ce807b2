/*
 * Sets three labels side by side: a fixed head, the selected count in its own colour, and a tail
 * with the total and the closing bracket. SetNum rewrites the last two, so 3 of 12 gives "3" and
 * "/12)".
 */
#include "deviceNumHint.h"

#include "widgets/HBLayout.h"
#include "widgets/Text.h"

namespace {

QYkWidget::Text* MakeText(const QString& text, const char* color, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(14);
    label->SetColor(QColor(color));
    return label;
}

}  // namespace

deviceNumHint::deviceNumHint(QWidget* parent) : Widget(parent)
{
    // The opening bracket is the full-width one, the closing one of the tail the ASCII one.
    QYkWidget::Text* head = MakeText(tr("管理设备（"), "#333333", this);
    m_selected = MakeText(tr("0"), "#F78438", this);
    m_tail = MakeText(tr("/0)"), "#333333", this);
    auto* row = new QYkWidget::HBLayout();
    row->addWidget(head);
    row->addWidget(m_selected);
    row->addWidget(m_tail);
    setLayout(row);
}

void deviceNumHint::SetNum(int selected, int total)
{
    // Both numbers are shown as passed; nothing here compares or limits them.
    m_selected->SetText(tr("%1").arg(selected));
    m_tail->SetText(tr("/%1)").arg(total));
}
