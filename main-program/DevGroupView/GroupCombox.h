#pragma once

#include "widgets/Widget.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

class PopWidget;
class QPropertyAnimation;

namespace QYkWidget {
class CheckBox;
class Text;
}  // namespace QYkWidget

// The main program's drop-down chooser for short lists: a label with the current item, an arrow
// that opens and closes the list, and the list itself. The list is open exactly while the arrow is
// checked; every way of closing it goes through the arrow, so the colours follow. GUI thread only.
class GroupCombox : public QYkWidget::Widget
{
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)

public:
    // The list becomes a child of popupParent; without one it is a top-level window, and the
    // chooser deletes it.
    GroupCombox(const QString& text, QWidget* popupParent, QWidget* parent);
    ~GroupCombox() override;

    // Refills the list; when an item equals currentText, shows it and emits its index.
    void SetItemList(const QStringList& items, const QString& currentText);
    // Shows the item without a signal; an index outside the items changes nothing.
    void SetCurrentIndex(int index);
    // These three apply to the next SetItemList().
    void SetItemHeight(int px);
    void SetItemFontSize(int px);
    void SetItemTextColor(const QString& colorName);
    // Applies at once to the current list and is kept for later ones.
    void SetPopupMargins(int left, int top, int right, int bottom);
    void SetFontSize(int px);
    // The chooser and the list window's outer size.
    void SetFixedSize(int w, int h);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

public slots:
    // Closes the list when it is open.
    void HideComboPopup();

signals:
    // The current item became id (0-based); a pick in the list emits also for the current item.
    void sigSelectGroupId(int id);
    void borderColorChanged();
    void textColorChanged();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void AnimateColors();
    void ToggleList();
    void OnPick(int id);

    QYkWidget::Text* m_label;
    QYkWidget::CheckBox* m_arrow;
    QPointer<PopWidget> m_list;
    QStringList m_items;
    int m_listHeight = 0;
    QColor m_closedBorder{QStringLiteral("#999999")};
    QColor m_openBorder{QStringLiteral("#1795ff")};
    QColor m_closedText{QStringLiteral("#5E5E5E")};
    QColor m_openText{QStringLiteral("#cccccc")};
    QPointer<QWidget> m_popupParent;
    bool m_ownsList;
    // Before the animations, which read them when they are made.
    QColor m_borderColor{QStringLiteral("#999999")};
    QColor m_textColor{QStringLiteral("#CCCCCC")};
    QPropertyAnimation* m_borderAnimation;
    QPropertyAnimation* m_textAnimation;
};
