/*
 * Builds the projection, view and texture matrices of each dewarping view straight from formulas,
 * so that the CPU reference does not depend on the models under test. Each function fills a
 * ReferenceCamera and names the surface to be traced. The surfaces are about 100 units in radius,
 * which is why 100 recurs in the distances and box sizes.
 */
#include "ReferenceCameras.h"

#include <algorithm>
#include <cmath>

float Radians(float degrees)
{
    return degrees * float(M_PI) / 180.0f;
}

QMatrix4x4 Ortho(float halfWidth, float halfHeight, float nearPlane, float farPlane)
{
    QMatrix4x4 m;
    m.ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    return m;
}

namespace {

// Half the width of the circle that is inside the picture: a radius of 468 fits within 640 and
// stays, while ExtentY cuts it to 360.
float ExtentX(float radius)
{
    return std::min(radius, kFrameWidth / 2.0f);
}

float ExtentY(float radius)
{
    return std::min(radius, kFrameHeight / 2.0f);
}

QMatrix4x4 Texture(float radius, float pan)
{
    return FisheyeTexture(kFrameWidth, kFrameHeight, radius, kFrameWidth / 2.0f, kFrameHeight / 2.0f, pan);
}

}  // namespace

ReferenceCamera OriginCamera(int mode, float pan, float radius, float aspect, float zoom)
{
    const float ex = ExtentX(radius), ey = ExtentY(radius);
    // At a 90 degree opening the half height seen equals the eye distance. With radius 468 the
    // visible part is 1.3 times as wide as high, so a 16:9 view is bound by height and d is 100 *
    // 360 / 468, about 76.9. A narrower view is bound by width, hence the division by the aspect.
    const float d = (aspect > ex / ey ? 100.0f * ey / radius : 100.0f / aspect * ex / radius) * zoom;
    ReferenceCamera camera;
    camera.projection.perspective(90.0f, aspect, 1.0f, 400.0f);
    const QVector3D eye = mode == 1 ? QVector3D(0, -d, 0) : QVector3D(0, 0, d);
    const QVector3D up = mode == 1 ? QVector3D(0, 0, 1) : QVector3D(0, 1, 0);
    camera.modelView = LookAtMatrix(eye, QVector3D(), up) * MountMatrix(mode);
    camera.texture = Texture(radius, pan);
    camera.surface = Surface::Disc;
    return camera;
}

ReferenceCamera PerspectiveCamera(int mode, float pan, float tilt, float projectionAngle, float eyeBack, float radius,
                                  float aspect)
{
    ReferenceCamera camera;
    camera.projection.perspective(projectionAngle, aspect, 1.0f, 400.0f);
    const float p = Radians(pan), t = Radians(tilt);
    // In mode 1 pan and tilt both move the point looked at, and the texture stays unturned. In the
    // other mode pan turns the texture and only tilt moves that point: -45 gives (0, 70.7, -70.7).
    if (mode == 1) {
        const QVector3D center(-100 * std::cos(t) * std::sin(p), 100 * std::cos(t) * std::cos(p), 100 * std::sin(t));
        camera.modelView = LookAtMatrix({0, -eyeBack, 0}, center, {0, 0, 1}) * MountMatrix(1);
        camera.texture = Texture(radius, 0.0f);
    } else {
        const QVector3D center(0, 100 * std::cos(t), 100 * std::sin(t));
        camera.modelView = LookAtMatrix({0, 0, eyeBack}, center, {0, 1, 0}) * MountMatrix(0);
        camera.texture = Texture(radius, pan);
    }
    camera.surface = Surface::Hemisphere;
    return camera;
}

ReferenceCamera StripCamera(float storedPan, float halfWidth, float radius)
{
    ReferenceCamera camera;
    camera.projection = Ortho(halfWidth, 100, 1, 400);
    camera.modelView = LookAtMatrix({0, 0, 100}, {}, {0, 1, 0}) * MountMatrix(0);
    camera.texture = Texture(radius, storedPan);
    camera.surface = Surface::Strip;
    return camera;
}

ReferenceCamera CylinderCamera(float storedPan, float radius, float aspect)
{
    // The angle is 90 - 45 - 30 = 15 degrees, which makes the height about 300.5. Views wider than
    // 220 / 300.5, or 0.73, fit that height; narrower ones fit a width of 220.
    const float height = std::cos(float(M_PI_2) - float(M_PI_4) - float(M_PI) / 6) * 2.2f * std::sqrt(20000.0f);
    ReferenceCamera camera;
    camera.projection =
        aspect > 220.0f / height ? Ortho(aspect * height / 2, height / 2, 1, 800) : Ortho(110, 110 / aspect, 1, 800);
    const float a = Radians(30);
    camera.modelView = LookAtMatrix({0, -400 * std::cos(a), 400 * std::sin(a)}, {}, {0, 1, 0}) * MountMatrix(0);
    camera.texture = Texture(radius, storedPan);
    camera.surface = Surface::Cylinder;
    return camera;
}

ReferenceCamera UnwrapCamera(bool horizontal, float radius)
{
    const float ex = ExtentX(radius), ey = ExtentY(radius), q = ex / ey;
    ReferenceCamera camera;
    // The longer side of the visible circle gets the half size 100: radius 468 gives 100 by 76.9.
    // The aspect of the view plays no part.
    camera.projection = ex > ey ? Ortho(100, 100 / q, 1, 400) : Ortho(100 * q, 100, 1, 400);
    camera.modelView = LookAtMatrix({0, 0, 100}, {}, {0, 1, 0}) * MountMatrix(0);
    camera.texture = Texture(radius, 0.0f);
    camera.surface = horizontal ? Surface::HoriUnwrap : Surface::VertUnwrap;
    return camera;
}

ReferenceCamera RectCamera(float zoom)
{
    const float a = float(kFrameWidth) / kFrameHeight;
    ReferenceCamera camera;
    // The zoom is the half height of the box, and the picture's half height is 1, so 0.5 shows the
    // middle half.
    camera.projection = Ortho(a * zoom, zoom, 0.1f, 1000.0f);
    camera.modelView = LookAtMatrix({0, 0, 1}, {}, {0, 1, 0}) * MountMatrix(0);
    camera.surface = Surface::Rect;
    camera.rectX = a;
    camera.rectY = 1.0f;
    return camera;
}
