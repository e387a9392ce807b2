/*
 * Works out on the CPU what a dewarp camera should show and measures a rendered image against it.
 * RenderReference sends a ray through each pixel centre, Intersect finds where it meets the
 * surface and yields a texture coordinate, and the camera's texture matrix turns that into a place
 * in the picture to sample. Compare takes the result together with the image under test, and
 * Comparison::Passes gives the verdict. The matrix helpers supply camera inputs, and BlackShare
 * needs no reference at all.
 */
#include "DewarpReference.h"

#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace {

constexpr double kPi = M_PI;

// o is the point on the near plane and d the whole way to the far plane, not a unit vector. That
// is why t from 0 to 1 covers exactly the clipping range.
struct Ray {
    double o[3], d[3];
    double At(int axis, double t) const { return o[axis] + t * d[axis]; }
};

struct Hit {
    double order;  // cell number in draw order: the larger is drawn later
    double s, t;   // fisheye texture coordinate
};

// rho 0 is the centre of the fisheye circle and rho 1 its rim; FisheyeTexture later scales this
// unit circle to the real radius.
void Polar(double rho, double phi, Hit& hit)
{
    hit.s = rho * std::cos(phi);
    hit.t = rho * std::sin(phi);
}

// Roots of |o + t d - c|^2 = r^2 restricted to the clipping range t in [0, 1].
std::vector<double> SphereRoots(const Ray& ray, const double c[3], double r, bool cylinder)
{
    // A cylinder ignores z, which makes it endless along that axis; the caller cuts it to length.
    const int n = cylinder ? 2 : 3;
    double a = 0, b = 0, k = -r * r;
    for (int i = 0; i < n; ++i) {
        const double oc = ray.o[i] - c[i];
        a += ray.d[i] * ray.d[i];
        b += 2 * oc * ray.d[i];
        k += oc * oc;
    }
    std::vector<double> roots;
    const double disc = b * b - 4 * a * k;
    // a is 0 for a ray parallel to the cylinder's axis, and the division below would fail. A
    // negative disc means that the ray misses.
    if (a <= 0 || disc < 0)
        return roots;
    for (double t : {(-b - std::sqrt(disc)) / (2 * a), (-b + std::sqrt(disc)) / (2 * a)})
        if (t >= 0 && t <= 1)
            roots.push_back(t);
    return roots;
}

std::optional<double> PlaneRoot(const Ray& ray)
{
    // A ray parallel to the plane z = 0 has no single crossing, and dividing by its tiny d[2]
    // would give a useless t.
    if (std::fabs(ray.d[2]) < 1e-12)
        return std::nullopt;
    const double t = -ray.o[2] / ray.d[2];
    if (t < 0 || t > 1)
        return std::nullopt;
    return t;
}

double Angle(double y, double x)
{
    double a = std::atan2(y, x);
    // Moves atan2's range to 0 to 2 pi, so -pi/2 becomes 3 pi/2. Column numbers derived from the
    // angle then start at 0.
    return a < 0 ? a + 2 * kPi : a;
}

double Order(double row, double column, int columns)
{
    // 120 columns of points make 119 cells a row, so row 2.5 and column 118.9 give 2 * 119 + 118 =
    // 356. The min keeps column 119, the closing edge, in the last cell instead of the first of
    // the next row.
    return std::floor(row) * (columns - 1) + std::floor(std::min(column, double(columns - 2)));
}

Hit FisheyeOfDirection(double dx, double dy, double dz)
{
    Hit hit{0, 0, 0};
    // The angle from the z axis maps linearly to rho, with 90 degrees at the rim: (1, 0, 0) gives
    // s = 1, t = 0. The clamp keeps acos from returning NaN when rounding pushes dz just past 1.
    Polar(std::acos(std::clamp(dz, -1.0, 1.0)) / (kPi / 2), std::atan2(dy, dx), hit);
    return hit;
}

std::vector<Hit> Intersect(const Ray& ray, const ReferenceCamera& cam)
{
    std::vector<Hit> hits;
    switch (cam.surface) {
    case Surface::Disc:
    case Surface::Strip:
    case Surface::HoriUnwrap:
    case Surface::VertUnwrap:
    case Surface::Rect: {
        const auto t = PlaneRoot(ray);
        if (!t)
            break;
        const double x = ray.At(0, *t), y = ray.At(1, *t);
        Hit hit{0, 0, 0};
        if (cam.surface == Surface::Disc) {
            if (std::hypot(x, y) >= 100)
                break;
            hit.s = x / 100;
            hit.t = y / 100;
        } else if (cam.surface == Surface::Strip) {
            if (std::fabs(x) > 100 * kPi || std::fabs(y) > 100)
                break;
            // The strip is 200 pi wide and 200 high. Its top edge, y = 100, reads the inner ring
            // at rho 0.15 and its bottom edge the rim at rho 1; x = 0 gives the angle pi.
            Polar(0.15 + 0.85 * (100 - y) / 200, (x + 100 * kPi) / (200 * kPi) * 2 * kPi, hit);
        } else if (cam.surface == Surface::HoriUnwrap || cam.surface == Surface::VertUnwrap) {
            if (std::fabs(x) > 100 || std::fabs(y) > 100)
                break;
            if (cam.surface == Surface::HoriUnwrap) {
                // Stopping at 89 degrees keeps the sides inside the fisheye circle: x = 100, y = 0
                // gives rho 89 / 90, about 0.99. The vertical case swaps the two spans.
                const double l = 89 * kPi / 180 * x / 100, b = 60 * kPi / 180 * y / 100;
                hit = FisheyeOfDirection(std::cos(b) * std::sin(l), std::sin(b), std::cos(b) * std::cos(l));
            } else {
                const double l = 60 * kPi / 180 * x / 100, b = 89 * kPi / 180 * y / 100;
                hit = FisheyeOfDirection(std::sin(l), std::cos(l) * std::sin(b), std::cos(l) * std::cos(b));
            }
        } else {
            if (std::fabs(x) > cam.rectX || std::fabs(y) > cam.rectY)
                break;
            // Here s and t run from 0 to 1 across the rectangle, not from -1 to 1 about a centre,
            // so the camera's texture matrix has to suit that.
            hit.s = (x + cam.rectX) / (2 * cam.rectX);
            hit.t = (y + cam.rectY) / (2 * cam.rectY);
        }
        hits.push_back(hit);
        break;
    }
    case Surface::Hemisphere:
    case Surface::Cap: {
        double alpha = kPi / 2, radius = 100, base = 0;
        if (cam.surface == Surface::Cap) {
            // At frame 79 the power is 1, giving alpha = 90 degrees, radius 100 and base 0, which
            // is the hemisphere. In earlier frames the cap is flatter, but its rim keeps radius
            // 100 and stays in the plane z = 0.
            alpha = kPi / 2 * std::pow(1.06, cam.frame - 79);
            radius = 100 / std::sin(alpha);
            base = radius * (1 - std::cos(alpha)) - radius;
        }
        const double c[3] = {0, 0, base};
        for (double t : SphereRoots(ray, c, radius, false)) {
            const double x = ray.At(0, t), y = ray.At(1, t), z = ray.At(2, t) - base;
            const double a = std::acos(std::clamp(z / radius, -1.0, 1.0));
            // The ray meets the full sphere, so hits beyond the rim of the cap are dropped.
            if (a > alpha)
                continue;
            const double phi = Angle(y, x);
            Hit hit{Order(a / alpha * 19, phi / (2 * kPi) * 119, 120), 0, 0};
            Polar(a / alpha, phi, hit);
            hits.push_back(hit);
        }
        break;
    }
    case Surface::Cylinder:
    case Surface::Roll: {
        double beta = kPi, radius = 100;
        if (cam.surface == Surface::Roll) {
            // At frame 29 this is the closed cylinder of radius 100. Before that beta is smaller
            // and the radius larger, so that radius * beta, half the unrolled width, stays 100 pi.
            // The centre moves with it to keep the line psi = 0 at y = 100.
            beta = kPi * std::pow(1.1, cam.frame - 29);
            radius = 100 * kPi / beta;
        }
        const double c[3] = {0, 100 - radius, 0};
        for (double t : SphereRoots(ray, c, radius, true)) {
            const double x = ray.At(0, t), y = ray.At(1, t) - c[1], z = ray.At(2, t);
            const double psi = std::atan2(x, y);
            if (std::fabs(psi) > beta || std::fabs(z) > 100)
                continue;
            const double column = (psi / beta + 1) / 2 * 119;
            const double row = (100 - z) / 200 * 19;
            Hit hit{Order(row, column, 120), 0, 0};
            Polar(0.15 + 0.85 * row / 19, 2 * kPi * column / 119, hit);
            hits.push_back(hit);
        }
        break;
    }
    }
    return hits;
}

}  // namespace

QMatrix4x4 MountMatrix(int mode)
{
    // The constructor reads row by row: mode 1 sends (x, y, z) to (x, z, -y), and any other mode
    // to (x, -y, -z), a half turn about x.
    if (mode == 1)
        return QMatrix4x4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
    return QMatrix4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
}

QMatrix4x4 FisheyeTexture(int frameWidth, int frameHeight, float radius, float cx, float cy, float pan)
{
    QMatrix4x4 m;
    // Qt multiplies on the right, so the point meets these steps in reverse: pan, radius, centre,
    // frame size. For a 1280 by 720 frame, radius 360, centre (640, 360) and pan 0, (1, 0) becomes
    // (1000 / 1280, 0.5).
    m.scale(1.0f / frameWidth, 1.0f / frameHeight);
    m.translate(cx, cy);
    m.scale(radius, radius);
    const double p = pan * kPi / 180;
    m *= QMatrix4x4(float(std::cos(p)), float(std::sin(p)), 0, 0, float(-std::sin(p)), float(std::cos(p)), 0, 0, 0,
                    0, 1, 0, 0, 0, 0, 1);
    return m;
}

QMatrix4x4 LookAtMatrix(const QVector3D& eye, const QVector3D& center, const QVector3D& up)
{
    QMatrix4x4 m;
    m.lookAt(eye, center, up);
    return m;
}

ReferenceImage RenderReference(const FisheyePicture& picture, const ReferenceCamera& camera, int width, int height)
{
    ReferenceImage out;
    out.image = QImage(width, height, QImage::Format_RGB32);
    out.image.fill(Qt::black);
    // Coverage is kept apart from colour because a black pixel may also be real picture content.
    out.covered.assign(size_t(width) * height, false);
    const QMatrix4x4 inverse = (camera.projection * camera.modelView).inverted();
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const float nx = (col + 0.5f) / width * 2 - 1;
            // Image rows count down while normalised y counts up, hence the flip; the 0.5 aims at
            // the pixel centre.
            const float ny = (height - 1 - row + 0.5f) / height * 2 - 1;
            QVector4D a = inverse * QVector4D(nx, ny, -1, 1);
            QVector4D b = inverse * QVector4D(nx, ny, 1, 1);
            // Undoes the perspective division; without it the points are wrong for any projection
            // whose w is not 1.
            a /= a.w();
            b /= b.w();
            const Ray ray{{a.x(), a.y(), a.z()}, {double(b.x()) - a.x(), double(b.y()) - a.y(), double(b.z()) - a.z()}};
            const std::vector<Hit> hits = Intersect(ray, camera);
            if (hits.empty())
                continue;
            // Where a ray meets the surface twice, the cell drawn last wins, not the nearer one.
            const Hit& hit =
                *std::max_element(hits.begin(), hits.end(), [](const Hit& l, const Hit& r) { return l.order < r.order; });
            const QVector4D uv = camera.texture * QVector4D(float(hit.s), float(hit.t), 1, 1);
            if (uv.x() < 0 || uv.x() > 1 || uv.y() < 0 || uv.y() > 1)
                continue;
            out.covered[size_t(row) * width + col] = true;
            out.image.setPixelColor(col, row, picture.Sample(uv.x(), uv.y()));
        }
    }
    return out;
}

// rect must lie inside both images, since the coverage lookup checks it against rect alone.
Comparison Compare(const QImage& got, const ReferenceImage& want, const QRect& rect)
{
    Comparison result;
    const int width = want.image.width();
    auto covered = [&](int x, int y) {
        return rect.contains(x, y) && want.covered[size_t(y) * width + x];
    };
    int within = 0;
    for (int y = rect.top() + 2; y <= rect.bottom() - 2; ++y) {
        for (int x = rect.left() + 2; x <= rect.right() - 2; ++x) {
            bool inner = true;
            // A pixel counts only if its whole 5 by 5 neighbourhood is covered, which keeps
            // blended or slightly shifted edges out of the figures.
            for (int dy = -2; dy <= 2 && inner; ++dy)
                for (int dx = -2; dx <= 2 && inner; ++dx)
                    inner = covered(x + dx, y + dy);
            if (!inner)
                continue;
            const QColor g = got.pixelColor(x, y);
            const QColor w = want.image.pixelColor(x, y);
            const int d[3] = {std::abs(g.red() - w.red()), std::abs(g.green() - w.green()), std::abs(g.blue() - w.blue())};
            for (int c = 0; c < 3; ++c)
                result.meanError[c] += d[c];
            // The worst channel decides: differences of 3, 9 and 0 do not count as within 8.
            within += std::max({d[0], d[1], d[2]}) <= 8;
            ++result.pixels;
        }
    }
    if (result.pixels > 0) {
        for (double& e : result.meanError)
            e /= result.pixels;
        result.withinEight = double(within) / result.pixels;
    }
    return result;
}

std::string Comparison::Describe() const
{
    std::ostringstream out;
    out << pixels << " pixels, mean error " << meanError[0] << "/" << meanError[1] << "/" << meanError[2] << ", "
        << withinEight * 100 << " % within 8";
    return out.str();
}

bool Comparison::Passes() const
{
    // Zero compared pixels is a failure, so an empty overlap cannot pass. Of 1000 pixels at most
    // 10 may be off by more than 8.
    return pixels > 0 && meanError[0] <= 2 && meanError[1] <= 2 && meanError[2] <= 2 && withinEight >= 0.99;
}

double BlackShare(const QImage& got, const QRect& rect)
{
    int black = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            black += (got.pixel(x, y) & 0xffffff) == 0;
    return double(black) / (rect.width() * rect.height());
}
