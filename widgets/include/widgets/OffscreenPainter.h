#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QRect>

class QWidget;

namespace QYkWidget {

// How every toolkit widget paints: into an off-screen pixmap of the part of the widget that the
// paint event covers, which is copied onto the widget in one step when this goes out of scope.
// The painter works in the widget's coordinates. Use it inside paintEvent only.
class OffscreenPainter
{
public:
    explicit OffscreenPainter(QWidget* widget, const QColor& fill = Qt::transparent,
                              QPainter::RenderHints hints = QPainter::TextAntialiasing | QPainter::Antialiasing
                                  | QPainter::SmoothPixmapTransform);
    ~OffscreenPainter();

    OffscreenPainter(const OffscreenPainter&) = delete;
    OffscreenPainter& operator=(const OffscreenPainter&) = delete;

    QPainter& painter() { return m_painter; }
    QPainter* operator->() { return &m_painter; }

private:
    QWidget* m_widget;
    QRect m_exposed;
    QPixmap m_pixmap;
    QPainter m_painter;
};

}  // namespace QYkWidget
