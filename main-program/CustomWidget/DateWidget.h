#pragma once

#include "widgets/Widget.h"

namespace QYkWidget {
class Text;
}

// A date box of the alarm search window: a date and a time in a rounded frame; a press reports
// itself so the window can open its calendar. GUI thread only.
class DateWidget : public QYkWidget::Widget
{
    Q_OBJECT

public:
    DateWidget(QString date, QString time, QWidget* parent = nullptr);

    void SetDate(QString date);
    void SetTime(QString time);
    QString Date() const;
    QString Time() const;
    // The frame's colour: "#999999" at rest, "#4C84FF" while its calendar is open.
    void SetBorderColor(const QString& color);
    QString BorderColor() const { return m_borderColor; }

signals:
    void sigPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QYkWidget::Text* m_date = nullptr;
    QYkWidget::Text* m_time = nullptr;
    QString m_borderColor;
};
