#pragma once

#include "widgets/InputColors.h"
#include "widgets/Widget.h"

#include <QMap>
#include <QString>

namespace QYkWidget {
class TextInput;
}

// Hours, minutes and seconds as three two-digit fields, turned by the mouse wheel over the field
// the pointer last entered. GUI thread only.
class TimeWidget : public QYkWidget::Widget
{
    Q_OBJECT

public:
    explicit TimeWidget(QWidget* parent = nullptr);

    // "hh:mm:ss" as last built from the three values; empty until a value or SetCurTime set it.
    QString GetCurTime() const { return m_time; }
    // Digits typed into the fields become their values (hours 0..23, minutes and seconds 0..59).
    // Done when a field loses the focus; the panel's OK calls it for a field that still has it.
    void ApplyTypedValues();

public slots:
    void SetCurTime(QString time);

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    void ApplyTypedValue(int key);
    void RebuildTime();
    void ShowValue(int key);

    QMap<int, QYkWidget::TextInput*> m_fields;
    QMap<int, int> m_values;
    int m_activeField = 0;
    QString m_time;
    QYkWidget::InputColors m_normalColors;
    QYkWidget::InputColors m_activeColors;
};
