#pragma once

#include "RecordingMetaTypes.h"
#include "widgets/Widget.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class ScrollArea;

// The cloud date grid: one block per month with a tile for every day that has recordings. GUI
// thread only.
class CloudDateWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int scrollAreaHeight READ scrollAreaHeight WRITE setScrollAreaHeight NOTIFY scrollAreaHeightChanged)
    Q_PROPERTY(QList<Month> dateList READ dateList WRITE setDateList NOTIFY dateListChanged)

public:
    explicit CloudDateWidget(QWidget* parent = nullptr);

    int scrollAreaHeight() const { return m_scrollAreaHeight; }
    void setScrollAreaHeight(int height);
    QList<Month> dateList() const { return m_dateList; }
    // Assigns only; SetDateList rebuilds.
    void setDateList(const QList<Month>& list);

    // Replaces every block.
    void SetDateList(const QList<Month>& months);

    int Columns() const { return m_columns; }
    QWidget* Panel() const { return m_panel; }

signals:
    void scrollAreaHeightChanged();
    void sigShowVideoList(QString& date);
    void sigResizeWidth(int width);
    void sigClick(QString month);
    void dateListChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_width = 0;
    int m_columns = 0;
    int m_rows = 0;
    ScrollArea* m_scrollArea = nullptr;
    QPointer<QYkWidget::Widget> m_panel;
    QVBoxLayout* m_panelLayout = nullptr;
    QList<Month> m_dateList;
    int m_scrollAreaHeight = 0;
};
