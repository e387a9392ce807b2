/*
 * Shows the whole picture from a fixed camera distance and lets the pointer pick a direction on
 * it. While the region is shown and the pointer is pressed inside the view, Update converts its
 * position to pan and tilt. SetRegion converts an outline given as angles to view coordinates with
 * the same fitting rule, so both depend on the current view size, extents and radius.
 */
#include "render/dewarp/CExpandOrigin2.h"

#include "render/dewarp/CExpandOrigin.h"

#include <QtMath>

CExpandOrigin2::CExpandOrigin2()
{
    // The object owns this one buffer, which keeps its size until the destructor frees it;
    // SetRegion writes into it and does not enlarge it.
    m_regionPoints[0] = new QVector3D[kRegionCapacity];
    m_regionCapacity = kRegionCapacity;
}

CExpandOrigin2::~CExpandOrigin2()
{
    delete[] m_regionPoints[0];
    m_regionPoints[0] = nullptr;
    m_regionCapacity = 0;
}

void CExpandOrigin2::SetupCamera(int viewWidth, int viewHeight)
{
    const float d = OriginCameraDistance(m_fov, viewWidth, viewHeight, m_radius, ExtentX(), ExtentY());
    m_eyeStart = m_mode == 1 ? QVector3D(0.0f, -d, 0.0f) : QVector3D(0.0f, 0.0f, d);
    m_eye = m_eyeStart;
    m_center = QVector3D();
}

void CExpandOrigin2::UpdateMatrix(int w, int h)
{
    m_projection.setToIdentity();
    m_projection.perspective(90.0f, float(w) / h, 1.0f, 400.0f);
    LookAt();
    BuildFisheyeTexture(false);
    m_dx = m_dy = m_wheel = 0.0f;
}

int CExpandOrigin2::Update()
{
    if (m_state > 4)
        m_state = ModelIdle;
    if (m_regionShown && m_pressed && m_pointerInside && m_pointerX >= 0.0f && m_pointerX < m_viewWidth &&
        m_pointerY >= 0.0f && m_pointerY < m_viewHeight) {
        const float aspect = float(m_viewWidth) / m_viewHeight;
        const float ex = ExtentX();
        const float ey = ExtentY();
        // sx and sy are half the view size in picture units, chosen so that the whole picture
        // fits.
        float sx = ex;
        float sy = ex / aspect;
        if (aspect > ex / ey) {
            sx = ey * aspect;
            sy = ey;
        }
        // With extents and radius of 1000 in a 1920 by 1080 view, a pointer at (1230, 540) gives
        // nx 500 and ny 0, hence pan -90 and tilt -45.
        const float nx = (m_pointerX - m_viewWidth / 2.0f) * 2.0f * sx / m_viewWidth;
        const float ny = (m_pointerY - m_viewHeight / 2.0f) * 2.0f * sy / m_viewHeight;
        const float l = std::sqrt(nx * nx + ny * ny);
        constexpr float kDegrees = 57.2957763671875f;
        // The exact centre has no azimuth: the pan stays as it was.
        if (l > 0.0f) {
            // The clamp keeps rounding from pushing the ratio outside the range of acos, which
            // would give NaN.
            float pan = std::acos(std::clamp(ny / l, -1.0f, 1.0f));
            if (nx > 0.0f)
                pan = -pan;
            m_pan = pan * kDegrees;
        }
        // Tilt runs from -90 degrees at the centre up to a cap of -0.1 radians, about -5.7
        // degrees, reached near 0.94 of the radius and held beyond it.
        const float tilt = std::min(float(M_PI_2) * l / m_radius - float(M_PI_2), -0.1f);
        m_tilt = tilt * kDegrees;
    }
    return m_state;
}

void CExpandOrigin2::SetRegion(bool show, const QVector2D* points, int count)
{
    m_regionShown = false;
    // A null or empty outline, or mode 1, leaves the region hidden whatever show says.
    if (!points || count <= 0 || m_mode == 1)
        return;
    m_regionShown = show;
    if (count > m_regionCapacity || !m_regionPoints[0])
        return;
    if (m_viewWidth <= 0 || m_viewHeight <= 0) {
        m_regionShown = false;
        return;
    }
    m_regionCounts[0] = count;
    m_regionCount = 1;
    const float aspect = float(m_viewWidth) / m_viewHeight;
    const float ex = ExtentX();
    const float ey = ExtentY();
    float sx = m_radius / ex;
    float sy = m_radius * aspect / ex;
    if (aspect > ex / ey) {
        sx = m_radius / (ey * aspect);
        sy = m_radius / ey;
    }
    for (int k = 0; k < count; ++k) {
        const float phi = points[k].x();
        // x is the azimuth and y the angle from the centre, both in radians; y of pi/2 lands on
        // the radius. With extents equal to the radius at 16:9, (pi/2, pi/4) becomes about (0.281,
        // 0, -1).
        const float rho = points[k].y() / float(M_PI_2);
        m_regionPoints[0][k] = QVector3D(std::sin(phi) * rho * sx, std::cos(phi) * rho * sy, -1.0f);
    }
}
