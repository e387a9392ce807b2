/*
 * Builds the confirmation dialog for deleting a group: a title frame, one question line and a
 * centred pair of buttons. Cancel merely closes the window, while the other button is tied to
 * sigDelGroup through AnswerThenClose, so the deletion itself is left to whoever listens.
 */
#include "DelGroupView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

DelGroupView::DelGroupView(QWidget* parent) : Window(QSize(440, 257), parent)
{
    const QString title = tr("删除分组");
    setWindowTitle(title);
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 257), title, 178, StandardTitle(), true);
    AddGap(column, 40);
    AddLabelRow(this, column, 60, tr("你确定要删除此分组?"), 16, "#0080FF", 0);
    AddGap(column, 30);
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, false);
    AddCentredButtonRow(column, cancel, ok);
    column->addItem(new QYkWidget::FSItem());

    connect(cancel, &QAbstractButton::clicked, this, &QWidget::close);
    AnswerThenClose(ok, this, &DelGroupView::sigDelGroup);
}
