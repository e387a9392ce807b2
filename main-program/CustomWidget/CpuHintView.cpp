#include "CpuHintView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

CpuHintView::CpuHintView(QWidget* parent) : Window(QSize(440, 305), parent)
{
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 350), tr("温馨提示"), 178, StandardTitle(), true);
    AddGap(column, 38);
    // The first two lines are one sentence broken where the dialog's width ends.
    AddLabelRow(this, column, 20, tr("检测到软件当前性能不足，可能会导致预览延迟、卡"), 16, "#0080FF", 16);
    AddLabelRow(this, column, 20, tr("顿、跳帧等现象。"), 16, "#0080FF", 16);
    AddGap(column, 20);
    AddLabelRow(this, column, 20, tr("建议:"), 14, "#666666", 14);
    // The last line is a space in the source language; translations continue the second
    // suggestion on it.
    const QString suggestions[] = {tr("1.预览时清晰度使用标清设定。"), tr("2.减少同时预览或录像的设备数量。"), tr(" ")};
    for (const QString& text : suggestions)
        AddLabelRow(this, column, 20, text, 14, "#666666", 14)->SetFontSize(12);
    column->addItem(new QYkWidget::FSItem());
    QYkWidget::TButton* button = MakeButton(tr("我知道了"), this, false);
    button->SetRadius(8);
    AddRightButtonRow(column, button, 20);
    AddGap(column, 20);

    AnswerThenClose(button, this, &CpuHintView::sigSure);
}
