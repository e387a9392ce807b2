/*
 * Moves the camera from a start point outside the model to its middle while the view turns towards
 * the wanted pan and tilt. The share m_frameIndex / m_frameCount drives eye, look-at point and
 * projection angle together, so 0 gives the start view and 1 the final one. SetupCamera has to set
 * m_eyeStart before UpdateMatrix blends from it, and Update runs the pan glide between draws.
 */
#include "render/dewarp/CTransitOrigin2Pers.h"

#include "Glide.h"
#include "render/dewarp/CExpandOrigin.h"

#include <QtMath>

bool CTransitOrigin2Pers::Init()
{
    CModelBase::Init();
    m_frameIndex = 0;
    return true;
}

void CTransitOrigin2Pers::Start()
{
    CTransitModelBase::Start();
    m_tiltSpeed = m_zoomSpeed = 0.0f;
}

void CTransitOrigin2Pers::SetTransit(bool forward, bool restart)
{
    CTransitModelBase::SetTransit(forward, restart);
    if (forward)
        m_tilt = 0.0f;
}

void CTransitOrigin2Pers::SetupCamera(int viewWidth, int viewHeight)
{
    const float d = OriginCameraDistance(m_fov, viewWidth, viewHeight, m_radius, ExtentX(), ExtentY());
    m_eyeStart = m_mode == 1 ? QVector3D(0.0f, -d, 0.0f) : QVector3D(0.0f, 0.0f, d);
    m_extra = m_mode == 1 ? QVector3D(0.0f, 100.0f - kEyeBack, 0.0f) : QVector3D(0.0f, 0.0f, 100.0f - kEyeBack);
    m_eye = m_eyeStart;
    m_center = QVector3D();
}

void CTransitOrigin2Pers::UpdateMatrix(int w, int h)
{
    StepFramesByInput(0.6f, true, h);
    // A frame count of 0 counts as progress 0, which avoids a division by zero.
    const float progress = m_frameCount > 0 ? float(m_frameIndex) / m_frameCount : 0.0f;
    const bool cut = ExtentX() / ExtentY() > 1.01f;
    m_projection.setToIdentity();
    // With cut set the angle ends at 75.87 degrees, the value ExpandPerspective2 gives for an
    // m_fov of 90 under a circle cut (0.843 * 90).
    m_projection.perspective(cut ? 90.0f - 14.13f * progress : 90.0f, float(w) / h, 1.0f, 400.0f);
    if (m_mode == 1) {
        m_pan = std::clamp(m_pan, -90.0f, 90.0f);
        m_tilt = std::clamp(m_tilt, -89.9f, 89.9f);
        // The cast drops the fraction: at frame 0 a tilt of 0.9 leaves both angles alone, while
        // 1.0 clears them.
        if (int(m_tilt) != 0 && m_frameIndex == 0)
            m_pan = m_tilt = 0.0f;
        const float p = qDegreesToRadians(progress * m_pan);
        const float t = qDegreesToRadians(progress * m_tilt);
        m_eye = QVector3D(0.0f, (1.0f - progress) * m_eyeStart.y() - (cut ? kEyeBack * progress : 0.0f), 0.0f);
        m_center = QVector3D(-100.0f * std::sin(p) * std::cos(t), 100.0f * std::cos(p) * std::cos(t), 100.0f * std::sin(t));
    } else {
        if (std::fabs(m_dx) > 1e-6f) {
            m_panSpeed = std::clamp(180.0f * m_dx / w, -5.0f, 5.0f);
            m_pan += m_panSpeed;
        }
        m_pan = WrapDegrees(m_pan);
        m_tilt = std::clamp(m_tilt, -89.9f, -0.1f);
        if (m_frameIndex == 0)
            m_tilt = 0.0f;
        // Progress 0 looks straight down. At progress 1 a tilt of -30 gives t = 60 degrees and a
        // centre near (0, 86.6, -50).
        const float t = qDegreesToRadians((m_tilt + 90.0f) * progress);
        m_eye = QVector3D(0.0f, 0.0f, (1.0f - progress) * m_eyeStart.z() + (cut ? kEyeBack * progress : 0.0f));
        m_center = QVector3D(0.0f, 100.0f * std::sin(t), -100.0f * std::cos(t));
    }
    LookAt();
    BuildFisheyeTexture(m_mode != 1);
    PointAtFrame();
    m_dx = m_dy = m_wheel = 0.0f;
}

int CTransitOrigin2Pers::Update()
{
    if (!m_pressed)
        StepFrame();
    if (m_pressed)
        return m_state;
    // Decay comes before the step, so a released speed of 5 first adds 4.95.
    m_panSpeed = Decay(m_panSpeed);
    m_pan += m_panSpeed;
    return m_state;
}
