/*
 * Puts a painted tile column in a scroll area that moves only vertically, and keeps the two in
 * step. SetList works out the column height, signals it so that the content widget is resized,
 * then hands the files and the scroll position to the item. From then on scroll moves shift the
 * item's drawing window, and a resize of this widget changes that window's height.
 */
#include "FileList.h"

#include "widgets/ScrollArea.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

FileList::FileList(FileListItem* item, QWidget* parent) : QYkWidget::Widget(parent), m_item(item)
{
    setFixedWidth(FileListItem::kWidth);
    SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_area = new ScrollArea(this);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFixedWidth(188);
    m_content = new QYkWidget::Widget;
    m_content->setFixedSize(188, 0);
    m_content->SetBackgroundColor(QStringLiteral("#ffffff"));
    auto* contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(m_item);
    contentLayout->addStretch();
    m_area->setWidget(m_content);
    layout->addWidget(m_area);
    connect(m_item, &FileListItem::sigShowMenu, this, &FileList::sigShowMenu);
    connect(this, &FileList::scrollAreaHeightChanged, this, &FileList::OnScrollAreaHeightChanged);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this, &FileList::OnScrolled);
}

void FileList::SetList(const QList<QFileInfo>& list)
{
    m_scrollAreaHeight = FileListItem::HeightFor(list.size());
    emit scrollAreaHeightChanged();
    // The scroll value is read last, after the height slot has run within the emit: shorter
    // content can pull the scroll bar back.
    m_item->SetFiles(list, m_area->verticalScrollBar()->value());
}

void FileList::OnScrollAreaHeightChanged()
{
    m_content->setFixedHeight(m_scrollAreaHeight);
    if (m_scrollAreaHeight <= m_item->VisibleHeight())
        OnScrolled(m_area->verticalScrollBar()->value());
}

void FileList::OnScrolled(int value)
{
    m_item->DrawRectChange(0, value);
}

void FileList::resizeEvent(QResizeEvent* event)
{
    QYkWidget::Widget::resizeEvent(event);
    m_item->SetDrawH(event->size().height());
}
