#pragma once

#include <QWidget>

// A thin 216 x 6 bar: a blue fill on a grey track. Frequent small steps do not repaint it.
// GUI thread only.
class ProgressBar : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // Repaints at the maximum, otherwise only once the fill has grown by 5 pixels or more.
    void SetValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 FillWidth() const;

    int m_value = 0;
    int m_maximum;
    qint64 m_paintedWidth = 0;
};
