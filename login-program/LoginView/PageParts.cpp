/*
 * Builds the shared pieces the account pages are put together from. A page makes its two tabs with
 * Tab and hands both to TabRow, which passes the current one through CurrentTab to get the bar
 * under it and adds the other as it is. The finished column then goes through SideMargins.
 * Everything is created without a parent; Qt gives the widgets one when the outer layout is
 * installed on a page, so a caller has to place each result in a layout.
 */
#include "PageParts.h"

#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Line.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

namespace PageParts {

namespace {

const QString kDark = QStringLiteral("#333333");

// The two centred items keep the 30 px bar under the middle of the tab whatever the length of its
// text.
QLayout* CurrentTab(QYkWidget::TButton* tab)
{
    auto* column = new QYkWidget::VBLayout;
    column->addWidget(tab, 0, Qt::AlignHCenter);
    auto* bar = new QYkWidget::Line;
    bar->SetHorizontal();
    bar->setFixedSize(30, 2);
    bar->SetColor(QColor(kDark));
    column->addWidget(bar, 0, Qt::AlignHCenter);
    return column;
}

}  // namespace

QYkWidget::Line* Separator(int width)
{
    auto* line = new QYkWidget::Line;
    line->SetHorizontal();
    line->setFixedWidth(width);
    line->SetColor(QColor(QStringLiteral("#EDEDED")));
    return line;
}

QYkWidget::TButton* Tab(const QString& text, int fontSize)
{
    auto* tab = new QYkWidget::TButton(text);
    QYkWidget::ButtonColors colors = QYkWidget::TButton::PresetColors();
    const QColor dark(kDark);
    // One colour in all four entries keeps the text from changing with the button's state, and
    // flatText repeats it for the flat look.
    colors.text = {dark, dark, dark, dark};
    colors.flatText = colors.text;
    tab->SetColors(colors);
    tab->SetFontSize(fontSize);
    tab->SetAutoSize(true, 0);
    return tab;
}

QYkWidget::TButton* LinkButton(const QString& text, int fontSize)
{
    auto* link = new QYkWidget::TButton(text);
    link->SetColors(QYkWidget::TButton::PresetColors());
    link->SetFontSize(fontSize);
    link->SetAutoSize(true, 0);
    return link;
}

QLayout* SideMargins(QLayout* content)
{
    auto* row = new QYkWidget::HBLayout;
    row->addItem(new QYkWidget::HSItem(40));
    row->addLayout(content);
    row->addItem(new QYkWidget::HSItem(34));
    return row;
}

QLayout* TabRow(QYkWidget::TButton* phoneTab, QYkWidget::TButton* mailTab, bool phoneCurrent, int outerGap)
{
    auto* row = new QYkWidget::HBLayout;
    row->addItem(new QYkWidget::HSItem(outerGap));
    if (phoneCurrent)
        row->addLayout(CurrentTab(phoneTab));
    else
        row->addWidget(phoneTab);
    row->addItem(new QYkWidget::HSItem(30));
    if (phoneCurrent)
        row->addWidget(mailTab);
    else
        row->addLayout(CurrentTab(mailTab));
    row->addItem(new QYkWidget::HSItem(outerGap));
    return row;
}

}  // namespace PageParts
