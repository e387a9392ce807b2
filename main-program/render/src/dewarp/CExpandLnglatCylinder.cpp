/*
 * Looks at the strip from 400 units away, 30 degrees off axis, through an orthographic box fitted
 * to the window. Horizontal drags pan through the strip base, and a mostly upward drag sets
 * ModelSwitch.
 */
#include "render/dewarp/CExpandLnglatCylinder.h"

#include <QtMath>

void CExpandLnglatCylinder::SetupCamera(int, int)
{
    const float a = 0.5235987901687622f;
    m_eyeStart = m_mode == 1 ? QVector3D(0.0f, 400.0f * std::sin(a), 400.0f * std::cos(a))
                             : QVector3D(0.0f, -400.0f * std::cos(a), 400.0f * std::sin(a));
    m_eye = m_eyeStart;
    m_center = QVector3D();
}

void CExpandLnglatCylinder::UpdateMatrix(int w, int h)
{
    // An upward drag of more than 5 pixels.
    if (m_dy > 2.0f * std::fabs(m_dx) && std::fabs(m_dragTotalY) > 5.0f) {
        m_state = ModelSwitch;
        m_dragTotalY = 0.0f;
    }
    const float height = CylinderBoxHeight(float(M_PI) / 6.0f, 2.2f);
    const float aspect = float(w) / h;
    float boxWidth = 220.0f;
    float boxHeight = 220.0f / aspect;
    // At least 220 by about 300.5 units stay in view: aspect 0.5 gives 220 by 440, and 16:9 gives
    // about 534 by 300.5.
    if (aspect > 220.0f / height) {
        boxWidth = aspect * height;
        boxHeight = height;
    }
    m_projection.setToIdentity();
    m_projection.ortho(-boxWidth / 2, boxWidth / 2, -boxHeight / 2, boxHeight / 2, 1.0f, 800.0f);
    ApplyPanDrag(w, h, false);
    m_tilt = 0.0f;
    LookAt();
    BuildFisheyeTexture(true);
    m_dx = m_dy = m_wheel = 0.0f;
}
