#pragma once

#include <QColor>
#include <QWidget>

// A toast: a dark rounded box with one line of text that sizes itself to the text, stays centred
// in its parent while shown, and hides itself after its duration. GUI thread only.
class TextHintWidget : public QWidget
{
    Q_OBJECT
    // What the box says, for accessibility and the test hook.
    Q_PROPERTY(QString text READ GetText)

public:
    TextHintWidget(QString text, int fontSize, QWidget* parent);

    // Shows the hint for the full duration, also when it is already shown.
    void ShowHint();
    // Hides at once, without sigHide().
    void HideHint();
    void SetText(QString text);
    QString GetText() const { return m_text; }
    void SetTextColor(QColor c);
    // Alpha of the box colour, 0.0 to 1.0.
    void SetOpacity(double o);
    void SetFontSize(int px);
    // These three take effect at the next paint or the next ShowHint().
    void SetBackgroundColor(const QString& colorName);
    void SetRadius(int r);
    void SetDuration(int ms);

signals:
    // The time ran out and the hint hid itself.
    void sigHide();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_radius = 8;
    int m_fontSize;
    int m_timerId = 0;
    int m_duration = 1000;
    QString m_backgroundColorName = QStringLiteral("#af000000");
    double m_opacity = 1.0;
    QColor m_textColor{QStringLiteral("#FFFFFF")};
    QString m_text;
};
