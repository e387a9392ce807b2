/*
 * Builds an I420 picture from formulas and reads colours back from it, so that a GL draw and the
 * CPU reference can start from the same bytes. Make writes the full-size luma plane and then the
 * two half-size chroma planes into one buffer. Sample finds the planes by the same offsets, so the
 * layout must change in both together.
 */
#include "FisheyePicture.h"

#include "StudioColour.h"

#include <algorithm>
#include <cmath>

namespace {

double Bilinear(const uchar* plane, int width, int height, double u, double v)
{
    // Texel centres lie at half positions: at width 1280, u = 0.5 gives x = 639.5, an equal blend
    // of columns 639 and 640.
    const double x = u * width - 0.5;
    const double y = v * height - 0.5;
    // floor is needed because x goes down to -0.5. It gives column -1, which at() clamps to 0,
    // while a plain cast would leave a negative weight.
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    auto at = [&](int px, int py) {
        px = std::clamp(px, 0, width - 1);
        py = std::clamp(py, 0, height - 1);
        return double(plane[size_t(py) * width + px]);
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

}  // namespace

FisheyePicture FisheyePicture::Make(int width, int height, float centerX, float centerY)
{
    FisheyePicture picture;
    picture.width = width;
    picture.height = height;
    picture.bytes.resize(width * height * 3 / 2);
    auto* y = reinterpret_cast<uchar*>(picture.bytes.data());
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const double r = std::hypot(col + 0.5 - centerX, row + 0.5 - centerY);
            // The sum stays between 48 and 202, so the clamp never flattens the pattern.
            const double value = 70.0 + 70.0 * col / width + 40.0 * row / height + 22.0 * std::cos(2 * M_PI * r / 110.0);
            y[size_t(row) * width + col] = uchar(std::lround(std::clamp(value, 0.0, 255.0)));
        }
    }
    const int cw = width / 2;
    const int ch = height / 2;
    uchar* u = y + size_t(width) * height;
    uchar* v = u + size_t(cw) * ch;
    for (int row = 0; row < ch; ++row) {
        for (int col = 0; col < cw; ++col) {
            const double dx = (col + 0.5) * 2 - centerX;
            const double dy = (row + 0.5) * 2 - centerY;
            // Colour fades to neutral over the inner 80 luma pixels, which avoids a jump at the
            // centre where the angle is undefined.
            const double strength = std::min(std::hypot(dx, dy) / 80.0, 1.0) * 55.0;
            const double angle = std::atan2(dy, dx);
            u[size_t(row) * cw + col] = uchar(std::lround(128 + strength * std::cos(angle)));
            v[size_t(row) * cw + col] = uchar(std::lround(128 + strength * std::sin(angle)));
        }
    }
    return picture;
}

QColor FisheyePicture::Sample(double s, double t) const
{
    // Written as a negated range test so that NaN coordinates also give black.
    if (!(s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0))
        return QColor(0, 0, 0);
    const auto* y = reinterpret_cast<const uchar*>(bytes.constData());
    const int cw = width / 2;
    const int ch = height / 2;
    const uchar* u = y + size_t(width) * height;
    const uchar* v = u + size_t(cw) * ch;
    return StudioColour(Bilinear(y, width, height, s, t), Bilinear(u, cw, ch, s, t), Bilinear(v, cw, ch, s, t));
}
