#pragma once

#include "widgets/Window.h"

#include <QString>

class QBoxLayout;
class TimeNumWidget;

// The dialog that picks one daily alarm period, a start and an end time of day. It only hands the
// period back as "hh:mm-hh:mm"; the end may lie before the start (over midnight). GUI thread only.
class AddAlarmTimeView : public QYkWidget::Window
{
    Q_OBJECT

public:
    explicit AddAlarmTimeView(QWidget* parent = nullptr);

signals:
    // The chosen period, emitted on OK just before the dialog closes.
    void sigAddTime(QString& time);

private:
    // One row: label, hour field, "时", minute field, "分", centred.
    void AddTimeRow(QBoxLayout* column, const QString& label, TimeNumWidget* hour, TimeNumWidget* minute);
    void OnOk();

    TimeNumWidget* m_startHour;
    TimeNumWidget* m_startMinute;
    TimeNumWidget* m_endHour;
    TimeNumWidget* m_endMinute;
};
