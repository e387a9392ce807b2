/*
 * Builds a two-button question with a check box and reports the choice as one signal before
 * closing. Cancel goes through AnswerThenClose, while confirming has its own handler because its
 * answer depends on the box. The title bar's close button closes without a signal, so an owner
 * must not wait for one.
 */
#include "DelDownloadFile.h"

#include "DialogParts.h"
#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/TButton.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

using namespace DialogParts;

DelDownloadFile::DelDownloadFile(QWidget* parent) : Window(QSize(440, 257), parent)
{
    QYkWidget::VBLayout* column = Frame(this, QSize(450, 267), tr("删除下载文件"), 162, StandardTitle(), false);
    AddGap(column, 30);
    AddLabelRow(this, column, 60, tr("您确定将下载任务从列表中删除?"), 16, "#0080FF", 16);
    AddGap(column, 20);

    m_deleteFile = new QYkWidget::CheckBox(":/UI/btn_check-button_unsel.png", ":/UI/btn_check-button_sel.png", this);
    auto* label = new QYkWidget::Text(tr("同时删除文件"), this);
    label->SetFontSize(14);
    label->SetColor(QColor("#5E5E5E"));
    auto* row = new QYkWidget::HBLayout();
    row->addItem(new QYkWidget::HSItem(60));
    row->addWidget(m_deleteFile);
    row->addItem(new QYkWidget::HSItem(9));
    row->addWidget(label);
    // Keeps the row at least 18 high, even if the box and the text are lower.
    row->addItem(new QYkWidget::VSItem(18));
    column->addLayout(row);

    AddGap(column, 33);
    QYkWidget::TButton* cancel = MakeButton(tr("取消"), this, true);
    QYkWidget::TButton* ok = MakeButton(tr("确定"), this, false);
    AddButtonRow(column, cancel, ok);
    column->addItem(new QYkWidget::FSItem());

    AnswerThenClose(cancel, this, &DelDownloadFile::sigCancel);
    // The box is read only now, at the moment of confirming.
    connect(ok, &QYkWidget::TButton::clicked, this, [this] {
        // One confirmation sends one signal: a ticked box gives sigDelFile alone, not sigSure as
        // well.
        if (m_deleteFile->IsChecked())
            emit sigDelFile();
        else
            emit sigSure();
        close();
    });
}
