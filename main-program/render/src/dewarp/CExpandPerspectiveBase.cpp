/*
 * Moves a perspective camera over a fisheye picture, both from user input and by its own glides.
 * UpdateMatrix consumes the drag and wheel deltas, limits zoom, pan and tilt and builds the
 * matrices for a draw, while Update advances the motion: held by the user, heading for a target,
 * or gliding freely between soft limits that pull back and hard limits that stop. Both share the
 * angles and speeds, so the free glide continues with the speed a drag has left behind.
 */
#include "render/dewarp/CExpandPerspectiveBase.h"

#include "Glide.h"

#include <QtMath>

namespace {

// A speed grown in magnitude by step towards the side of diff, within +-8.
float Accelerate(float speed, float step, float diff)
{
    // At rest the sign of diff picks the side; once moving, the speed's own sign decides. Speed 0,
    // step 0.5 and diff -10 give -0.5.
    if (speed < 0.0f || (speed == 0.0f && diff < 0.0f))
        return std::max(speed - step, -8.0f);
    return std::min(speed + step, 8.0f);
}

// The pan difference taken the shorter way round.
float ShortWay(float diff)
{
    // A gap of 270 has the alternative -90 and returns that. At exactly 180 the tie goes to the
    // other direction, giving -180.
    const float alt = diff > 0.0f ? diff - 360.0f : diff + 360.0f;
    return std::fabs(diff) >= std::fabs(alt) ? alt : diff;
}

// speed moved towards target by step, never past it.
float Approach(float speed, float target, float step)
{
    return speed > target ? std::max(speed - step, target) : std::min(speed + step, target);
}

}  // namespace

bool CExpandPerspectiveBase::Init()
{
    Reset();
    return CModelBase::Init();
}

void CExpandPerspectiveBase::ClearLastValues()
{
    m_lastPan = m_lastTilt = m_lastFov = 0.0f;
    m_lastViewWidth = m_lastViewHeight = 0;
}

void CExpandPerspectiveBase::Reset()
{
    CExpandModelBase::Reset();
    m_fov = 90.0f;
    ClearLastValues();
}

void CExpandPerspectiveBase::Start()
{
    CExpandModelBase::Start();
    m_zoomedOut = false;
    m_tiltSpeed = m_zoomSpeed = 0.0f;
    ClearLastValues();
}

void CExpandPerspectiveBase::Stop()
{
    CExpandModelBase::Stop();
    m_zoomedOut = false;
}

bool CExpandPerspectiveBase::SetPanoParam(int mode, int frameWidth, int frameHeight, float radius, float centerX,
                                          float centerY)
{
    const bool accepted = CExpandModelBase::SetPanoParam(mode, frameWidth, frameHeight, radius, centerX, centerY);
    // Zeroed even when the parameters are refused. Outside mode 1 the next UpdateMatrix moves it
    // to the limit of -0.1.
    m_tilt = 0.0f;
    return accepted;
}

void CExpandPerspectiveBase::SetupCamera(int, int)
{
    m_eyeStart = m_eye = QVector3D();
    m_center = m_mode == 1 ? QVector3D(0.0f, -100.0f, 0.0f) : QVector3D(0.0f, 0.0f, 100.0f);
}

void CExpandPerspectiveBase::UpdateMatrix(int w, int h)
{
    const bool wheel = std::fabs(m_wheel) > 1e-6f;
    if (wheel) {
        // A positive wheel widens the view: a delta of 1 adds 4 degrees at once and leaves a zoom
        // speed of 3 for SpringZoom to run down.
        m_zoomSpeed = std::clamp(4.0f * m_wheel, -3.0f, 3.0f);
        m_fov += 4.0f * m_wheel;
    }
    if (m_fov > 90.0f) {
        m_fov = 90.0f;
        // Going past 90 counts, resting at 90 does not. Update turns this flag into ModelSwitch.
        m_zoomedOut = true;
        m_zoomSpeed = 0.0f;
    } else if (m_fov < 40.0f) {
        m_fov = 40.0f;
        m_zoomSpeed = 0.0f;
    }
    m_projection.setToIdentity();
    m_projection.perspective(ProjectionAngle(), float(w) / h, 1.0f, 400.0f);
    if (std::fabs(m_dx) > 1e-6f) {
        // A drag of 10 in a view 900 wide gives 2 degrees. The step is kept as the speed, so a
        // glide can go on from it after release.
        m_panSpeed = std::clamp(180.0f * m_dx / w, -5.0f, 5.0f);
        m_pan += m_panSpeed;
    } else if (wheel) {
        m_panSpeed = 0.0f;
    }
    if (std::fabs(m_dy) > 1e-6f) {
        m_tiltSpeed = std::clamp(-90.0f * m_dy / h, -1.5f, 1.5f);
        m_tilt += m_tiltSpeed;
    } else if (wheel) {
        m_tiltSpeed = 0.0f;
    }
    if (m_mode == 1) {
        float panMin, panMax, tiltMin, tiltMax;
        // These limits depend on m_fov, so the zoom has to be capped before this point.
        CenterRange(panMin, panMax, tiltMin, tiltMax);
        if (m_pan < panMin || m_pan > panMax) {
            m_pan = std::clamp(m_pan, panMin, panMax);
            m_panSpeed = 0.0f;
        }
        if (m_tilt < tiltMin || m_tilt > tiltMax) {
            m_tilt = std::clamp(m_tilt, tiltMin, tiltMax);
            m_tiltSpeed = 0.0f;
        }
    } else {
        m_tilt = std::clamp(m_tilt, -89.9f, -0.1f);
        m_pan = WrapDegrees(m_pan);
    }
    const float p = qDegreesToRadians(m_pan);
    const float t = qDegreesToRadians(m_tilt);
    // Mode 0 turns the picture by the pan instead of the camera.
    if (m_mode == 1)
        m_center = QVector3D(-100.0f * std::cos(t) * std::sin(p), 100.0f * std::cos(t) * std::cos(p), 100.0f * std::sin(t));
    else
        m_center = QVector3D(0.0f, 100.0f * std::cos(t), 100.0f * std::sin(t));
    m_eye = QVector3D();
    if (m_mode == 1)
        m_eye.setY(-EyeBack());
    else
        m_eye.setZ(EyeBack());
    LookAt();
    BuildFisheyeTexture(m_mode != 1);
    // Each delta is used once. Left in place, a draw without new input would apply the same drag
    // again.
    m_dx = m_dy = m_wheel = 0.0f;
}

int CExpandPerspectiveBase::Update()
{
    // While pressed, UpdateMatrix moves the angles, so no glide may add to them here.
    if (m_pressed)
        m_state = ModelRunning;
    else if (m_targetOn)
        GlideToTarget();
    else
        GlideFree();
    if (m_zoomedOut)
        m_state = ModelSwitch;
    AfterUpdate();
    return m_state;
}

void CExpandPerspectiveBase::GlideToTarget()
{
    float dp = m_targetPan - m_pan;
    const float dt = m_targetTilt - m_tilt;
    if (std::fabs(dp) <= 1e-6f && std::fabs(dt) <= 1e-6f) {
        m_pan = m_targetPan;
        m_tilt = m_targetTilt;
        m_panSpeed = m_tiltSpeed = 0.0f;
        m_targetOn = false;
        return;
    }
    dp = ShortWay(dp);
    float ap = 0.5f;
    float at = 0.5f;
    // The axis with the larger gap accelerates by 0.5 and the other in proportion, so both tend to
    // arrive together: gaps of 40 and 20 give 0.5 and 0.25.
    if (std::fabs(dt) <= std::fabs(dp))
        at = 0.5f * std::fabs(dt) / std::fabs(dp);
    else
        ap = 0.5f * std::fabs(dp) / std::fabs(dt);
    // Accelerate keeps the sign it finds, so a speed pointing away from the target is turned round
    // first.
    if (m_panSpeed * dp < 0.0f)
        m_panSpeed = -m_panSpeed;
    if (m_tiltSpeed * dt < 0.0f)
        m_tiltSpeed = -m_tiltSpeed;
    if (m_tiltSpeed > 0.0f && m_tilt >= 0.0f)
        m_tiltSpeed = -m_tiltSpeed;
    m_panSpeed = Accelerate(m_panSpeed, ap, dp);
    m_tiltSpeed = Accelerate(m_tiltSpeed, at, dt);
    m_pan += m_panSpeed;
    m_tilt += m_tiltSpeed;
    // Zero or less means this step reached or passed the target: from 9 at speed 3 towards 10 the
    // gap turns from 1 to -2, and the pan snaps to 10.
    if (ShortWay(m_targetPan - m_pan) * dp <= 0.0f) {
        m_pan = m_targetPan;
        m_panSpeed = 0.0f;
    }
    if ((m_targetTilt - m_tilt) * dt <= 0.0f) {
        m_tilt = m_targetTilt;
        m_tiltSpeed = 0.0f;
    }
}

void CExpandPerspectiveBase::GlideFree()
{
    float sp0, sp1, st0, st1;
    ViewRange(sp0, sp1, st0, st1);
    // Both are taken before either axis moves, so GlideTilt judges the pan by where it stood at
    // the start of the step.
    const bool outPan = m_pan < sp0 || m_pan > sp1;
    const bool outTilt = m_tilt < st0 || m_tilt > st1;
    GlidePan(outTilt);
    GlideTilt(outPan);
    SpringZoom();
}

void CExpandPerspectiveBase::GlidePan(bool outTilt)
{
    float sp0, sp1, st0, st1, hp0, hp1, ht0, ht1;
    ViewRange(sp0, sp1, st0, st1);
    CenterRange(hp0, hp1, ht0, ht1);
    const bool gliding = m_fling;
    const bool horizontal = m_dragDirection == 3 || m_dragDirection == 4;
    if (m_pan < sp0 || m_pan > sp1) {
        float pull = 5.0f;
        if (gliding && m_mode == 1 && horizontal)
            pull = m_panSpeed > 0.6f ? 0.6f : m_panSpeed > 0.4f ? 0.4f : 0.2f;
        if (m_pan < sp0)
            m_panSpeed = std::min(m_panSpeed + 0.1f, pull);
        else
            m_panSpeed = std::max(m_panSpeed - 0.1f, -pull);
        const float next = m_pan + m_panSpeed;
        if (next >= sp0 - 0.001f && next <= sp1 + 0.001f) {
            if (outTilt) {
                m_panSpeed = 0.0f;
            } else if (std::fabs(m_panSpeed) < 0.1f) {
                m_panSpeed = 0.0f;
                m_pan = std::clamp(m_pan, sp0, sp1);
            } else if (!gliding) {
                // Bounces with 30 percent of the speed: arriving at 2 leaves at -0.6, and the
                // spring pulls again until the speed is below 0.1.
                m_panSpeed = -0.3f * m_panSpeed;
                if (m_mode == 1)
                    m_tiltSpeed = 0.0f;
            } else if (m_mode == 1) {
                m_panSpeed = m_panSpeed > 0.0f ? Approach(m_panSpeed, 0.2f, 0.05f) : Approach(m_panSpeed, -0.2f, 0.05f);
            }
        }
    } else if (!gliding || !horizontal) {
        m_panSpeed = TowardsZero(m_panSpeed, 0.05f);
    } else {
        // A cruise: the view keeps turning at the floor speed.
        const float floor = m_mode == 1 ? 0.1f : 0.2f;
        // Slows in shrinking steps: in mode 1 a speed of 0.28 runs through 0.23, 0.19, 0.16, 0.13
        // and 0.11, then holds 0.1. A speed at or under the floor is left alone, so a fling
        // without speed stays still.
        const float magnitude = std::fabs(m_panSpeed);
        if (magnitude > floor) {
            float slowed;
            if (magnitude > 0.25f)
                slowed = magnitude - 0.05f;
            else if (magnitude > 0.2f)
                slowed = magnitude - 0.04f;
            else if (magnitude > 0.15f)
                slowed = magnitude - 0.03f;
            else if (magnitude > 0.1f)
                slowed = magnitude - 0.02f;
            else if (magnitude > 0.05f)
                slowed = magnitude - 0.01f;
            else
                slowed = magnitude * 0.9f;
            m_panSpeed = std::copysign(std::max(slowed, floor), m_panSpeed);
        }
    }
    if (std::fabs(m_panSpeed) < 1e-4f)
        m_panSpeed = 0.0f;
    m_pan += m_panSpeed;
    if (m_pan < hp0 || m_pan > hp1) {
        m_pan = std::clamp(m_pan, hp0, hp1);
        m_panSpeed = 0.0f;
    }
}

void CExpandPerspectiveBase::GlideTilt(bool outPan)
{
    float sp0, sp1, st0, st1, hp0, hp1, ht0, ht1;
    ViewRange(sp0, sp1, st0, st1);
    CenterRange(hp0, hp1, ht0, ht1);
    if (m_tilt < st0 || m_tilt > st1) {
        if (m_tilt < st0)
            m_tiltSpeed = std::min(m_tiltSpeed + 0.1f, 3.0f);
        else
            m_tiltSpeed = std::max(m_tiltSpeed - 0.1f, -3.0f);
        const float next = m_tilt + m_tiltSpeed;
        if (next >= st0 - 0.001f && next <= st1 + 0.001f) {
            if (outPan && std::fabs(m_panSpeed) > 1e-6f) {
                m_tiltSpeed = 0.0f;
            } else if (std::fabs(m_tiltSpeed) < 0.1f) {
                m_tiltSpeed = 0.0f;
                m_tilt = std::clamp(m_tilt, st0, st1);
            } else {
                m_tiltSpeed = -0.3f * m_tiltSpeed;
                if (m_mode == 1)
                    m_panSpeed = 0.0f;
            }
        }
    } else if (!m_fling || m_mode != 1) {
        m_tiltSpeed = TowardsZero(m_tiltSpeed, 0.05f);
    } else if (m_tilt > 0.0f) {
        // Back to the horizon.
        m_tiltSpeed = Approach(m_tiltSpeed, -0.1f, 0.05f);
        // A step that would cross the horizon is dropped: at tilt 0.05 with speed -0.1 the view
        // stays at 0.05 for this call.
        if (m_tilt + m_tiltSpeed < 0.0f)
            m_tiltSpeed = 0.0f;
    } else if (m_tilt < 0.0f) {
        m_tiltSpeed = Approach(m_tiltSpeed, 0.1f, 0.05f);
        if (m_tilt + m_tiltSpeed > 0.0f)
            m_tiltSpeed = 0.0f;
    }
    if (std::fabs(m_tiltSpeed) < 1e-4f)
        m_tiltSpeed = 0.0f;
    m_tilt += m_tiltSpeed;
    if (m_tilt < ht0 || m_tilt > ht1) {
        m_tilt = std::clamp(m_tilt, ht0, ht1);
        m_tiltSpeed = 0.0f;
    }
}

// A zoom below 60 springs back unless the user is still zooming in.
void CExpandPerspectiveBase::SpringZoom()
{
    const float slowed = TowardsZero(m_zoomSpeed, 0.05f);
    m_zoomSpeed = (slowed * m_zoomSpeed < 0.0f || std::fabs(slowed) < 1e-6f) ? 0.0f : slowed;
    m_zoomSpeed = std::clamp(m_zoomSpeed, -3.0f, 3.0f);
    if (m_fov > 90.0f) {
        m_fov = 90.0f;
        m_zoomSpeed = 0.0f;
    } else if (m_fov < 40.0f) {
        m_fov = 40.0f;
        m_zoomSpeed = 0.0f;
    } else if (m_fov < 60.0f && (m_fov - 40.0f) * m_zoomSpeed >= 0.0f) {
        // The view opens by 0.6 per call, so from 50 it takes 17 calls to reach 60. A negative
        // speed goes on narrowing instead, except at exactly 40, where the product is zero and the
        // spring starts.
        m_zoomSpeed = 0.6f;
        m_fov += 0.6f;
        if (m_fov >= 60.0f) {
            m_fov = 60.0f;
            m_zoomSpeed = 0.0f;
            m_state = ModelRunning;
        }
    } else {
        // This may leave the range 40 to 90 by one step. The next draw or the next call caps it,
        // but only UpdateMatrix also sets m_zoomedOut.
        m_fov += m_zoomSpeed;
    }
}
