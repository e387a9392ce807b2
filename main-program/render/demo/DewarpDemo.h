#pragma once
// A window with one video widget in dewarping mode, showing a synthetic fisheye picture
// (or a given one) in a chosen expand mode. GUI thread only.
#include "render/GLYuvWidget.h"

#include <QByteArray>
#include <QImage>

class DewarpDemo : public GLYuvWidget
{
public:
    explicit DewarpDemo(QWidget* parent = nullptr);

    // A picture file to show instead of the synthetic one; false when it cannot be read.
    bool LoadPicture(const QString& path);
    // A picture to show instead of the synthetic one (sizes are made even).
    void SetPicture(const QImage& picture);
    // Starts dewarping in expand mode (0 to 13); false when the mode is refused.
    bool ShowMode(int mode, GLYuvWidget::PanoMode mount = PanoModeInstall2);
    // Lets the views settle (transits run to their end) and returns the widget's picture.
    QImage Snapshot();
    // One paint into the widget's framebuffer, finished on the GL side (for timing).
    void DrawFrame();

    // A synthetic fisheye scene: a lens circle with coloured sectors, rings and marks.
    static QImage SyntheticFisheye(int width, int height);
    // I420 planes of an RGB picture (BT.601, the inverse of the video program's matrix).
    static QByteArray ToI420(const QImage& image);

private:
    QImage m_picture;
    QByteArray m_frame;
};
