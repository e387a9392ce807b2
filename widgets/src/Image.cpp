#include "widgets/Image.h"

#include "widgets/OffscreenPainter.h"

#include <QTransform>

namespace QYkWidget {

Image::Image(QWidget* parent) : Widget(parent) {}

void Image::SetImage(const QString& path)
{
    // Through the pixmap cache: the same icons are set on every window of a grid.
    m_pixmap = QPixmap(path);
    update();
}

void Image::SetPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    update();
}

void Image::Rotate(int degrees)
{
    m_pixmap = m_pixmap.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    // Without smooth transformation: a picture of another size is scaled the fast way.
    OffscreenPainter offscreen(this, BackgroundColor(), {});
    if (m_pixmap.isNull())
        return;
    if (m_pixmap.size() == size())
        offscreen->drawPixmap(0, 0, m_pixmap);
    else
        offscreen->drawPixmap(rect(), m_pixmap);
}

}  // namespace QYkWidget
