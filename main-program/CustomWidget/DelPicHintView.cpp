/*
 * Asks a yes-or-no question and hands the answer to its owner as sigSure or sigCancel, sent before
 * the dialog closes; the deleting itself is left to the receiver.
 */
#include "DelPicHintView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

DelPicHintView::DelPicHintView(QWidget* parent) : Window(QSize(440, 257), parent)
{
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 257), tr("删除文件"), 162, StandardTitle(), false);
    AddGap(column, 40);
    AddLabelRow(this, column, 60, tr("你确定要删除此文件?"), 16, "#0080FF", 16);
    // Takes up the spare height, so the buttons stay 20 above the end of the column.
    column->addItem(new QYkWidget::FSItem());
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, false);
    AddButtonRow(column, cancel, ok);
    AddGap(column, 20);

    AnswerThenClose(cancel, this, &DelPicHintView::sigCancel);
    AnswerThenClose(ok, this, &DelPicHintView::sigSure);
}
