/*
 * Asks for consent to format and reports only a yes, through sigFormat before closing. Cancel and
 * the title bar's close button both end the dialog silently, so the absence of a signal means no.
 */
#include "FormatView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

FormatView::FormatView(QWidget* parent) : Window(QSize(440, 257), parent)
{
    // Differs from StandardTitle in every field; with the empty title below, the bar serves only
    // for closing and dragging.
    const TitleStyle style{QStringLiteral(":/UI/top_btn_close_nor.png"), 20, false, false, QStringLiteral("#f0f0f0")};
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 257), QString(), 146, style, true);
    AddGap(column, 30);
    AddLabelRow(this, column, 60, tr("是否格式化存储卡?"), 16, "#4C84FF", 0);
    AddGap(column, 40);
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, false);
    AddCentredButtonRow(column, cancel, ok);
    column->addItem(new QYkWidget::FSItem());

    connect(cancel, &QYkWidget::TButton::clicked, this, &QWidget::close);
    AnswerThenClose(ok, this, &FormatView::sigFormat);
}
