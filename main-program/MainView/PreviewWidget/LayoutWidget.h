#pragma once

#include "widgets/Widget.h"

class QPropertyAnimation;

// One square cell of the custom-layout editor's grid: a light face with a grey hairline, and a blue
// frame that fades in over 50 ms while the cell is selected. It keeps the editor's merged mark and
// reports presses; it accepts no mouse event, so presses and moves go on to the grid under it.
// GUI thread only.
class LayoutWidget : public QYkWidget::Widget
{
    Q_OBJECT
    // Writing either property always notifies, also with the value it already has.
    Q_PROPERTY(bool isFocus READ isFocus WRITE setIsFocus NOTIFY isFocusChanged)
    Q_PROPERTY(double borderOpacity READ borderOpacity WRITE setBorderOpacity NOTIFY borderOpacityChanged)

public:
    explicit LayoutWidget(QWidget* parent);

    bool IsMerged() const { return m_merged; }
    void SetMerged(bool merged) { m_merged = merged; }

    bool isFocus() const { return m_isFocus; }
    void setIsFocus(bool focus);
    double borderOpacity() const { return m_borderOpacity; }
    void setBorderOpacity(double opacity);

signals:
    void isFocusChanged();
    void borderOpacityChanged();
    // Every press on the cell, any button.
    void sigPressed();
    // Declared for the editor's drag handler; the editor selects by pointer position instead, so
    // no cell emits it.
    void sigMove();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FadeFrame();

    bool m_isFocus = false;
    double m_borderOpacity = 0.0;
    bool m_merged = false;
    QPropertyAnimation* m_frameAnimation;
};
