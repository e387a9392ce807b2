#pragma once

#include <QColor>
#include <QWidget>

namespace QYkWidget {
class Image;
class Text;
}  // namespace QYkWidget

// The main program's notice bubble: an icon and one line of white text in a dark rounded box,
// laid over the page that raised it. It hides itself when its time is up and stays a child of
// that page; closing it deletes it. The caller positions it. GUI thread only.
class AddDevHint : public QWidget
{
    Q_OBJECT

public:
    explicit AddDevHint(QWidget* parent);

    // A picture that cannot be loaded leaves an empty icon of no size.
    void SetHint(QString iconPath, QString text);
    void SetText(QString text);
    // Applies to the next ShowHint().
    void SetDuration(int ms);
    void SetTextColor(QColor color);
    void SetBackgroundColor(QColor color);
    // Shows and raises the bubble for the full duration, also when it is already shown.
    void ShowHint();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Icon width + text width + 32 by icon height + 16.
    void FitTo(int textWidth);

    QYkWidget::Image* m_icon;
    QYkWidget::Text* m_text;
    QColor m_textColor{QStringLiteral("#FFFFFF")};
    QColor m_backgroundColor{QStringLiteral("#af000000")};
    int m_width = 0;
    int m_height = 0;
    int m_timerId = 0;
    int m_duration = 1000;
};
