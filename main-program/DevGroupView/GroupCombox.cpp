/*
 * Runs a drop-down whose arrow holds the open state: a change of it starts the colour animations
 * and then shows or hides the list. A pick comes back through OnPick, which unchecks the arrow,
 * updates the label and reports the index. Indexes refer to m_items, so SetItemList has to come
 * before SetCurrentIndex or a pick can show anything. The list can vanish together with its popup
 * parent, which is why uses of it after construction check the pointer first.
 */
#include "GroupCombox.h"

#include "PopWidget.h"
#include "widgets/CheckBox.h"
#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Text.h"

#include <QPropertyAnimation>

namespace {
constexpr int kAnimationMs = 100;
// Up to four rows the list shows them all; beyond, three rows and the margins, scrolled.
constexpr int kMaxShownRows = 4;
constexpr int kScrolledListHeight = 92;
// Below the chooser's top edge, in a popup parent and as a window of its own.
constexpr int kDropInParent = 44;
constexpr int kDropAsWindow = 52;

QPropertyAnimation* MakeAnimation(QObject* target, const char* property)
{
    auto* animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(kAnimationMs);
    return animation;
}

void AnimateTo(QPropertyAnimation* animation, const QColor& end)
{
    // No start value is set, so Qt starts from the property's current colour. Closing the list
    // halfway through the opening animation thus turns back from the colour reached, without a
    // jump.
    animation->stop();
    animation->setEndValue(end);
    animation->setDuration(kAnimationMs);
    animation->start();
}

}  // namespace

// m_ownsList is settled here because m_popupParent becomes null when that widget dies, and could
// then no longer tell the two kinds of list apart.
GroupCombox::GroupCombox(const QString& text, QWidget* popupParent, QWidget* parent)
    : Widget(parent),
      m_label(nullptr),
      m_arrow(new QYkWidget::CheckBox(QStringLiteral(":/UI/btn_down.png"), QStringLiteral(":/UI/btn_upward.png"), this)),
      m_popupParent(popupParent),
      m_ownsList(popupParent == nullptr),
      m_borderAnimation(MakeAnimation(this, "borderColor")),
      m_textAnimation(MakeAnimation(this, "textColor"))
{
    SetBorder(m_closedBorder.name(), 1);
    SetRadius(8);

    auto* inner = new QYkWidget::Widget(this);
    inner->setFixedWidth(180);
    m_label = new QYkWidget::Text(text, inner);
    m_label->SetColor(m_closedText);
    m_label->SetFontSize(16);
    auto* innerRow = new QYkWidget::HBLayout();
    innerRow->addItem(new QYkWidget::HSItem(12));
    innerRow->addWidget(m_label);
    innerRow->addItem(new QYkWidget::FSItem());
    inner->setLayout(innerRow);

    auto* row = new QYkWidget::HBLayout();
    row->addWidget(inner);
    row->addItem(new QYkWidget::FSItem());
    row->addWidget(m_arrow);
    row->addItem(new QYkWidget::HSItem(9));
    setLayout(row);

    for (QPropertyAnimation* animation : {m_borderAnimation, m_textAnimation})
        connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });

    // The colours start moving before the list opens or closes.
    connect(m_arrow, &QYkWidget::CheckBox::checkedChanged, this, &GroupCombox::AnimateColors);
    connect(this, &GroupCombox::textColorChanged, this, [this] { m_label->SetColor(m_textColor); });
    m_list = new PopWidget(size(), popupParent);
    m_list->hide();
    // Qt calls the slots of a signal in the order they were connected, so this has to stay after
    // the connection to AnimateColors.
    connect(m_arrow, &QYkWidget::CheckBox::checkedChanged, this, &GroupCombox::ToggleList);
    connect(m_list, &PopWidget::sigSelectGroupId, this, &GroupCombox::OnPick);
}

GroupCombox::~GroupCombox()
{
    // A list in a popup parent goes with that parent; a top-level one has no other owner.
    if (m_ownsList)
        delete m_list.data();
}

void GroupCombox::SetItemList(const QStringList& items, const QString& currentText)
{
    m_items = items;
    const int n = m_items.size();
    // Two items give 24 * 2 + 20 = 68 and four give 116, while five or more give 92, which is
    // three rows: 24 * 3 + 20.
    m_listHeight = n <= kMaxShownRows ? 24 * n + 20 : kScrolledListHeight;
    if (m_list) {
        m_list->SetFixedHeight(m_listHeight);
        m_list->SetItems(m_items);
    }
    // Without a match the label keeps its text and nothing is emitted; among equal items the first
    // one counts.
    const int current = m_items.indexOf(currentText);
    if (current >= 0) {
        m_label->SetText(m_items.at(current));
        emit sigSelectGroupId(current);
    }
}

void GroupCombox::SetCurrentIndex(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_label->SetText(m_items.at(index));
}

void GroupCombox::SetItemHeight(int px)
{
    if (m_list)
        m_list->SetItemHeight(px);
}

void GroupCombox::SetItemFontSize(int px)
{
    if (m_list)
        m_list->SetItemFontSize(px);
}

void GroupCombox::SetItemTextColor(const QString& colorName)
{
    if (m_list)
        m_list->SetItemTextColor(QColor(colorName));
}

void GroupCombox::SetPopupMargins(int left, int top, int right, int bottom)
{
    if (m_list)
        m_list->SetMargins(left, top, right, bottom);
}

void GroupCombox::SetFontSize(int px)
{
    m_label->SetFontSize(px);
}

void GroupCombox::SetFixedSize(int w, int h)
{
    setFixedSize(w, h);
    if (m_list) {
        // The shadow is taken off on both sides: for a width of 200 and a shadow of 4 the list is
        // given 192.
        const int shadow = m_list->GetShadowWidth();
        m_list->SetFixedSize(w - 2 * shadow, h - 2 * shadow);
    }
}

void GroupCombox::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    SetBorder(color.name(QColor::HexArgb), 1);
    emit borderColorChanged();
}

void GroupCombox::setTextColor(const QColor& color)
{
    m_textColor = color;
    emit textColorChanged();
}

void GroupCombox::HideComboPopup()
{
    // Clicks the arrow rather than hiding the list, so that both slots run. The check is needed
    // because a click on a closed chooser would open it.
    if (m_arrow->IsChecked())
        m_arrow->click();
}

void GroupCombox::hideEvent(QHideEvent* event)
{
    // The list is not a child of the chooser, so it would otherwise stay on screen after the
    // chooser is gone from view.
    HideComboPopup();
    Widget::hideEvent(event);
}

void GroupCombox::AnimateColors()
{
    const bool open = m_arrow->IsChecked();
    AnimateTo(m_borderAnimation, open ? m_openBorder : m_closedBorder);
    AnimateTo(m_textAnimation, open ? m_openText : m_closedText);
}

void GroupCombox::ToggleList()
{
    if (!m_list)
        return;
    if (!m_arrow->IsChecked()) {
        m_list->hide();
        return;
    }
    // Taken at each opening, so the list follows a chooser that was resized in between.
    m_list->setFixedWidth(width());
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // A child list is placed in its parent's coordinates, a window in screen coordinates. With the
    // chooser at (300, 200) on screen and the parent at (100, 100), the child goes to (200, 144)
    // and the window to (300, 252).
    const QPoint at = m_popupParent ? m_popupParent->mapFromGlobal(topLeft + QPoint(0, kDropInParent))
                                    : topLeft + QPoint(0, kDropAsWindow);
    m_list->move(at);
    m_list->show();
    // Otherwise siblings created later in the popup parent could cover the list.
    m_list->raise();
}

void GroupCombox::OnPick(int id)
{
    // The list is closed before the signal, so listeners find it shut. The label follows only a
    // pick from an open list with a valid index, but the id is emitted in either case.
    if (m_arrow->IsChecked()) {
        m_arrow->click();
        if (id >= 0 && id < m_items.size())
            m_label->SetText(m_items.at(id));
    }
    emit sigSelectGroupId(id);
}
