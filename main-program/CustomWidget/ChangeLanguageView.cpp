/*
 * Builds a confirmation window with two lines of text, a cancel and a confirm button. Each button
 * is tied to its own signal, and the restart itself is left to whoever listens.
 */
#include "ChangeLanguageView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

// Window and Frame are given the same 440 x 257, so change both together.
ChangeLanguageView::ChangeLanguageView(QWidget* parent) : Window(QSize(440, 257), parent)
{
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 257), tr("语言变更"), 177, StandardTitle(), true);
    AddGap(column, 40);
    AddLabelRow(this, column, 60, tr("此项变更需要重新启动客户端才能生效，"), 16, "#0080ff", 16);
    AddLabelRow(this, column, 60, tr("是否重新启动?"), 16, "#0080ff", 16);
    AddGap(column, 30);
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, false);
    AddButtonRow(column, cancel, ok);
    column->addItem(new QYkWidget::FSItem());

    AnswerThenClose(cancel, this, &ChangeLanguageView::sigCancel);
    AnswerThenClose(ok, this, &ChangeLanguageView::sigSure);
}
