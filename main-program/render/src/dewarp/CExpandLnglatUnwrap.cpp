/*
 * Frames the picture with an orthographic box shaped by its extents, not by the window, and
 * discards drag and wheel input without panning.
 */
#include "render/dewarp/CExpandLnglatUnwrap.h"

bool CExpandLnglatUnwrap::Init()
{
    Reset();
    return CModelBase::Init();
}

int CExpandLnglatUnwrap::Update()
{
    if (m_state > 4)
        m_state = ModelIdle;
    return m_state;
}

void CExpandLnglatUnwrap::SetupCamera(int, int)
{
    m_eyeStart = m_mode == 1 ? QVector3D(0.0f, -100.0f, 0.0f) : QVector3D(0.0f, 0.0f, 100.0f);
    m_eye = m_eyeStart;
    m_center = QVector3D();
}

void CExpandLnglatUnwrap::UpdateMatrix(int, int)
{
    const float q = ExtentX() / ExtentY();
    m_projection.setToIdentity();
    // The longer side spans 200 units: extents of 2 to 1 give a box of 200 by 100, and 1 to 2
    // gives 100 by 200.
    if (ExtentX() > ExtentY())
        m_projection.ortho(-100.0f, 100.0f, -100.0f / q, 100.0f / q, 1.0f, 400.0f);
    else
        m_projection.ortho(-100.0f * q, 100.0f * q, -100.0f, 100.0f, 1.0f, 400.0f);
    LookAt();
    BuildFisheyeTexture(false);
    m_dx = m_dy = m_wheel = 0.0f;
}
