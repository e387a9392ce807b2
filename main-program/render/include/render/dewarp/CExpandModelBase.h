#pragma once
// Base of the steady dewarping views: adds the pan and tilt ranges that keep the view
// (or its centre) inside the fisheye circle. GUI thread only, like every model.
#include "render/dewarp/CModelBase.h"

class CExpandModelBase : public CModelBase
{
public:
    void Reset() override { CModelBase::Reset(); }
    void Start() override { CModelBase::Start(); }
    void Stop() override { CModelBase::Stop(); }
    bool SetPanoParam(int mode, int frameWidth, int frameHeight, float radius, float centerX,
                      float centerY) override
    {
        return CModelBase::SetPanoParam(mode, frameWidth, frameHeight, radius, centerX, centerY);
    }
    void SetAngle(float pan, float tilt) override { CModelBase::SetAngle(pan, tilt); }
    void GetAngle(float& pan, float& tilt) override { CModelBase::GetAngle(pan, tilt); }

    void SetTrackOutline(bool on) { m_trackOutline = on; }
    void SetShowBorder(bool on) { m_showBorder = on; }
    // Angles that keep the whole view inside the circle.
    void GetViewRange(float& panMin, float& panMax, float& tiltMin, float& tiltMax) const
    {
        ViewRange(panMin, panMax, tiltMin, tiltMax);
    }
    // Angles that keep the view's centre inside the circle.
    void GetCenterRange(float& panMin, float& panMax, float& tiltMin, float& tiltMax) const
    {
        CenterRange(panMin, panMax, tiltMin, tiltMax);
    }
    void GetOutline(const QVector2D*& points, int& count) const
    {
        points = m_outline;
        count = m_outlineCount;
    }
};
