#pragma once
// The pan-tilt-zoom camera that the two perspective views share: it looks out of the
// centre of the fisheye hemisphere, turns with drags, zooms with the wheel, keeps
// gliding after a release, springs back from the circle's edges and glides to a target.
#include "render/dewarp/CExpandModelBase.h"

class CExpandPerspectiveBase : public CExpandModelBase
{
public:
    bool Init() override;
    void Reset() override;
    void Start() override;
    void Stop() override;
    bool SetPanoParam(int mode, int frameWidth, int frameHeight, float radius, float centerX,
                      float centerY) override;
    void SetupCamera(int viewWidth, int viewHeight) override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;
    int Update() override;

    bool IsZoomedOut() const { return m_zoomedOut; }

protected:
    // Projection angle for the current fov, and how far the eye sits behind the centre.
    virtual float ProjectionAngle() const { return m_fov; }
    virtual float EyeBack() const { return 0.0f; }
    // Runs at the end of every Update.
    virtual void AfterUpdate() {}
    void ClearLastValues();

    bool m_zoomedOut = false;
    float m_lastPan = 0.0f;
    float m_lastTilt = 0.0f;
    float m_lastFov = 0.0f;
    int m_lastViewWidth = 0;
    int m_lastViewHeight = 0;

private:
    void GlideToTarget();
    void GlideFree();
    void GlidePan(bool outTilt);
    void GlideTilt(bool outPan);
    void SpringZoom();
};
