#pragma once
// A synthetic I420 fisheye picture whose colours vary smoothly with position: luma rises
// across the picture with soft rings around the circle centre, chroma turns with the
// angle around it (sectors), so every direction and distance has its own colour.
#include <QByteArray>
#include <QColor>

struct FisheyePicture {
    int width = 0;
    int height = 0;
    QByteArray bytes;

    static FisheyePicture Make(int width, int height, float centerX, float centerY);
    // Bilinear sample of the three planes at texture coordinates (u, v) in [0, 1], the way
    // GL_LINEAR with clamping to the edge reads them, converted with the video program's
    // matrix. Outside [0, 1]: black.
    QColor Sample(double u, double v) const;
};
