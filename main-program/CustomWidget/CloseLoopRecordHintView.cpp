/*
 * Builds a confirmation window with a warning, a question and two buttons, each tied to its own
 * signal. The setting itself is not touched here; the listener acts on the answer.
 */
#include "CloseLoopRecordHintView.h"

#include "DialogParts.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

CloseLoopRecordHintView::CloseLoopRecordHintView(QWidget* parent) : Window(QSize(440, 257), parent)
{
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 257), tr("关闭循环录制模式"), 146, StandardTitle(), true);
    AddGap(column, 40);
    AddLabelRow(this, column, 60, tr("关闭该选项，当磁盘已满将会停止录制"), 16, "#0080FF", 16);
    AddLabelRow(this, column, 60, tr("你确定要关闭?"), 16, "#0080FF", 16);
    AddGap(column, 35);
    // Reversed on purpose: turning the recording off is the quiet choice here.
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, true);
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, false);
    AddButtonRow(column, ok, cancel);
    AddGap(column, 41);

    // The signals follow the meaning of the buttons, not their place: the first one in the row
    // still sends sigSure.
    AnswerThenClose(ok, this, &CloseLoopRecordHintView::sigSure);
    AnswerThenClose(cancel, this, &CloseLoopRecordHintView::sigCancel);
}
