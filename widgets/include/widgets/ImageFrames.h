#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

#include <array>

namespace QYkWidget {

// One image of an image button: the four state frames cut from a strip
// (normal, entered, pressed, disabled, left to right).
struct ImageFrames
{
    // Frame width is the strip width / 4; columns beyond four frames are dropped.
    static ImageFrames FromStrip(const QPixmap& strip);
    // The strip in an image file; a file that cannot be read gives null frames. Built-in
    // images (":/...") are cut once per program and their frames shared by every button:
    // a grid of preview windows has hundreds of buttons made from the same few strips.
    // GUI thread only.
    static ImageFrames FromFile(const QString& path);

    QSize Size() const { return QSize(width, height); }

    std::array<QPixmap, 4> frames;
    int width = 20;
    int height = 20;
};

}  // namespace QYkWidget
