#pragma once

#include "widgets/ButtonColors.h"
#include "widgets/Window.h"

#include <QList>
#include <QMap>
#include <QStringList>

class ScrollArea;

namespace QYkWidget {
class TButton;
class VBLayout;
}  // namespace QYkWidget

// The list of a GroupCombox: a small frameless window of text buttons, one per item, that scrolls
// with the mouse wheel only. A click reports the item's index and closes the list. Without a
// parent it is a top-level window. GUI thread only.
class PopWidget : public QYkWidget::Window
{
    Q_OBJECT

public:
    // size is the content size, without the shadow band.
    PopWidget(const QSize& size, QWidget* parent);

    // Rebuilds the buttons; the content counts 24 px per item whatever the item height.
    void SetItems(const QStringList& items);
    // Take effect at the next SetItems().
    void SetItemHeight(int px);
    void SetItemFontSize(int px);
    void SetItemTextColor(const QColor& color);
    // Applies at once to the current list, and to later ones.
    void SetMargins(int left, int top, int right, int bottom);

signals:
    void sigSelectGroupId(int id);

private:
    ScrollArea* m_scroll;
    QYkWidget::Widget* m_content = nullptr;
    QYkWidget::VBLayout* m_listLayout = nullptr;
    QStringList m_items;
    QList<QYkWidget::TButton*> m_buttons;
    QMap<QYkWidget::TButton*, int> m_buttonIndex;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
    int m_itemFontSize = 12;
    int m_itemHeight = 24;
    QYkWidget::ButtonColors m_itemColors;
};
