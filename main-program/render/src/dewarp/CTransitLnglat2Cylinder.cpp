/*
 * Plays a series of mesh frames in front of an orthographic camera that rises as the frames
 * advance, while the pan can glide on. Update advances the frames while the view is not held.
 * UpdateMatrix lets a drag step them, then derives the camera, the visible box and the mesh from
 * the resulting frame, so the stepping has to come first.
 */
#include "render/dewarp/CTransitLnglat2Cylinder.h"

#include "Glide.h"
#include "render/dewarp/CExpandLnglatStripBase.h"

#include <QtMath>

bool CTransitLnglat2Cylinder::Init()
{
    CModelBase::Init();
    m_frameIndex = 0;
    return true;
}

void CTransitLnglat2Cylinder::SetAngle(float pan, float tilt)
{
    // GetAngle adds the 90 back; the two must stay inverse.
    CTransitModelBase::SetAngle(pan - 90.0f, tilt);
}

void CTransitLnglat2Cylinder::GetAngle(float& pan, float& tilt)
{
    pan = m_pan + 90.0f;
    tilt = m_tilt;
}

void CTransitLnglat2Cylinder::SetupCamera(int, int)
{
    const float a = 0.5235987901687622f;
    m_eyeStart = m_mode == 1 ? QVector3D(0.0f, 400.0f * std::sin(a), 400.0f * std::cos(a))
                             : QVector3D(0.0f, -400.0f * std::cos(a), 400.0f * std::sin(a));
    m_eye = m_eyeStart;
    m_center = QVector3D();
}

float CTransitLnglat2Cylinder::Elevation() const
{
    if (m_frameIndex == 0 || m_frameCount <= 1)
        return 0.10471976f / std::max(m_frameCount, 1);
    // Climbs to 30 degrees at the last frame: index 10 of 31 frames gives 10 degrees.
    return float(m_frameIndex) / (m_frameCount - 1) * 0.5235988f;
}

void CTransitLnglat2Cylinder::UpdateMatrix(int w, int h)
{
    StepFramesByInput(0.2f, false, h);
    const float progress = m_frameCount > 1 ? float(m_frameIndex) / (m_frameCount - 1) : 1.0f;
    const float a = Elevation();
    m_eye = QVector3D(0.0f, -400.0f * std::cos(a), 400.0f * std::sin(a));
    const float factor = 2.0f + 0.2f * progress;
    const float height = CylinderBoxHeight(a, factor);
    const float aspect = float(w) / h;
    float boxWidth = aspect * height;
    float boxHeight = height;
    if (aspect <= factor * 100.0f / height) {
        // In a narrow view the width moves from aspect * height at the first frame to factor *
        // 100, which is 220, at the last; the height follows from it to keep the proportions.
        boxWidth = (aspect * height - factor * 100.0f) * (1.0f - progress) + factor * 100.0f;
        boxHeight = boxWidth / aspect;
    }
    m_projection.setToIdentity();
    m_projection.ortho(-boxWidth / 2, boxWidth / 2, -boxHeight / 2, boxHeight / 2, 1.0f, 1600.0f);
    if (std::fabs(m_dx) > 1e-6f) {
        m_panSpeed = std::clamp(180.0f * m_dx / w, -5.0f, 5.0f);
        m_pan += m_panSpeed;
    }
    if (m_mode == 1) {
        const float g = qRadiansToDegrees(std::atan(std::tan(qDegreesToRadians(m_fov / 2.0f)) * aspect));
        m_pan = std::clamp(m_pan, g - 90.0f, 90.0f - g);
    } else {
        m_pan = WrapDegrees(m_pan);
    }
    LookAt();
    BuildFisheyeTexture(true);
    PointAtFrame();
    m_dx = m_dy = m_wheel = 0.0f;
}

int CTransitLnglat2Cylinder::Update()
{
    if (!m_pressed)
        StepFrame();
    // While held without a fling, UpdateMatrix adds the pan speed itself, so this returns before
    // adding it again.
    if (m_fling)
        m_panSpeed = StripFlingGlide(m_panSpeed);
    else if (m_pressed)
        return m_state;
    else
        m_panSpeed = StripRestGlide(m_panSpeed);
    m_pan += m_panSpeed;
    return m_state;
}
