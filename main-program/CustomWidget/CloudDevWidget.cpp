/*
 * Puts the painted device rows on a panel in a scroll area and keeps the panel as tall as the list
 * needs. Lists, the selection state and the click lock are handed on to the rows widget, whose
 * choice of a device is sent on as this widget's own signal.
 */
#include "CloudDevWidget.h"

#include "CloudGridGeometry.h"
#include "CloudItemWidget.h"

#include "widgets/ScrollArea.h"

#include <QResizeEvent>
#include <QVBoxLayout>

CloudDevWidget::CloudDevWidget(QWidget* parent)
    : QYkWidget::Widget(parent)
{
    SetRadius(0);
    setFixedWidth(189);
    SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new ScrollArea(this);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_panel = new QYkWidget::Widget();
    m_panel->SetRadius(0);
    m_panel->setFixedSize(188, 533);
    m_panel->SetBackgroundColor(QStringLiteral("#ffffff"));
    m_item = new CloudItemWidget(m_panel);
    m_scrollArea->setWidget(m_panel);
    m_scrollArea->setFixedWidth(m_panel->width());
    column->addWidget(m_scrollArea);

    // Reads the member, so the setter must store the new height before it emits.
    connect(this, &CloudDevWidget::scrollAreaHeightChanged, this,
            [this] { m_panel->setFixedHeight(m_scrollAreaHeight); });
    connect(this, &CloudDevWidget::sigScrollBarShow, m_item, &CloudItemWidget::ScrollBarShow);
    connect(m_item, &CloudItemWidget::sigShowDateList, this, &CloudDevWidget::sigShowDateList);
}

void CloudDevWidget::setScrollAreaHeight(int height)
{
    m_scrollAreaHeight = height;
    emit scrollAreaHeightChanged();
}

void CloudDevWidget::SetDevList(const Device::List& list)
{
    // The panel gets its new height before the rows are replaced; an empty list gives 0.
    setScrollAreaHeight(CloudGrid::kDeviceRowHeight * int(list.size()));
    m_item->SetDevList(list);
}

void CloudDevWidget::SetClickDisabled(bool disabled)
{
    m_item->SetClickDisabled(disabled);
}

void CloudDevWidget::SetSelectState(bool selected)
{
    m_item->SetSelected(selected);
}

void CloudDevWidget::resizeEvent(QResizeEvent* event)
{
    QYkWidget::Widget::resizeEvent(event);
    // True when the rows are taller than the column: 500 against 600 reports true, equal heights
    // false.
    emit sigScrollBarShow(event->size().height() < m_scrollAreaHeight);
}
