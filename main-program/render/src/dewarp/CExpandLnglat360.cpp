/*
 * Shows the strip straight on through an orthographic box 200 units high whose width follows the
 * window. Pan comes from the strip base, tilt is held at 0, and a mostly vertical drag sets
 * ModelSwitch.
 */
#include "render/dewarp/CExpandLnglat360.h"

#include <QtMath>

bool CExpandLnglat360::SetPanoParam(int mode, int frameWidth, int frameHeight, float radius, float centerX,
                                    float centerY)
{
    const bool accepted =
        CExpandLnglatStripBase::SetPanoParam(mode, frameWidth, frameHeight, radius, centerX, centerY);
    // Set after the base call, whatever it returned. GetAngle adds 90, so callers read this as pan
    // 0.
    m_pan = -90.0f;
    return accepted;
}

void CExpandLnglat360::SetupCamera(int, int)
{
    const float d = 100.0f / std::tan(qDegreesToRadians(m_fov / 2.0f));
    m_eyeStart = m_mode == 1 ? QVector3D(0.0f, -d, 0.0f) : QVector3D(0.0f, 0.0f, d);
    m_eye = m_eyeStart;
    m_center = QVector3D();
}

void CExpandLnglat360::UpdateMatrix(int w, int h)
{
    // A downward drag of more than 5 pixels.
    if (m_dy < -2.0f * std::fabs(m_dx) && std::fabs(m_dragTotalY) > 5.0f) {
        m_state = ModelSwitch;
        m_dragTotalY = 0.0f;
    }
    m_fov = 90.0f;
    const float aspect = float(w) / h;
    const float halfWidth = HalfWidth(aspect);
    m_projection.setToIdentity();
    m_projection.ortho(-halfWidth, halfWidth, -100.0f, 100.0f, 1.0f, 400.0f);
    // m_fov must already be 90 here, because the pan limit for mode 1 is worked out from it.
    ApplyPanDrag(w, h, true);
    m_tilt = 0.0f;
    LookAt();
    // Scrolling turns the picture under the fixed strip.
    BuildFisheyeTexture(true);
    m_dx = m_dy = m_wheel = 0.0f;
}
