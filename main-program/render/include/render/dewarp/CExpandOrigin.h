#pragma once
// Expand mode 0: the whole fisheye circle flattened onto the disc, seen along its axis.
// Horizontal drags turn the picture (mount mode 0), vertical drags and the wheel move the
// camera; zooming in past the nearest distance asks for the perspective view (state 8).
#include "render/dewarp/CExpandModelBase.h"

class CExpandOrigin : public CExpandModelBase
{
public:
    CExpandOrigin();
    ~CExpandOrigin() override;

    bool Init() override;
    void Reset() override;
    void Start() override;
    int Update() override;
    void UpdateMatrix(int viewWidth, int viewHeight) override;
    void SetupCamera(int viewWidth, int viewHeight) override;

    float Zoom() const { return m_zoom; }

private:
    float m_zoom = 1.0f;
    float m_zoomBackPan = 0.0f;
    float m_zoomBackZoom = 0.0f;
    float m_zoomBackStep = 0.015f;
};

// Shared by the origin views and the origin-perspective transit: the camera distance at
// which the visible part of the circle just fills the view.
float OriginCameraDistance(float fov, int viewWidth, int viewHeight, float radius, float extentX, float extentY);
