/*
 * Traces the border of a pan/tilt perspective view as pairs of angles, phi around the vertical
 * axis and theta up from straight down. AfterUpdate works in three cached stages: border pixels
 * depend on the view size, their depth and length on the field of view, and the final angles on
 * pan and tilt. A change in one stage forces the stages after it to run again, and an unchanged
 * view costs only the comparisons.
 */
#include "render/dewarp/ExpandPerspective.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

ExpandPerspective::ExpandPerspective() = default;

ExpandPerspective::~ExpandPerspective()
{
    Reset();
    m_fov = 90.0f;
    ClearLastValues();
    delete[] m_outline;
    delete[] m_planePoints;
    delete[] m_planeLengths;
    m_outline = nullptr;
}

// The view's border in pixels around its centre (x right, z up), every 2 pixels clockwise
// from the top middle, corners included; point 0 is the centre.
void ExpandPerspective::BuildPlanePoints()
{
    const int hw = m_viewWidth / 2;
    const int hh = m_viewHeight / 2;
    const int corners[6][2] = {{0, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}, {-hw, hh}, {0, hh}};
    int count = 0;
    m_planePoints[count++] = QVector3D();
    // A side starts exactly on its corner and stops short of the next, which the following side
    // adds, so odd lengths keep their corners. An 8 x 4 view gives the centre, 2 + 2 + 4 + 2 + 2
    // border points and the closing point, 14 in all.
    for (int side = 0; side < 5; ++side) {
        const int x0 = corners[side][0], z0 = corners[side][1];
        const int x1 = corners[side + 1][0], z1 = corners[side + 1][1];
        const int length = std::max(std::abs(x1 - x0), std::abs(z1 - z0));
        const int sx = (x1 > x0) - (x1 < x0);
        const int sz = (z1 > z0) - (z1 < z0);
        for (int step = 0; step < length; step += 2)
            m_planePoints[count++] = QVector3D(float(x0 + sx * step), 0.0f, float(z0 + sz * step));
    }
    m_planePoints[count++] = QVector3D(0.0f, 0.0f, float(hh));
    m_outlineCount = count;
    m_lastViewWidth = m_viewWidth;
    m_lastViewHeight = m_viewHeight;
}

void ExpandPerspective::AfterUpdate()
{
    if (m_mode != 0 || !m_trackOutline || !m_selected)
        return;
    // BuildPlanePoints writes at most width + height + 3 points, so this bound keeps it inside the
    // buffers.
    if (m_viewWidth <= 0 || m_viewHeight <= 0 || m_viewWidth + m_viewHeight + 10 > kOutlineCapacity)
        return;
    // Every video widget holds some twenty of these regions and few ever track an outline:
    // the outline's buffers (about 100 KiB) are made on first use.
    if (!m_outline) {
        m_outline = new QVector2D[kOutlineCapacity];
        m_planePoints = new QVector3D[kOutlineCapacity];
        m_planeLengths = new float[kOutlineCapacity];
    }
    const bool rebuilt = m_viewWidth != m_lastViewWidth || m_viewHeight != m_lastViewHeight;
    if (rebuilt)
        BuildPlanePoints();
    // A rebuild has to come through here even with the same field of view, because
    // BuildPlanePoints leaves every depth at 0.
    if (rebuilt || std::fabs(m_lastFov - m_fov) > 1e-6f) {
        // Distance in pixels at which half the view height spans half of m_fov: height 480 and 90
        // degrees give 240.
        const float focal = (m_viewHeight / 2.0f) / std::tan(qDegreesToRadians(m_fov / 2.0f));
        for (int k = 0; k < m_outlineCount; ++k) {
            m_planePoints[k].setY(focal);
            m_planeLengths[k] = m_planePoints[k].length();
        }
        m_lastFov = m_fov;
        // No real angle is near -3600, so the comparison below fails and the outline is
        // recomputed.
        m_lastPan = m_lastTilt = -3600.0f;
    }
    if (std::fabs(m_lastPan - m_pan) <= 1e-6f && std::fabs(m_lastTilt - m_tilt) <= 1e-6f)
        return;
    const float p = qDegreesToRadians(m_pan);
    const float t = qDegreesToRadians(m_tilt);
    const float cp = std::cos(p), sp = std::sin(p), ct = std::cos(t), st = std::sin(t);
    for (int k = 0; k < m_outlineCount; ++k) {
        const float x = m_planePoints[k].x();
        const float s = m_planePoints[k].y();
        const float z = m_planePoints[k].z();
        // Tilt turns the point about x, then pan about z. Rotation keeps its length, so the cached
        // m_planeLengths still fit. For the centre point, pan 90 and tilt -30 give Z / length =
        // -0.5, hence theta = 60 degrees and phi = -90. Points above the horizontal plane are held
        // at theta = 90 degrees.
        const float X = s * ct * sp + x * cp - z * st * sp;
        const float Y = s * ct * cp - x * sp - z * st * cp;
        const float Z = s * st + z * ct;
        // Rounding can push the ratios just past +-1, where acos gives NaN.
        const float theta =
            std::min(float(M_PI) - std::acos(std::clamp(Z / m_planeLengths[k], -1.0f, 1.0f)), 1.5707963705062866f);
        const float planar = std::sqrt(X * X + Y * Y);
        float phi = 0.0f;
        // Straight up or down there is no direction around the axis, so phi stays 0 instead of
        // dividing by almost nothing.
        if (planar > 1e-6f) {
            phi = std::acos(std::clamp(Y / planar, -1.0f, 1.0f));
            if (X >= 0.0f)
                phi = -phi;
        }
        m_outline[k] = QVector2D(phi, theta);
    }
    m_lastPan = m_pan;
    m_lastTilt = m_tilt;
}
