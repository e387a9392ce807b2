/*
 * Builds a column of buttons inside a scroll area and reports which one was clicked. SetItems()
 * throws the whole content away and creates it again from the stored sizes, colours and margins,
 * so the item setters must be called before it to have an effect. Each button's index is kept in a
 * map that its click handler reads, after which the window closes itself.
 */
#include "PopWidget.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/ScrollArea.h"
#include "widgets/TButton.h"
#include "widgets/VBLayout.h"

#include <QPointer>

namespace {
constexpr int kRowPitch = 24;
constexpr int kListMargin = 20;

QYkWidget::ButtonColors ItemColors()
{
    QYkWidget::ButtonColors colors;
    colors.box = {QColor("#ffffff"), QColor("#F5F5F5"), QColor("#F5F5F5"), QColor(Qt::transparent)};
    colors.border.fill(QColor(Qt::transparent));
    colors.text = {QColor("#5E5E5E"), QColor("#5E5E5E"), QColor("#5E5E5E"), QColor(Qt::transparent)};
    colors.flatText.fill(QColor(Qt::transparent));
    return colors;
}

}  // namespace

PopWidget::PopWidget(const QSize& size, QWidget* parent)
    : Window(size, parent), m_scroll(new ScrollArea(this)), m_itemColors(ItemColors())
{
    SetBackgroundColor(QStringLiteral("#ffffff"));
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetShadowWidth(1);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QYkWidget::VBLayout();
    column->addWidget(m_scroll);
    AddLayout(column);
}

void PopWidget::SetItems(const QStringList& items)
{
    m_items = items;
    // Both containers point at the old buttons, so they are emptied before the old content is let
    // go.
    m_buttonIndex.clear();
    m_buttons.clear();
    // Later, not now: the old list may be replaced from inside one of its own button's clicks.
    if (QWidget* old = m_scroll->takeWidget())
        old->deleteLater();

    m_content = new QYkWidget::Widget();
    m_content->SetBackgroundColor(QStringLiteral("#ffffff"));
    m_listLayout = new QYkWidget::VBLayout();
    m_listLayout->setContentsMargins(m_left, m_top, m_right, m_bottom);
    m_listLayout->addItem(new QYkWidget::FSItem());
    m_content->setLayout(m_listLayout);
    // The shadow band is taken off on both sides: a window 202 px wide with a 1-px shadow leaves
    // 200. Five items give a height of 24 * 5 + 20 = 140.
    m_content->setFixedSize(width() - 2 * GetShadowWidth(), kRowPitch * m_items.size() + kListMargin);
    m_scroll->setWidget(m_content);

    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new QYkWidget::TButton(m_items.at(i), m_content);
        button->SetColors(m_itemColors);
        button->setFixedHeight(m_itemHeight);
        button->SetRadius(0);
        button->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        button->SetTextOffset(8);
        button->SetFontSize(m_itemFontSize);
        m_buttonIndex.insert(button, i);
        m_buttons.append(button);
        auto* row = new QYkWidget::HBLayout();
        row->addWidget(button);
        m_listLayout->addLayout(row);
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // A receiver of the signal may delete this window. The guarded pointer is then null,
            // and close() is not called on a destroyed object.
            const QPointer<PopWidget> self(this);
            emit sigSelectGroupId(m_buttonIndex.value(button));
            if (self)
                close();
        });
    }
    // The rows sit in the middle, the spare height split above and below.
    m_listLayout->addItem(new QYkWidget::FSItem());
}

void PopWidget::SetItemHeight(int px)
{
    m_itemHeight = px;
}

void PopWidget::SetItemFontSize(int px)
{
    m_itemFontSize = px;
}

void PopWidget::SetItemTextColor(const QColor& color)
{
    // Replaces the text colour of every button state, including the entry that ItemColors() leaves
    // transparent.
    m_itemColors.text.fill(color);
    m_itemColors.flatText.fill(color);
}

void PopWidget::SetMargins(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    // There is no layout before the first SetItems(), which then applies the margins stored above.
    if (m_listLayout)
        m_listLayout->setContentsMargins(left, top, right, bottom);
}
