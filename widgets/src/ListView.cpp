/*
 * Shows arbitrary widgets as rows of a list that takes no keyboard focus and scrolls by pixels,
 * not whole rows.
 */
#include "widgets/ListView.h"

namespace QYkWidget {

ListView::ListView(QWidget* parent) : QListWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    UpdateStyleSheet();
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void ListView::SetPaddings(int top, int right, int bottom, int left)
{
    m_paddings[0] = top;
    m_paddings[1] = right;
    m_paddings[2] = bottom;
    m_paddings[3] = left;
    UpdateStyleSheet();
}

void ListView::AddItemWidget(QWidget* w)
{
    auto* item = new QListWidgetItem(this);
    // The row keeps the size the widget has now, so the widget needs its final size before this
    // call.
    item->setSizeHint(w->size());
    // The list takes ownership of the widget here.
    setItemWidget(item, w);
}

void ListView::UpdateStyleSheet()
{
    setStyleSheet(QStringLiteral("QListWidget{ background:transparent; outline:none; border: 1px solid transparent; "
                                 "padding-top: %1px %2px %3px %4px }")
                      .arg(m_paddings[0])
                      .arg(m_paddings[1])
                      .arg(m_paddings[2])
                      .arg(m_paddings[3]));
}

}  // namespace QYkWidget
