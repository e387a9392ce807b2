#pragma once
// Transparent overlay that GLYuvWidget lays over the video to draw guide graphics with
// QPainter: a black mask outside the fisheye circle, the circle's outline, centre lines
// and cross, the circle's bounding square, the picture's rectangle and a text box.
// It only stores what its owner sets and paints it; every setter repaints.
#include <QRect>
#include <QString>
#include <QWidget>

class PaintArea : public QWidget
{
    Q_OBJECT

public:
    // GUI thread, as every method here.
    explicit PaintArea(QWidget* parent);

    // Black outside the circle rectangle's ellipse.
    void SetMask(bool enable);
    // Outline of the circle (ignored while the mask is on).
    void SetDrawCircle(bool enable);
    // Guide lines and rectangles around the circle.
    void SetAssistLine(bool enable);
    // Bounding square of the fisheye circle, in overlay pixels.
    void SetCircleRect(const QRect& rect);
    // Rectangle that the picture occupies, in overlay pixels.
    void SetViewRect(const QRect& rect);
    // Text in a translucent box at the top left corner.
    void SetDebugText(bool show, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMask(QPainter& painter);
    void paintCircle(QPainter& painter);
    void paintText(QPainter& painter);

    QRect m_circleRect;
    bool m_mask = false;
    bool m_drawCircle = false;
    bool m_assistLine = false;
    QRect m_viewRect;
    bool m_showText = false;
    QString m_text;
};
