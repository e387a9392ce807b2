#pragma once

#include "widgets/Widget.h"

#include <QDate>
#include <QString>

class CusCalendarWidget;
class TimeWidget;

namespace QYkWidget {
class IButton;
class TButton;
class Text;
}

// The date picker panel with an optional time row. The page keeps it hidden as its child, sets the
// date (and time) before showing it; "确定" reports the choice and hides the panel. GUI thread only.
class CalendarWidget : public QYkWidget::Widget
{
    Q_OBJECT

public:
    explicit CalendarWidget(QWidget* parent = nullptr);

    // Shows the time row (panel 202 x 307) or hides it (202 x 241).
    void SetTimeVisible(bool on);

signals:
    // date as "yyyy-MM-dd", time as "hh:mm:ss" (empty until a time was set).
    void sigSelectDate(QString date, QString time);

public slots:
    // The string becomes the reported date as it is; the grid selects it when it is a valid "yyyy-MM-dd".
    void SetCurDate(QString date);
    void SetCurDate(QDate date);
    void SetCurTime(QString time);

private:
    QWidget* BuildNavigationRow();
    QWidget* BuildTimeRow();
    QWidget* BuildButtonRow();
    void ApplyLanguage();
    void ShowMonth(int year, int month);
    void OnToday();
    void OnSure();

    CusCalendarWidget* m_grid = nullptr;
    TimeWidget* m_timePicker = nullptr;
    QYkWidget::Text* m_monthLabel = nullptr;
    QYkWidget::IButton* m_previousYear = nullptr;
    QYkWidget::IButton* m_previousMonth = nullptr;
    QYkWidget::IButton* m_nextMonth = nullptr;
    QYkWidget::IButton* m_nextYear = nullptr;
    QYkWidget::TButton* m_today = nullptr;
    QYkWidget::TButton* m_sure = nullptr;
    QString m_chosenDate;
    QWidget* m_timeRow = nullptr;
};
