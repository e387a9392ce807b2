#pragma once

#include <QWidget>

namespace QYkWidget {
class Text;
}  // namespace QYkWidget

// The login program's toast: a tick and a message on a dark rounded box that hides itself
// after its duration. Not the main program's TextHintWidget. GUI thread only.
class LoginTextHintWidget : public QWidget
{
    Q_OBJECT

public:
    // Starts hidden.
    LoginTextHintWidget(const QString& text, QWidget* parent);

    void SetDuration(int ms) { m_duration = ms; }
    // Shows it for the whole duration, counted again from a repeated call.
    void ShowHint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QYkWidget::Text* m_label;
    QString m_backgroundColor = QStringLiteral("#af000000");
    QString m_textColor = QStringLiteral("#f3f3f3");
    int m_fontSize = 12;
    int m_timerId = 0;
    int m_duration = 1000;
};
