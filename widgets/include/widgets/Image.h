#pragma once

#include "widgets/Widget.h"

#include <QPixmap>

namespace QYkWidget {

// A picture panel that stretches its picture to its own size, ignoring the aspect ratio, over
// Widget's background colour. GUI thread only.
class Image : public Widget
{
    Q_OBJECT

public:
    explicit Image(QWidget* parent = nullptr);

    // A file that cannot be loaded leaves no picture; only the background shows.
    void SetImage(const QString& path);
    void SetPixmap(const QPixmap& pixmap);
    // Turns the held picture clockwise, further on each call.
    void Rotate(int degrees);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_pixmap;
};

}  // namespace QYkWidget
