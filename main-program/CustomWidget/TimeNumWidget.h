#pragma once

#include "widgets/InputColors.h"
#include "widgets/Widget.h"

#include <QString>

namespace QYkWidget {
class IButton;
class TextInput;
}  // namespace QYkWidget

// A two-digit field for an hour (limit 24) or a minute (limit 60), changed by its up and down
// buttons, the mouse wheel or typing. The value stays within 0 .. limit - 1. GUI thread only.
class TimeNumWidget : public QYkWidget::Widget
{
    Q_OBJECT

public:
    TimeNumWidget(int limit, QWidget* parent = nullptr);

    int Value() const { return m_value; }
    // The value as the field shows it: two digits, so 7 is "07".
    static QString TwoDigits(int value);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void StepUp();
    void StepDown();
    // Shows the value with two digits and gives the input the focus.
    void ShowValue();
    void OnTextChanged(const QString& text);
    void OnFocusChanged();

    const int m_limit;
    int m_value = 0;
    QYkWidget::TextInput* m_input;
    QYkWidget::IButton* m_up;
    QYkWidget::IButton* m_down;
    QYkWidget::InputColors m_normalColors;
    QYkWidget::InputColors m_hoverColors;
};
