/*
 * Shows the whole picture from a perspective camera that can back away to twice its starting
 * distance and, outside mode 1, pan. UpdateMatrix turns drag and wheel input into zoom, pan and
 * their speeds, then clears that input. Update carries the speeds on after release, and once they
 * die out beyond zoom 1.5 it brings the camera back to zoom 1. Limits on zoom are applied in
 * UpdateMatrix, so a glide can overshoot until the next call.
 */
#include "render/dewarp/CExpandOrigin.h"

#include "Glide.h"

#include <QtMath>

float OriginCameraDistance(float fov, int viewWidth, int viewHeight, float radius, float extentX, float extentY)
{
    const float aspect = float(viewWidth) / viewHeight;
    const float c = std::tan(qDegreesToRadians(fov / 2.0f));
    const float halfWidth = std::atan(c * aspect);
    // A view wider than the picture is fitted by height, otherwise by width. With fov 90 and both
    // extents equal to the radius, 16:9 gives 100 and aspect 0.5 gives 200; the two branches agree
    // where the aspects match.
    if (aspect > extentX / extentY)
        return 100.0f / c * extentY / radius;
    return 100.0f / std::tan(halfWidth) * extentX / radius;
}

CExpandOrigin::CExpandOrigin()
{
    CExpandOrigin::Reset();
}

CExpandOrigin::~CExpandOrigin()
{
    CExpandOrigin::Reset();
    m_zoom = 1.0f;
}

bool CExpandOrigin::Init()
{
    Reset();
    return CModelBase::Init();
}

void CExpandOrigin::Reset()
{
    CExpandModelBase::Reset();
    m_zoom = 1.0f;
}

void CExpandOrigin::Start()
{
    CExpandModelBase::Start();
    m_tiltSpeed = m_zoomSpeed = 0.0f;
}

void CExpandOrigin::SetupCamera(int viewWidth, int viewHeight)
{
    const float d = OriginCameraDistance(m_fov, viewWidth, viewHeight, m_radius, ExtentX(), ExtentY());
    m_eyeStart = m_mode == 1 ? QVector3D(0.0f, -d, 0.0f) : QVector3D(0.0f, 0.0f, d);
    m_eye = m_eyeStart;
    m_center = QVector3D();
}

void CExpandOrigin::UpdateMatrix(int w, int h)
{
    m_projection.setToIdentity();
    m_projection.perspective(90.0f, float(w) / h, 1.0f, 400.0f);
    if (std::fabs(m_wheel) > 1e-6f) {
        m_zoomSpeed = m_wheel;
        m_zoom += m_wheel;
    }
    if (std::fabs(m_dy) > 1e-6f) {
        // Dragging up moves the camera away.
        m_zoomSpeed = 4.0f * m_dy / h;
        // A drag over a quarter of the view height changes zoom by 1, the full range from 1 to 2.
        m_zoom += 4.0f * m_dy / h;
    }
    if (m_zoom < 1.0f) {
        m_zoom = 1.0f;
        m_zoomSpeed = 0.0f;
        // Only input pushing past the near limit switches the model. A glide that drops below 1
        // with no drag or wheel is just clamped, since 0 > 0 is false.
        if (std::fabs(m_dy) > 2.0f * std::fabs(m_dx) || m_wheel < -1e-6f)
            m_state = ModelSwitch;
    }
    if (m_zoom > 2.0f) {
        m_zoom = 2.0f;
        m_zoomSpeed = 0.0f;
    }
    if (m_mode == 1) {
        m_eye.setY(m_eyeStart.y() * m_zoom);
        m_panSpeed = 0.0f;
        m_tilt = 0.0f;
    } else {
        if (std::fabs(m_dx) > 1e-6f) {
            m_panSpeed = std::clamp(180.0f * m_dx / w, -5.0f, 5.0f);
            m_pan += m_panSpeed;
        } else if (std::fabs(m_dy) > 1e-6f) {
            // A purely vertical drag cancels leftover pan speed, so the picture does not keep
            // turning after release.
            m_panSpeed = 0.0f;
        }
        m_tilt = 0.0f;
        m_pan = WrapDegrees(m_pan);
        m_eye.setZ(m_eyeStart.z() * m_zoom);
    }
    LookAt();
    BuildFisheyeTexture(true);
    m_dx = m_dy = m_wheel = 0.0f;
}

int CExpandOrigin::Update()
{
    if (!m_pressed) {
        if (std::fabs(m_panSpeed) > 1e-6f || std::fabs(m_zoomSpeed) > 1e-6f) {
            m_panSpeed = Decay(m_panSpeed);
            m_pan += m_panSpeed;
            m_zoomSpeed = Decay(m_zoomSpeed);
            m_zoom += m_zoomSpeed;
            if (std::fabs(m_panSpeed) <= 1e-6f && std::fabs(m_zoomSpeed) <= 1e-6f)
                m_fling = false;
        } else if (m_zoom > 1.5f) {
            // While zoom is above 1.5 these start values are taken again on each call. Pan stays
            // proportional to zoom - 1, so the return path is unchanged.
            m_zoomBackZoom = m_zoom;
            m_zoomBackPan = m_pan;
            m_zoomBackStep = 0.015f;
            m_state = ModelZoomBack;
            m_panSpeed = m_zoomSpeed = 0.0f;
        }
    }
    if (m_state == ModelStarted)
        m_state = ModelRunning;
    if (m_state == ModelZoomBack) {
        // Runs in the same call that set the state. From zoom 2 the return takes 67 steps of
        // 0.015; a start at pan 60 passes pan 15 at zoom 1.25.
        m_zoom -= m_zoomBackStep;
        if (m_zoom < 1.0f) {
            m_zoom = 1.0f;
            m_state = ModelRunning;
        }
        // The picture turns back to pan 0 as the camera returns.
        if (m_zoomBackZoom > 1.0f && m_zoomBackZoom <= 2.0f)
            m_pan = (m_zoom - 1.0f) / (m_zoomBackZoom - 1.0f) * m_zoomBackPan;
    }
    return m_state;
}
