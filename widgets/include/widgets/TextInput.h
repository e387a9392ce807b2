#pragma once

#include "widgets/InputColors.h"

#include <QLineEdit>

class QPropertyAnimation;

namespace QYkWidget {

// A single-line input with a rounded outline that turns to the active colour while hovered or
// focused. GUI thread only.
class TextInput : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool hasMouse READ hasMouse WRITE setHasMouse NOTIFY hasMouseChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)

public:
    explicit TextInput(QWidget* parent = nullptr);

    // The colours new inputs start with.
    static const InputColors& DefaultColors();
    // Replaces the defaults for inputs built afterwards; a program calls it once at start
    // (the login program's inputs draw no outline of their own).
    static void SetDefaultColors(const InputColors& colors);

    // Applies the colours at once, without animation.
    void SetColors(const InputColors& colors);
    void SetRadius(int r);
    void SetFontSize(int px);
    // Text padding: top 0, right, bottom 1, left, in pixels.
    void SetPadding(int px);
    void SetPadding(int left, int right);
    void UpdateBorderColor(bool animate);

    bool hasMouse() const { return m_hasMouse; }
    void setHasMouse(bool on);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

signals:
    void hasMouseChanged();
    void hasFocusChanged();
    void sigEnter();
    void sigLeave();
    void borderColorChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor TargetBorderColor() const;

    bool m_hasMouse = false;
    InputColors m_colors;
    int m_fontSize = 14;
    int m_radius = 8;
    QColor m_borderColor;
    QPropertyAnimation* m_borderAnimation;
};

}  // namespace QYkWidget
