/*
 * Shares pan handling between strip views: ApplyPanDrag turns a drag into a pan step and a speed,
 * and Update glides on with that speed. Callers see angles 90 degrees above m_pan.
 */
#include "render/dewarp/CExpandLnglatStripBase.h"

#include "Glide.h"

#include <QtMath>

float CylinderBoxHeight(float elevation, float factor)
{
    const float root = std::sqrt(20000.0f);
    return std::cos(float(M_PI_2) - std::acos(100.0f / root) - elevation) * factor * root;
}

bool CExpandLnglatStripBase::Init()
{
    Reset();
    return CModelBase::Init();
}

void CExpandLnglatStripBase::SetAngle(float pan, float tilt)
{
    m_pan = pan - 90.0f;
    m_tilt = tilt;
}

void CExpandLnglatStripBase::GetAngle(float& pan, float& tilt)
{
    pan = m_pan + 90.0f;
    tilt = m_tilt;
}

int CExpandLnglatStripBase::Update()
{
    // A fling is tested first, so it moves the pan even while pressed. The result is limited or
    // wrapped later, in ApplyPanDrag.
    if (m_fling)
        m_panSpeed = StripFlingGlide(m_panSpeed);
    else if (m_pressed)
        return m_state;
    else
        m_panSpeed = StripRestGlide(m_panSpeed);
    m_pan += m_panSpeed;
    return m_state;
}

void CExpandLnglatStripBase::ApplyPanDrag(int w, int h, bool anyStep)
{
    if (anyStep ? m_dx != 0.0f : std::fabs(m_dx) > 1e-6f) {
        // A 20 pixel drag in a view 1920 wide turns 1.875 degrees; a single call is capped at 5.
        m_panSpeed = std::clamp(180.0f * m_dx / w, -5.0f, 5.0f);
        m_pan += m_panSpeed;
    }
    if (m_mode == 1) {
        // g is half the horizontal view angle. With fov 90 at 16:9 it is about 60.6, so pan stays
        // within about 29.4 degrees of 0.
        const float g = qRadiansToDegrees(std::atan(std::tan(qDegreesToRadians(m_fov / 2.0f)) * float(w) / h));
        m_pan = std::clamp(m_pan, g - 90.0f, 90.0f - g);
    } else {
        m_pan = WrapDegrees(m_pan);
    }
}
