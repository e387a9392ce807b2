/*
 * Builds the notice in its constructor as one column, top to bottom in the order of the calls; its
 * single button only closes the window and reports nothing.
 */
#include "OpenLoopRecordHintView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

OpenLoopRecordHintView::OpenLoopRecordHintView(QWidget* parent) : Window(QSize(440, 257), parent)
{
    // The size repeats the one given to Window; change both together.
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 257), tr("开启循环录制模式"), 146, StandardTitle(), true);
    AddGap(column, 40);
    m_message = AddLabelRow(this, column, 60, tr("勾选该选项，会自动循坏覆盖旧的录制视频!"), 16, "#0080FF", 16);
    column->addItem(new QYkWidget::FSItem());
    QYkWidget::TButton* button = MakeButton(tr("我知道了"), this, false);
    button->SetRadius(8);
    AddRightButtonRow(column, button, 50);
    AddGap(column, 41);

    connect(button, &QYkWidget::TButton::clicked, this, &QWidget::close);
}
