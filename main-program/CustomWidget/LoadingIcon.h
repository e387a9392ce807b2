#pragma once

#include <QPropertyAnimation>
#include <QWidget>

// Two concentric blue arcs whose length swings from 0 to 360 degrees and back, 1200 ms each way.
// It animates from construction until it is destroyed. GUI thread only.
class LoadingIcon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int currentAngle READ currentAngle WRITE setCurrentAngle NOTIFY currentAngleChanged)

public:
    explicit LoadingIcon(QWidget* parent = nullptr);

    int currentAngle() const { return m_currentAngle; }
    // Stores and notifies; the animation's own signal repaints.
    void setCurrentAngle(int angle);

signals:
    void currentAngleChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void Swing(int endAngle);

    int m_currentAngle = 0;
    int m_timerId = 0;
    bool m_returning = false;
    QPropertyAnimation m_animation;
};
