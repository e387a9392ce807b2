#pragma once

#include "widgets/Widget.h"

namespace QYkWidget {

// A one-colour separator, 1 x 1 until stretched along one axis. GUI thread only.
class Line : public Widget
{
    Q_OBJECT

public:
    explicit Line(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    // Lets the line grow in width (up to 10000) while staying one pixel high.
    void SetHorizontal();
    // Lets the line grow in height (up to 10000) while staying one pixel wide.
    void SetVertical();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

}  // namespace QYkWidget
