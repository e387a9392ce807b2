/*
 * Builds the dialog column in its constructor, row by row in the order of the calls. Cancel only
 * closes; the login button goes with sigReLogin to AnswerThenClose, so the owner has to connect
 * that signal to start the login.
 */
#include "ReLoginView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

ReLoginView::ReLoginView(QWidget* parent) : Window(QSize(440, 257), parent)
{
    // This is the window's title; Frame gets the heading.
    setWindowTitle(tr("重新登录"));
    const TitleStyle style{QStringLiteral(":/UI/top_btn_close.png"), 16, true, false, QStringLiteral("#f0f0f0")};
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 257), tr("身份信息已过期!"), 146, style, true);
    AddGap(column, 30);
    AddLabelRow(this, column, 60, tr("你是否要重新登录?"), 16, "#0080ff", 0);
    AddGap(column, 40);
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* login = MakeButton(tr("去登录"), this, false);
    AddCentredButtonRow(column, cancel, login);
    column->addItem(new QYkWidget::FSItem());

    connect(cancel, &QYkWidget::TButton::clicked, this, &QWidget::close);
    AnswerThenClose(login, this, &ReLoginView::sigReLogin);
}
