#pragma once

#include <QColor>
#include <QWidget>

#include <array>

namespace QYkWidget {

// A panel that paints a rounded box with one radius per corner, an optional outline and a background
// that fills the whole rectangle under the box. GUI thread only.
class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget* parent = nullptr);

    void SetBackgroundColor(const QString& colorName);
    void SetBoxColor(const QString& colorName);
    void SetBorder(const QString& colorName, int width);
    void SetRadius(int r);
    // Each corner on its own: the two top corners first, then the two bottom corners.
    void SetRadii(int topLeft, int topRight, int bottomLeft, int bottomRight);

signals:
    void visibilityChanged(bool visibility);

protected:
    const QColor& BackgroundColor() const { return m_backgroundColor; }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_borderWidth = 0;
    QColor m_borderColor{Qt::black};
    QColor m_boxColor{Qt::transparent};
    std::array<int, 4> m_radii{{4, 4, 4, 4}};
    QColor m_backgroundColor{Qt::transparent};
};

}  // namespace QYkWidget
