/*
 * Wraps the painter in a scroll area and keeps three things in step: the content's height, the
 * scroll bar and the part the painter shows. A new list first sets the content height, whose
 * change signal runs OnScrollAreaHeightChanged at once, and then reaches the painter. Scrolling
 * and resizing go to the painter as changes of its draw rect, and its signals are passed on
 * unchanged.
 */
#include "MessageListWidget.h"

#include "MessageItemWidget.h"
#include "widgets/ScrollArea.h"
#include "widgets/VBLayout.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace {
constexpr int kContentWidth = 188;
}

MessageListWidget::MessageListWidget(QWidget* parent)
    : Widget(parent),
      m_scrollArea(new ScrollArea(this)),
      m_content(new QYkWidget::Widget()),
      m_painter(new MessageItemWidget()),
      m_visibleHeight(MessageItemWidget::kDefaultVisibleHeight)
{
    SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* column = new QYkWidget::VBLayout(this);
    column->addWidget(m_scrollArea);

    m_content->setFixedWidth(kContentWidth);
    m_content->SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* contentColumn = new QYkWidget::VBLayout(m_content);
    contentColumn->addWidget(m_painter);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(m_content);
    m_scrollArea->setFixedWidth(kContentWidth);

    connect(this, &MessageListWidget::scrollAreaHeightChanged, this, &MessageListWidget::OnScrollAreaHeightChanged);
    // A lambda, because the painter's slot is overloaded and also needs the x position.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, m_painter,
            [this](int value) { m_painter->DrawRectChange(0, value); });
    connect(this, &MessageListWidget::sigScrollBarShow, m_painter, &MessageItemWidget::ScrollBarShow);
    connect(m_painter, &MessageItemWidget::sigChangeCheckState, this, &MessageListWidget::sigChangeCheckState);
    connect(m_painter, &MessageItemWidget::sigShowAlarmPic, this, &MessageListWidget::sigShowAlarmPic);
}

void MessageListWidget::setScrollAreaHeight(int height)
{
    m_scrollAreaHeight = height;
    emit scrollAreaHeightChanged();
}

void MessageListWidget::OnScrollAreaHeightChanged()
{
    m_content->setFixedHeight(m_scrollAreaHeight);
    // All rows fit: 5 rows are 350 px, less than 580, so the frames get the wide form. With 20
    // rows (1400 px) they leave room for the scroll bar.
    if (m_visibleHeight > m_scrollAreaHeight) {
        m_painter->SetRowWidth(MessageItemWidget::kRowWidthFit);
        m_painter->DrawRectChange(0, m_scrollArea->verticalScrollBar()->value());
    } else {
        m_painter->SetRowWidth(MessageItemWidget::kRowWidthScrolled);
    }
}

// The order matters: a shorter content can pull the scroll bar back, so its value is read after
// the height is set, and the painter needs that value before it builds its draw rect from the
// list.
void MessageListWidget::SetMessageList(const QList<SqlSystem::Message>& list)
{
    setScrollAreaHeight(MessageItemWidget::kRowHeight * list.size());
    m_painter->SetScrollValue(m_scrollArea->verticalScrollBar()->value());
    m_painter->SetMessageList(list);
}

SqlSystem::Message MessageListWidget::GetCurrentMessage() const
{
    return m_painter->CurrentMessage();
}

void MessageListWidget::SetCurrentMessage(const SqlSystem::Message& message)
{
    m_painter->SetCurrentMessage(message);
}

void MessageListWidget::ScrollToTop()
{
    // The draw rect follows through valueChanged.
    m_scrollArea->verticalScrollBar()->setValue(0);
}

void MessageListWidget::AlarmPicViewclosed()
{
    m_painter->SetSelectionShown(false);
}

void MessageListWidget::resizeEvent(QResizeEvent* event)
{
    const int h = event->size().height();
    // Only a content taller than the new height needs a new visible part.
    if (m_scrollAreaHeight > h) {
        m_visibleHeight = h;
        m_painter->SetDrawH(h);
        emit sigScrollBarShow();
    }
    Widget::resizeEvent(event);
}
