/*
 * Shows one block of day tiles per month in a scrolled panel, with a column count worked out from
 * the widget's width. SetDateList discards the old panel and builds a new one, while resizeEvent
 * keeps the panel and adjusts its width and height.
 */
#include "CloudDateWidget.h"

#include "CloudGridGeometry.h"
#include "DateItemWidget.h"

#include "widgets/ScrollArea.h"
#include "widgets/Widget.h"

#include <QResizeEvent>
#include <QVBoxLayout>

CloudDateWidget::CloudDateWidget(QWidget* parent)
    : QWidget(parent)
{
    RegisterRecordingMetaTypes();
    setMouseTracking(true);
    m_scrollArea = new ScrollArea(this);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's height follows the property through its own change signal. Before the first
    // SetDateList there is no panel, hence the check.
    connect(this, &CloudDateWidget::scrollAreaHeightChanged, this, [this] {
        if (m_panel)
            m_panel->setFixedHeight(m_scrollAreaHeight);
    });
}

void CloudDateWidget::setScrollAreaHeight(int height)
{
    m_scrollAreaHeight = height;
    emit scrollAreaHeightChanged();
}

void CloudDateWidget::setDateList(const QList<Month>& list)
{
    m_dateList = list;
    emit dateListChanged();
}

void CloudDateWidget::SetDateList(const QList<Month>& months)
{
    m_dateList = months;
    m_columns = m_rows = 0;
    // takeWidget gives up ownership, so the old panel can be deleted here along with its blocks
    // and their connections. On the first call it returns null, and deleting null does nothing.
    delete m_scrollArea->takeWidget();

    m_panel = new QYkWidget::Widget();
    m_panel->SetRadius(0);
    m_panel->setFixedWidth(m_width);
    m_panel->SetBackgroundColor(QStringLiteral("#ffffff"));
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);
    m_scrollArea->setWidget(m_panel);
    connect(this, &CloudDateWidget::sigResizeWidth, m_panel, &QWidget::setFixedWidth);

    m_columns = CloudGrid::Columns(m_width);
    m_panelLayout->addSpacing(CloudGrid::kDateGridTop);
    int height = CloudGrid::kDateGridTop;
    for (const Month& month : m_dateList) {
        m_rows = CloudGrid::Rows(month.days.size(), m_columns);
        auto* block = new DateItemWidget(month.month, m_columns, m_rows, m_panel);
        block->setFixedHeight(CloudGrid::DateBlockHeight(m_rows));
        block->SetDays(month.days);
        // A click in one block goes up to this widget's sigClick and from there to OtherMonthClick
        // of every block, the clicked one included.
        connect(this, &CloudDateWidget::sigClick, block, &DateItemWidget::OtherMonthClick);
        connect(block, &DateItemWidget::sigShowVideoList, this, &CloudDateWidget::sigShowVideoList);
        connect(block, &DateItemWidget::sigClick, this, &CloudDateWidget::sigClick);
        m_panelLayout->addWidget(block);
        height += CloudGrid::DateBlockHeight(m_rows);
    }
    m_panelLayout->addStretch();
    setScrollAreaHeight(height);
}

void CloudDateWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_width = event->size().width();
    // Placed rather than fixed in a layout, so the grid can narrow again.
    m_scrollArea->setGeometry(0, 0, m_width - 2, event->size().height());
    emit sigResizeWidth(m_width);
    m_columns = CloudGrid::Columns(m_width);
    // The same sum as in SetDateList; keep the two in step, or the panel will no longer fit its
    // blocks.
    int height = CloudGrid::kDateGridTop;
    for (const Month& month : m_dateList)
        height += CloudGrid::DateBlockHeight(CloudGrid::Rows(month.days.size(), m_columns));
    if (m_panel)
        m_panel->setFixedHeight(height);
}
