/*
 * Shows a date and a time at the two ends of a small rounded box and turns a mouse press into a
 * signal. The two labels are the only storage: the setters write a label's text and the getters
 * read it back, so nothing here parses or checks the strings.
 */
#include "DateWidget.h"

#include "widgets/FSItem.h"
#include "widgets/HBLayout.h"
#include "widgets/HSItem.h"
#include "widgets/Text.h"

#include <QMouseEvent>

namespace {

QYkWidget::Text* MakeText(const QString& text, QWidget* parent)
{
    auto* label = new QYkWidget::Text(text, parent);
    label->SetFontSize(12);
    label->SetColor(QColor("#999999"));
    return label;
}

}  // namespace

DateWidget::DateWidget(QString date, QString time, QWidget* parent) : QYkWidget::Widget(parent)
{
    setFixedSize(150, 36);
    SetBackgroundColor(QStringLiteral("#ffffff"));
    SetRadius(8);
    SetBorderColor(QStringLiteral("#999999"));
    m_date = MakeText(date, this);
    m_time = MakeText(time, this);
    auto* row = new QYkWidget::HBLayout(this);
    row->addItem(new QYkWidget::HSItem(12));
    row->addWidget(m_date, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::FSItem);
    row->addWidget(m_time, 0, Qt::AlignVCenter);
    row->addItem(new QYkWidget::HSItem(12));
}

void DateWidget::SetDate(QString date)
{
    m_date->SetText(date);
}

void DateWidget::SetTime(QString time)
{
    m_time->SetText(time);
}

QString DateWidget::Date() const
{
    return m_date->GetText();
}

QString DateWidget::Time() const
{
    return m_time->GetText();
}

// Keeps the colour for BorderColor() besides passing it on as a border of width 1, then asks for a
// repaint.
void DateWidget::SetBorderColor(const QString& color)
{
    m_borderColor = color;
    SetBorder(color, 1);
    update();
}

void DateWidget::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so the window's own press (which closes the calendars) does not follow.
    event->accept();
    emit sigPressed();
}
