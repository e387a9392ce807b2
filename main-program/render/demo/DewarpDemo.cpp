/*
 * Feeds a still picture to the video widget as if it were a decoded frame and lets the widget
 * dewarp it. The picture, synthetic unless replaced, stays RGB until ShowMode() converts it to
 * I420 and hands it over with its lens circle, so a replacement shows only after the next
 * ShowMode(). Snapshot() and DrawFrame() paint on demand instead of waiting for the repaint timer.
 */
#include "DewarpDemo.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QtMath>

#include <algorithm>

DewarpDemo::DewarpDemo(QWidget* parent)
    : GLYuvWidget(parent)
    , m_picture(SyntheticFisheye(1280, 720))
{
    // The demo program keeps this widget on the stack, where a delete on close would be invalid.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1280, 720);
}

bool DewarpDemo::LoadPicture(const QString& path)
{
    const QImage picture(path);
    if (picture.isNull())
        return false;
    SetPicture(picture);
    return true;
}

void DewarpDemo::SetPicture(const QImage& picture)
{
    // I420 wants even sizes.
    m_picture = picture.copy(0, 0, picture.width() & ~1, picture.height() & ~1);
}

bool DewarpDemo::ShowMode(int mode, GLYuvWidget::PanoMode mount)
{
    m_frame = ToI420(m_picture);
    // The lens circle is taken as centred and touching the shorter side: 1280 by 720 gives centre
    // (640, 360) and radius 360.
    const int radius = std::min(m_picture.width(), m_picture.height()) / 2;
    EnablePanoHY(mount, m_picture.width() / 2, m_picture.height() / 2, radius);
    const bool taken = SetExpandModeHY(mode) == 0;
    SetDisplay(m_frame, m_picture.width(), m_picture.height());
    return taken;
}

QImage DewarpDemo::Snapshot()
{
    // The longest transit has 80 frames.
    for (int i = 0; i < 90; ++i)
        grabFramebuffer();
    return grabFramebuffer();
}

void DewarpDemo::DrawFrame()
{
    makeCurrent();
    paintGL();
    // Blocks until the GL commands are done, so a timing covers the drawing and not just its
    // queueing.
    context()->functions()->glFinish();
    doneCurrent();
}

QImage DewarpDemo::SyntheticFisheye(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 20, 24));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width / 2.0, height / 2.0);
    const double radius = std::min(width, height) / 2.0;
    // Twelve sectors around the lens axis, light towards the rim.
    for (int sector = 0; sector < 12; ++sector) {
        QRadialGradient shade(centre, radius);
        const QColor hue = QColor::fromHsv(sector * 30, 170, 230);
        shade.setColorAt(0.0, hue.darker(250));
        shade.setColorAt(1.0, hue);
        painter.setBrush(shade);
        painter.setPen(Qt::NoPen);
        // Pie angles count sixteenths of a degree, so 30 * 16 spans one sector.
        painter.drawPie(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), sector * 30 * 16,
                        30 * 16);
    }
    // Rings every 15 degrees off the axis (the lens is equidistant).
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(250, 250, 250, 160), 3));
    // With radius 360 the rings lie 60 pixels apart, the sixth on the rim at 90 degrees.
    for (int ring = 1; ring <= 6; ++ring)
        painter.drawEllipse(centre, radius * ring / 6, radius * ring / 6);
    // A grid of marks like windows on the walls around the camera.
    painter.setPen(QPen(QColor(30, 30, 30), 2));
    for (int sector = 0; sector < 36; ++sector) {
        const double angle = qDegreesToRadians(sector * 10.0);
        // r takes 0.55, 0.67, 0.79 and 0.91, about 50 to 82 degrees off the axis.
        for (double r = 0.55; r < 0.95; r += 0.12) {
            const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * radius * r;
            painter.drawRect(QRectF(at - QPointF(5, 5), QSizeF(10, 10)));
        }
    }
    return image;
}

// BT.601 studio range, as cameras send it and the video widget reads it.
QByteArray DewarpDemo::ToI420(const QImage& source)
{
    // The rows are read as QRgb below, which needs 32-bit pixels.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // One full plane and two quarter planes: 1280 by 720 takes 921600 + 2 * 230400 = 1382400
    // bytes. The layout relies on even sizes.
    QByteArray bytes(w * h * 3 / 2, Qt::Uninitialized);
    auto* y = reinterpret_cast<uchar*>(bytes.data());
    uchar* u = y + w * h;
    uchar* v = u + (w / 2) * (h / 2);
    // Adding 0.5 before the cut rounds to nearest: white gives a luma of 234.99987 and is stored
    // as 235.
    auto clamp = [](double value) { return uchar(std::clamp(int(value + 0.5), 0, 255)); };
    for (int row = 0; row < h; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int col = 0; col < w; ++col)
            y[row * w + col] = clamp(16 + 0.256788 * qRed(line[col]) + 0.504129 * qGreen(line[col]) +
                                     0.097906 * qBlue(line[col]));
    }
    for (int row = 0; row < h / 2; ++row) {
        for (int col = 0; col < w / 2; ++col) {
            // Chroma comes from the top left pixel of each 2 by 2 block, without averaging.
            const QRgb p = image.pixel(col * 2, row * 2);
            u[row * (w / 2) + col] = clamp(128 - 0.148223 * qRed(p) - 0.290993 * qGreen(p) + 0.439216 * qBlue(p));
            v[row * (w / 2) + col] = clamp(128 + 0.439216 * qRed(p) - 0.367788 * qGreen(p) - 0.071427 * qBlue(p));
        }
    }
    return bytes;
}
