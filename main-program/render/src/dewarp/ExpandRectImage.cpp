/*
 * Shows the picture flat through an orthographic projection, with wheel zoom and drag panning.
 * UpdateMatrix turns the collected input into speeds, zoom and offsets, builds the matrices and
 * then clears the input, so a movement counts once. Update lets the speeds run down between draws
 * while nothing is pressed. SetupCamera has to place eye and centre first, since panning shifts
 * them from where they stand.
 */
#include "render/dewarp/ExpandRectImage.h"

#include "Glide.h"

ExpandRectImage::ExpandRectImage()
{
    ExpandRectImage::Reset();
}

ExpandRectImage::~ExpandRectImage()
{
    ExpandRectImage::Reset();
}

bool ExpandRectImage::Init()
{
    Reset();
    return CModelBase::Init();
}

void ExpandRectImage::Reset()
{
    CExpandModelBase::Reset();
    m_zoom = 1.0f;
    m_yOffset = m_xLimit = m_yLimit = 0.0f;
    m_fov = 100.0f;
}

void ExpandRectImage::Start()
{
    CExpandModelBase::Start();
    m_tiltSpeed = m_zoomSpeed = 0.0f;
}

void ExpandRectImage::SetupCamera(int, int)
{
    // Distance does not change the size in an orthographic view; the eye only needs the picture
    // between the near and far planes.
    m_eyeStart = QVector3D(0.0f, 0.0f, 1.0f);
    m_eye = m_eyeStart;
    m_center = QVector3D();
}

void ExpandRectImage::UpdateMatrix(int w, int h)
{
    const float a = float(m_frameWidth) / m_frameHeight;
    m_projection.setToIdentity();
    // m_zoom is half the visible height, so smaller values magnify. The projection is built before
    // the wheel is applied, so a wheel step shows in it from the next call.
    m_projection.ortho(-a * m_zoom, a * m_zoom, -m_zoom, m_zoom, 0.1f, 1000.0f);
    m_yLimit = 1.0f - m_zoom;
    // The limits are how far the view can shift before leaving the picture: zoom 0.5 at an aspect
    // of 2 allows 1.0 sideways and 0.5 vertically.
    m_xLimit = (1.0f - m_zoom) * a;
    if (std::fabs(m_wheel) > 1e-6f) {
        const float step = std::clamp(m_wheel, -0.05f, 0.05f);
        m_zoomSpeed = std::clamp(step, -0.01f, 0.01f);
        m_zoom += step;
    }
    // A wheel turn without a vertical drag stops the vertical glide, so zooming does not drift;
    // the horizontal speed follows the same rule.
    if (std::fabs(m_dy) > 1e-6f)
        m_tiltSpeed = std::clamp(90.0f * m_dy / h, -0.3f, 0.3f);
    else if (std::fabs(m_wheel) > 1e-6f)
        m_tiltSpeed = 0.0f;
    if (std::fabs(m_dx) > 1e-6f)
        m_panSpeed = std::clamp(1.5f * 90.0f * m_dx / w, -0.29999998f, 0.29999998f);
    else if (std::fabs(m_wheel) > 1e-6f)
        m_panSpeed = 0.0f;
    if (m_zoom > 1.4f) {
        m_zoom = 1.4f;
        m_zoomSpeed = 0.0f;
    }
    if (m_zoom < 0.1f) {
        m_zoom = 0.1f;
        m_zoomSpeed = 0.0f;
    }
    if (m_zoom < 1.0f) {
        // Eye and centre move by the same amount, which keeps the line of sight square to the
        // picture. At the top speed of 0.3 that is 0.018 a call.
        m_eye.setX(m_eye.x() - 0.06f * m_panSpeed);
        m_center.setX(m_center.x() - 0.06f * m_panSpeed);
        m_yOffset += 0.06f * m_tiltSpeed;
        m_eye.setX(std::clamp(m_eye.x(), -m_xLimit, m_xLimit));
        m_center.setX(std::clamp(m_center.x(), -m_xLimit, m_xLimit));
        m_yOffset = std::clamp(m_yOffset, -m_yLimit, m_yLimit);
    }
    m_view.setToIdentity();
    m_view.lookAt(m_eye, m_center, QVector3D(0.0f, 1.0f, 0.0f));
    // Turned by the sideways mount the quad would be seen edge-on: it is drawn as under
    // the downward mount, which shows the picture upright.
    QMatrix4x4 model = m_model;
    if (m_mode == 1)
        model = QMatrix4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    QMatrix4x4 shift;
    shift.translate(0.0f, m_yOffset, 0.0f);
    // Applied from right to left: the mount first, then the camera, and the vertical offset last,
    // so it moves the picture along the screen's own y axis.
    m_modelView = shift * m_view * model;
    m_texture.setToIdentity();
    m_dx = m_dy = m_wheel = 0.0f;
}

int ExpandRectImage::Update()
{
    if (m_pressed)
        return m_state;
    if (std::fabs(m_panSpeed) <= 1e-6f && std::fabs(m_zoomSpeed) <= 1e-6f)
        return m_state;
    m_panSpeed = Decay(m_panSpeed);
    if ((std::fabs(m_tiltSpeed) > 1e-6f || std::fabs(m_zoomSpeed) > 1e-6f) && std::fabs(m_tiltSpeed) > 1e-4f)
        m_tiltSpeed = TowardsZero(m_tiltSpeed, 0.05f);
    if (std::fabs(m_tiltSpeed) <= 1e-4f)
        m_tiltSpeed = 0.0f;
    return m_state;
}
