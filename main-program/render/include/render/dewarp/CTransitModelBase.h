#pragma once
// Base of the animated changes between two views: draws one frame of a precomputed mesh
// morph (a grid of the mesh table) per step. GUI thread only, like every model.
#include "render/dewarp/CModelBase.h"

class CTransitModelBase : public CModelBase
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
    // Starts a run towards the last frame (forward) or frame 0; restart jumps to its start.
    virtual void SetTransit(bool forward, bool restart);

    void SetFrames(const QVector3D* grid, const QVector2D* texCoords, int verticesPerFrame, int indexCount,
                   int frameCount);
    int FrameIndex() const { return m_frameIndex; }
    bool IsForward() const { return m_forward; }

protected:
    // One frame in the current direction; the ends report states 6 and 7.
    void StepFrame();
    // Vertical drags and (where k says so) the wheel move through the frames.
    void StepFramesByInput(float k, bool wheelSteps, int viewHeight);
    void PointAtFrame();

    const QVector3D* m_grid = nullptr;
    const QVector2D* m_frameTexCoords = nullptr;
    int m_verticesPerFrame = 0;
    int m_frameIndexCount = 0;
    int m_frameCount = 0;
    bool m_forward = true;
    int m_frameIndex = 0;
};
