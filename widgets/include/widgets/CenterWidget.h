#pragma once

#include <QWidget>

namespace QYkWidget {

class Window;

// The content panel of a Window: paints the soft shadow rings around the content area and the
// content background. The window sets its fields. GUI thread only.
class CenterWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CenterWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class Window;

    QString m_colorName = QStringLiteral("#00000000");
    int m_radius = 0;
    int m_shadowWidth = 10;
    bool m_noBackground = false;
};

}  // namespace QYkWidget
