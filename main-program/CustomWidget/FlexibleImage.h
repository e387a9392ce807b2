#pragma once

#include "widgets/Image.h"

#include <QPoint>

// The picture panel of the alarm picture viewer. It asks its owner to zoom on a wheel turn and
// reports how far a left-button drag has moved from the press; the owner zooms and moves it.
// GUI thread only.
class FlexibleImage : public QYkWidget::Image
{
    Q_OBJECT

public:
    explicit FlexibleImage(QWidget* parent);

signals:
    void sigToBig();
    void sigToLittle();
    // The pointer's offset from the press point, in pixels.
    void sigMouseMove(int x, int y);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_dragging = false;
    QPoint m_pressPoint;
};
