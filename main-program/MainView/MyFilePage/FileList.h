#pragma once
// A saved-files list: a 189 px column whose scroll area holds one painted FileListItem. The
// item's drawing window follows the scroll bar. GUI thread only.
#include "FileListItem.h"
#include "widgets/Widget.h"

class ScrollArea;

class FileList : public QYkWidget::Widget {
    Q_OBJECT
    Q_PROPERTY(int scrollAreaHeight READ scrollAreaHeight NOTIFY scrollAreaHeightChanged)
public:
    void SetList(const QList<QFileInfo>& list);
    int scrollAreaHeight() const { return m_scrollAreaHeight; }
    FileListItem* Item() const { return m_item; }
    ScrollArea* Area() const { return m_area; }

signals:
    void scrollAreaHeightChanged();
    void sigShowMenu(QPoint point, int curRow);

protected:
    // Takes ownership of item.
    FileList(FileListItem* item, QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnScrollAreaHeightChanged();
    void OnScrolled(int value);

    FileListItem* m_item;
    ScrollArea* m_area = nullptr;
    QYkWidget::Widget* m_content = nullptr;
    int m_scrollAreaHeight = 0;
};
