/*
 * Builds a small question window: a frame with its title bar on top, then one message above a
 * cancel and an OK button. Each button is tied to its signal through AnswerThenClose, and the two
 * setters only replace texts in the finished window.
 */
#include "DelDevView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/TitleBar.h"
#include "widgets/VBLayout.h"

#include <utility>

using namespace DialogParts;

DelDevView::DelDevView(QWidget* parent) : Window(QSize(420, 237), parent)
{
    const QString title = tr("删除设备");
    setWindowTitle(title);
    QYkWidget::VBLayout* column = Frame(this, QSize(420, 237), title, 178, StandardTitle(), true);
    // The frame put it first in the column.
    m_titleBar = qobject_cast<QYkWidget::TitleBar*>(column->itemAt(0)->widget());
    AddGap(column, 38);

    m_message = new QYkWidget::Text(tr("你确定要删除此设备?"), this);
    m_message->SetFontSize(16);
    m_message->SetColor(QColor(QStringLiteral("#0080FF")));
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, false);
    auto* buttons = new QYkWidget::HBLayout();
    buttons->addWidget(cancel);
    buttons->addItem(new QYkWidget::HSItem(104));
    buttons->addWidget(ok);
    buttons->addItem(new QYkWidget::FSItem());

    // Message and buttons share one column behind a spacer of 60, so both start at the same left
    // edge.
    auto* body = new QYkWidget::VBLayout();
    body->addWidget(m_message);
    // The two gaps add up to 75 between message and buttons.
    AddGap(body, 16);
    AddGap(body, 59);
    body->addLayout(buttons);
    AddGap(body, 41);
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::HSItem(60));
    row->addLayout(body);
    column->addLayout(row);
    column->addItem(new QYkWidget::FSItem());

    AnswerThenClose(cancel, this, &DelDevView::sigCancel);
    AnswerThenClose(ok, this, &DelDevView::sigSure);
}

void DelDevView::SetTitle(QString title)
{
    // Relies on the title bar being the column's first item; with anything else there, the
    // constructor's cast would give null.
    m_titleBar->SetTitle(std::move(title));
}

void DelDevView::SetMessage(QString message)
{
    m_message->SetText(message);
}
