/*
 * Builds a small window whose message and single button start without text and are filled through
 * SetMessage and SetButtonText. The button's answer goes out as sigSure.
 */
#include "CheckUpdateView.h"

#include "DialogParts.h"
#include "widgets/FSItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"

using namespace DialogParts;

CheckUpdateView::CheckUpdateView(QWidget* parent) : Window(QSize(440, 257), parent)
{
    QYkWidget::VBLayout* column = Frame(this, QSize(440, 257), tr("检测版本更新"), 162, StandardTitle(), true);
    AddGap(column, 40);
    // Kept in a member because SetMessage replaces the text later; until then the line is blank.
    m_message = AddLabelRow(this, column, 60, QString(), 14, "#0080ff", 16);
    column->addItem(new QYkWidget::FSItem());
    m_button = MakeButton(QString(), this, false);
    m_button->SetRadius(8);
    AddRightButtonRow(column, m_button, 50);
    AddGap(column, 20);

    AnswerThenClose(m_button, this, &CheckUpdateView::sigSure);
}

void CheckUpdateView::SetMessage(const QString& text)
{
    m_message->SetText(text);
}

void CheckUpdateView::SetButtonText(const QString& text)
{
    m_button->setText(text);
}
