/*
 * Builds a fixed 66 px tile and keeps its look in step with its state. setState() stores the value
 * and emits stateChanged, and ShowState(), connected to that signal in the constructor, sets box
 * colour and cursor from m_state. Mouse events only send the name out; the tile does not select
 * itself.
 */
#include "CustomLayoutItem.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/Image.h"
#include "widgets/Text.h"
#include "widgets/VBLayout.h"
#include "widgets/VSItem.h"

CustomLayoutItem::CustomLayoutItem(QWidget* parent) : Widget(parent), m_label(new QYkWidget::Text(this))
{
    setFixedSize(66, 66);
    SetRadius(4);
    SetBoxColor(QStringLiteral("#FFFFFF"));

    auto* icon = new QYkWidget::Image(this);
    icon->setFixedSize(28, 28);
    icon->SetImage(QStringLiteral(":/UI/previewing_icon_custom.png"));
    auto* iconRow = new QYkWidget::HBLayout();
    iconRow->addItem(new QYkWidget::FSItem());
    iconRow->addWidget(icon);
    iconRow->addItem(new QYkWidget::FSItem());

    m_label->SetFontSize(14);
    m_label->SetColor(QColor(QStringLiteral("#666666")));
    m_label->SetNoAutoWidth(true);

    auto* column = new QYkWidget::VBLayout();
    column->addItem(new QYkWidget::VSItem(10));
    column->addLayout(iconRow);
    column->addItem(new QYkWidget::VSItem(7));
    column->addWidget(m_label);
    column->addItem(new QYkWidget::FSItem());
    setLayout(column);

    setCursor(Qt::PointingHandCursor);
    connect(this, &CustomLayoutItem::stateChanged, this, &CustomLayoutItem::ShowState);
}

void CustomLayoutItem::SetName(const QString& name)
{
    m_name = name;
    m_label->SetText(name);
}

void CustomLayoutItem::setState(State state)
{
    // The value is stored before the signal goes out, because ShowState() reads m_state and gets
    // no argument.
    m_state = state;
    emit stateChanged();
}

void CustomLayoutItem::mouseReleaseEvent(QMouseEvent* event)
{
    // The signal precedes the base handler, which still works on this tile, so a directly
    // connected slot must not delete it.
    emit clicked(m_name);
    Widget::mouseReleaseEvent(event);
}

void CustomLayoutItem::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked(m_name);
}

void CustomLayoutItem::ShowState()
{
    const bool selected = m_state == Selected;
    SetBoxColor(selected ? QStringLiteral("#E5F2FF") : QStringLiteral("#FFFFFF"));
    setCursor(selected ? Qt::ArrowCursor : Qt::PointingHandCursor);
}
