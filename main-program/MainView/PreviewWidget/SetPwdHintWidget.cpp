/*
 * Builds a fixed-size dialog in its constructor from the DialogParts helpers, with a title frame,
 * two lines of text and one button, and passes the button's press on as a signal, so that setting
 * the password is left to whoever receives it.
 */
#include "SetPwdHintWidget.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

namespace {
const QSize kSize(430, 246);
}

SetPwdHintWidget::SetPwdHintWidget(QWidget* parent) : Window(kSize, parent)
{
    const TitleStyle style{QStringLiteral(":/UI/top_btn_close.png"), 20, true, true, QStringLiteral("#F4F7F9")};
    QYkWidget::VBLayout* column = Frame(this, kSize, tr("密码安全提示"), 162, style, true);
    AddGap(column, 38);
    AddLabelRow(this, column, 60, tr("当前未设置密码,设置密码,"), 16, "#0080ff", 16);
    AddLabelRow(this, column, 60, tr("进一步提高设备的隐私安全!"), 16, "#0080ff", 16);
    AddGap(column, 36);
    QYkWidget::TButton* setPassword = MakeButton(tr("设置密码"), this, false);
    setPassword->setFixedSize(100, 36);
    AddRightButtonRow(column, setPassword, 30);
    column->addItem(new QYkWidget::FSItem());

    AnswerThenClose(setPassword, this, &SetPwdHintWidget::sigSetPwd);
}
