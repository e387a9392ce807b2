#pragma once

#include "SqlSystem.h"
#include "widgets/Widget.h"

#include <QList>

class MessageItemWidget;
class ScrollArea;

// The message centre's narrow column of alarm messages: a scroll area over one painter that
// draws all rows of the page. GUI thread only.
class MessageListWidget : public QYkWidget::Widget
{
    Q_OBJECT
    Q_PROPERTY(int scrollAreaHeight READ scrollAreaHeight WRITE setScrollAreaHeight NOTIFY scrollAreaHeightChanged)

public:
    explicit MessageListWidget(QWidget* parent = nullptr);

    void SetMessageList(const QList<SqlSystem::Message>& list);
    SqlSystem::Message GetCurrentMessage() const;
    void SetCurrentMessage(const SqlSystem::Message& message);
    void ScrollToTop();

    int scrollAreaHeight() const { return m_scrollAreaHeight; }
    void setScrollAreaHeight(int height);

public slots:
    // The picture viewer closed: no row shows as selected any more.
    void AlarmPicViewclosed();

signals:
    void sigShowAlarmPic(int num);
    void sigChangeCheckState(QString time, bool isCheck, int deviceID);
    void sigScrollBarShow();
    void scrollAreaHeightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnScrollAreaHeightChanged();

    ScrollArea* m_scrollArea;
    QYkWidget::Widget* m_content;
    MessageItemWidget* m_painter;
    int m_scrollAreaHeight = 0;
    int m_visibleHeight;
};
