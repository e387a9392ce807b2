#pragma once

#include <QPixmap>
#include <QSize>

#include <array>

namespace QYkWidget {

// One image of an image button: the four state frames cut from a strip
// (normal, entered, pressed, disabled, left to right).
struct ImageFrames
{
    // Frame width is the strip width / 4; columns beyond four frames are dropped.
    static ImageFrames FromStrip(const QPixmap& strip);

    QSize Size() const { return QSize(width, height); }

    std::array<QPixmap, 4> frames;
    int width = 20;
    int height = 20;
};

}  // namespace QYkWidget
