#pragma once

#include "widgets/ColorButton.h"

namespace QYkWidget {

// A text button with a rounded box, an outline and text, each coloured per state.
// GUI thread only.
class TButton : public ColorButton
{
    Q_OBJECT

public:
    explicit TButton(const QString& text, QWidget* parent = nullptr);

    static const ButtonColors& DefaultColors();
    // The link look: no box, no outline, blue text.
    static const ButtonColors& PresetColors();

    void SetAlignment(int flags);
    void SetBorderWidth(int w);
    // Shifts the text rectangle to the right by x pixels.
    void SetTextOffset(int x);
    // A line in the text colour along the bottom edge.
    void SetUnderline(bool on);
    // Painting fixes width and height to the text's size plus margin on every side.
    void SetAutoSize(bool on, int margin);

signals:
    // On every mouse press; a double click is not a press.
    void sigPressed();
    void sigResized();
    void sigMove();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_alignment = Qt::AlignCenter;
    int m_textOffset = 0;
    int m_borderWidth = 1;
    bool m_underline = false;
    bool m_autoSize = false;
    int m_autoSizeMargin = 0;
};

}  // namespace QYkWidget
