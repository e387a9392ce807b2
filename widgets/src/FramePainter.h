#pragma once

#include "widgets/ImageFrames.h"

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <array>

class QPainter;

namespace QYkWidget::FramePainter {

// Loads an image file as a pixmap; a file that cannot be read gives a null pixmap.
inline QPixmap Load(const QString& path) { return QPixmap::fromImage(QImage(path)); }

// Draws the four frames over each other into target, each with its opacity.
void Paint(QPainter& painter, const ImageFrames& frames, const QRect& target, const std::array<double, 4>& opacity);

}  // namespace QYkWidget::FramePainter
