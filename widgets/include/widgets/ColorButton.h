#pragma once

#include "widgets/ButtonColors.h"

#include <QPushButton>

#include <array>

class QPainter;
class QPropertyAnimation;

namespace QYkWidget {

// The part that TButton and ITButton share: a painted push button whose box, outline and text
// colours follow its state (normal, entered, pressed, disabled) over 100 ms animations.
// GUI thread only.
class ColorButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor boxColor READ boxColor WRITE setBoxColor NOTIFY boxColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)

public:
    // A flat button shows no box, an outline and the flat-text colours.
    void SetFlat(bool flat, bool animate);
    void SetDisabled(bool disabled, bool animate);
    // Applies the new colours at once.
    void SetColors(const ButtonColors& colors);
    void SetRadius(int r);
    void SetFontSize(int px);
    // Painting fixes the width to the content plus padding on both sides.
    void SetAutoWidth(bool on, int padding);
    bool IsFlat() const { return m_flat; }

    QColor boxColor() const { return m_boxColor; }
    void setBoxColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

signals:
    void boxColorChanged();
    void borderColorChanged();
    void textColorChanged();

protected:
    ColorButton(const QString& text, const ButtonColors& colors, QWidget* parent);

    // Moves the three colours to the targets of the current state.
    virtual void UpdateColors(bool animate);
    // Whether the outline shows in the current look.
    virtual bool BorderShown() const { return m_flat; }

    int State() const;
    QFont TextFont() const;
    // The rounded box in boxColor, one radius per corner.
    void PaintBox(QPainter& painter) const;
    // The outline in borderColor with a pen of penWidth on the half-pixel rectangle.
    void PaintOutline(QPainter& painter, int penWidth) const;
    // Fixes the width to contentWidth plus the padding when auto width is on.
    void FitAutoWidth(int contentWidth);
    void SetPressed(bool pressed);

    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    bool m_autoWidth = false;
    int m_autoWidthPadding = 0;

private:
    bool m_flat = false;
    bool m_hovered = false;
    bool m_pressed = false;
    int m_fontSize = 14;
    ButtonColors m_colors;
    std::array<int, 4> m_radii{{8, 8, 8, 8}};
    QColor m_boxColor;
    QColor m_borderColor;
    QColor m_textColor;
    QPropertyAnimation* m_boxAnimation;
    QPropertyAnimation* m_borderAnimation;
    QPropertyAnimation* m_textAnimation;
};

}  // namespace QYkWidget
